// A looped streamed wave (the mixer lib's load-and-play row, streamed) in
// the player in a real window, with SDL's disk driver as the sound device:
// seam after seam, the file's last frame is followed by its first, with no
// silence between. The file is one rising ramp, so each seam is one fall
// back to its start, and the falls lie exactly one file's length apart.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

using namespace sb;

namespace {

constexpr uint16_t Mixer = 225;
constexpr uint16_t OpWait = 8, OpAssign = 0x200;

class LoopedStreamSound : public xt::PlayerWindowTest {
 protected:
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    PlayerWindowTest::TearDown();
  }
};

// A mono RIFF wave of one ramp from low to high over `frames` frames.
std::string RampWave(uint32_t rate, uint16_t bits, uint32_t frames) {
  uint32_t dataBytes = frames * (bits / 8);
  std::string w;
  auto put32 = [&](uint32_t x) {
    for (int i = 0; i < 4; i++) w.push_back((char)(x >> (8 * i)));
  };
  auto put16 = [&](uint16_t x) {
    w.push_back((char)x);
    w.push_back((char)(x >> 8));
  };
  w += "RIFF";
  put32(36 + dataBytes);
  w += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * (bits / 8));
  put16(bits / 8);
  put16(bits);
  w += "data";
  put32(dataBytes);
  for (uint32_t i = 0; i < frames; i++) {
    if (bits == 8) w.push_back((char)(140 + i * 100 / frames));
    else put16((uint16_t)(2000 + i * 20000 / frames));
  }
  return w;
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
    uint32_t frames = c.rate * 2 / 5, passOut = 44100 * 2 / 5;
    WriteGameFile("LOOP.WAV", RampWave(c.rate, c.bits, frames));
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
    WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
    WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
    std::string out = (root / (std::string("loop") + std::to_string(c.bits) + ".raw")).string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    StartPlayer();
    ASSERT_EQ(WaitPlayer(4 * StepMs), 0) << PlayerErrors();
    std::string bytes = xt::ReadFile(out);
    const int16_t* f = (const int16_t*)bytes.data();
    size_t count = bytes.size() / 4, first = 0, last = 0;
    while (first < count && f[2 * first] == 0) first++;
    for (size_t i = first; i < count; i++)
      if (f[2 * i] != 0) last = i + 1;
    ASSERT_GT(last, first + 3 * passOut) << "the wave was not heard for three passes";
    size_t silence = 0, run = 0;
    std::vector<size_t> drops;
    for (size_t i = first; i < last; i++) {
      run = f[2 * i] == 0 && f[2 * i + 1] == 0 ? run + 1 : 0;
      silence = std::max(silence, run);
      // A seam: the ramp falls back into its lowest stretch.
      if (i > first && f[2 * i] < 8000 && f[2 * (i - 1)] >= 8000) drops.push_back(i);
    }
    EXPECT_EQ(silence, 0u) << "silent frames in a row";
    ASSERT_GE(drops.size(), 3u);
    for (size_t i = 1; i < drops.size(); i++)
      EXPECT_EQ(drops[i] - drops[i - 1], passOut) << "between seams " << i << " and " << i + 1;
  }
}

}  // namespace
