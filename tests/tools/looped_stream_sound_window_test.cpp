// A looped streamed wave (the mixer lib's load-and-play row, streamed) in
// the player in a real window, with SDL's disk driver as the sound device:
// seam after seam, the file's last frame is followed by its first, with no
// silence between. The file is one rising ramp, so each seam is one fall
// back to its start, and the falls lie exactly one file's length apart.
#include <string>
#include <utility>
#include <vector>

#include "fuzz/wave_seeds.h"
#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"
#include "tests/support/sound_frames.h"

using namespace sb;

namespace {

constexpr uint16_t Mixer = 225;
constexpr uint16_t OpWait = 8, OpAssign = 0x200;

class LoopedStreamSound : public xt::PlayerWindowTest {};

// A mono RIFF wave of one ramp from low to high over `frames` frames.
std::string RampWave(uint32_t rate, uint16_t bits, uint32_t frames) {
  std::vector<uint8_t> w = SeedRiff(1, rate, bits, frames);
  for (uint32_t i = 0; i < frames; i++) {
    if (bits == 8) {
      w[44 + i] = (uint8_t)(140 + i * 100 / frames);
    } else {
      auto v = (uint16_t)(2000 + i * 20000 / frames);
      w[44 + 2 * i] = (uint8_t)v;
      w[45 + 2 * i] = (uint8_t)(v >> 8);
    }
  }
  return std::string(w.begin(), w.end());
}

TEST_F(LoopedStreamSound, SeamsJoinTheEndToTheStart) {
  struct Case {
    const char* what;
    uint32_t rate;
    uint16_t bits;
  } cases[] = {{"44.1 kHz 16-bit", 44100, 16}, {"22.05 kHz 8-bit", 22050, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 0.4 seconds a pass, heard for about three and a half.
    uint32_t fileFrames = c.rate * 2 / 5, passOut = 44100 * 2 / 5;
    WriteGameFile("LOOP.WAV", RampWave(c.rate, c.bits, fileFrames));
    Script s;
    // The volume control as a game starts it, every route on "none" so that
    // no volume of the machine is touched; then the mixer.
    const std::pair<uint32_t, int> routes[] = {{40, 1}, {45, 3}, {50, 2}, {55, 2}};
    for (auto [var, route] : routes) s.Op(OpAssign).Ref(var).Value(route);
    s.Op(Mixer).Byte(7).Ref(40);
    s.Op(Mixer).Byte(42);
    // Streamed, looped; slider 7 binds no variable: full volume.
    s.Op(Mixer).Byte(58).Value(1).Value(0).Str("LOOP.WAV").Value(5).Value(1).Value(0).Value(7);
    s.Op(OpWait).Value(1400);
    s.Op(Mixer).Byte(36).Value(0);
    s.End();
    std::string bytes = PlayAndRecord(s.Build(), c.bits == 8 ? "loop8.raw" : "loop16.raw");
    if (HasFailure()) return;
    std::vector<int16_t> heard = SoundingFrames((const int16_t*)bytes.data(), bytes.size() / 4);
    size_t frames = heard.size() / 2;
    ASSERT_GT(frames, 3 * passOut) << "the wave was not heard for three passes";
    EXPECT_EQ(LongestSilence(heard.data(), frames), 0u) << "silent frames in a row";
    // A seam: the ramp falls back into its lowest stretch.
    std::vector<size_t> drops;
    for (size_t i = 1; i < frames; i++)
      if (heard[2 * i] < 8000 && heard[2 * (i - 1)] >= 8000) drops.push_back(i);
    ASSERT_GE(drops.size(), 3u);
    for (size_t i = 1; i < drops.size(); i++)
      EXPECT_EQ(drops[i] - drops[i - 1], passOut) << "between seams " << i << " and " << i + 1;
  }
}

}  // namespace
