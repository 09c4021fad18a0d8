// Waves of common layouts, an 18-byte fmt chunk, a LIST chunk before the
// data and the extensible fmt chunk, through the mixer lib's load and play
// rows and the slot's sndPlaySound command of the player in a real window,
// with SDL's disk driver as the sound device: the second of tone in the
// file is what the device plays, the channel's length is the file's, and a
// later load from an empty slot leaves length 0. An extensible wave of
// float samples is refused: nothing is heard and the length is 0.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "fuzz/wave_seeds.h"
#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

using namespace sb;

namespace {

constexpr uint16_t Mixer = 225;
constexpr uint16_t OpWait = 8, OpCreateDir = 66, OpLoadWav = 97, OpPlaySound = 98, OpAssign = 0x200, OpIfGoto = 0x24E;
constexpr uint32_t Playing = 11, Length = 12, EmptyLength = 13;

enum Row { LoadFileThenPlay, LoadPlay, LoadPlayStreamed, LoadSlotThenPlay, LoadSlotPlaySound };

struct Case {
  const char* what;
  bool fmt18;
  uint32_t listBytes;
  Row row;
  uint32_t extensible = 0;  // the extensible fmt chunk's sub-format: 1 PCM, 3 float; 0 none
};

class WaveLayoutSound : public xt::PlayerWindowTest, public ::testing::WithParamInterface<Case> {};

TEST_P(WaveLayoutSound, TheToneIsHeardWithItsLength) {
  const Case& c = GetParam();
  // One second of stereo 16-bit sine at 44100 Hz.
  std::vector<uint8_t> wave = c.extensible
                                  ? SeedRiffExtensible(2, 44100, 16, 44100, {c.extensible, false, -1, 3})
                                  : SeedRiffLayout(2, 44100, 16, 44100, c.fmt18, c.listBytes);
  bool heard = c.extensible != 3;
  // The channel's length; the slot's sndPlaySound leaves the channel empty.
  int32_t length = heard && c.row != LoadSlotPlaySound ? 1000 : 0;
  WriteGameFile("TONE.WAV", std::string(wave.begin(), wave.end()));
  Script s;
  // The volume control as a game starts it, every route on "none" so that
  // no volume of the machine is touched (main 1, CD 3, MIDI and wave 2);
  // then the mixer.
  const std::pair<uint32_t, int> routes[] = {{40, 1}, {45, 3}, {50, 2}, {55, 2}};
  for (auto [var, route] : routes) s.Op(OpAssign).Ref(var).Value(route);
  s.Op(Mixer).Byte(7).Ref(40);
  s.Op(Mixer).Byte(42);
  // Slider 7 binds no variable: full volume.
  switch (c.row) {
    case LoadFileThenPlay:
      s.Op(Mixer).Byte(34).Value(0).Str("TONE.WAV").Value(5);
      s.Op(Mixer).Byte(35).Value(0).Value(0).Value(0);
      break;
    case LoadPlay:
    case LoadPlayStreamed:
      s.Op(Mixer).Byte(58).Value(c.row == LoadPlayStreamed ? 1 : 0).Value(0).Str("TONE.WAV").Value(5).Value(0).Value(0).Value(7);
      break;
    case LoadSlotThenPlay:
      s.Op(OpLoadWav).Value(5).Str("TONE.WAV");
      s.Op(Mixer).Byte(33).Value(0).Value(5);
      s.Op(Mixer).Byte(35).Value(0).Value(0).Value(0);
      break;
    case LoadSlotPlaySound:
      s.Op(OpLoadWav).Value(5).Str("TONE.WAV");
      s.Op(OpPlaySound).Value(5).Value(1);
      // No channel plays: the second of tone is waited for.
      s.Op(OpWait).Value(1200);
      break;
  }
  s.Op(Mixer).Byte(43).Ref(Length).Value(0);
  s.Label("playing");
  s.Op(OpWait).Value(50);
  s.Op(Mixer).Byte(44).Ref(Playing).Value(0);
  s.Op(OpIfGoto).LabelRef("playing").Value(Var(Playing) != 0);
  // Slot 200 was never loaded: the channel is left without a sound.
  s.Op(Mixer).Byte(33).Value(0).Value(200);
  s.Op(Mixer).Byte(43).Ref(EmptyLength).Value(0);
  s.Op(OpIfGoto).LabelRef("length").Value(Var(Length) != length);
  s.Op(OpIfGoto).LabelRef("stale").Value(Var(EmptyLength) != 0);
  s.End();
  s.Label("length");
  s.Op(OpCreateDir).Str("LENGTH");
  s.End();
  s.Label("stale");
  s.Op(OpCreateDir).Str("STALE");
  s.End();
  std::string bytes = PlayAndRecord(s.Build(), "out.raw");
  if (HasFailure()) return;
  EXPECT_FALSE(std::filesystem::exists(Game() / "LENGTH")) << "the channel's length is not " << length;
  EXPECT_FALSE(std::filesystem::exists(Game() / "STALE")) << "a failed load kept the length of the sound before";
  // The sine (12000 at its peak, 0.05 radians a sample, so 0.1 a stereo
  // frame) is there, loud, for most of its second, at its pitch.
  const int16_t* f = (const int16_t*)bytes.data();
  size_t frames = bytes.size() / 4, loud = 0, previous = 0, crossings = 0, sum = 0;
  for (size_t i = 1; i < frames; i++) {
    loud += std::abs(f[2 * i]) > 6000;
    bool a = f[2 * (i - 1)] >= 0, b = f[2 * i] >= 0;
    if (a != b && std::abs(f[2 * i] - f[2 * (i - 1)]) > 200) {
      if (previous && i - previous < 200) {
        sum += i - previous;
        crossings++;
      }
      previous = i;
    }
  }
  if (!heard) {
    EXPECT_EQ(loud, 0u) << "a refused wave was heard";
    return;
  }
  EXPECT_GT(loud, 44100u / 4) << bytes.size() << " bytes";
  ASSERT_GT(crossings, 100u);
  EXPECT_NEAR((double)sum / (double)crossings, 3.14159265 / 0.1, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Rows, WaveLayoutSound,
                         ::testing::Values(Case{"Fmt18LoadFile", true, 0, LoadFileThenPlay},
                                           Case{"ListLoadFile", false, 27, LoadFileThenPlay},
                                           Case{"Fmt18LoadPlay", true, 0, LoadPlay},
                                           Case{"ListLoadPlay", false, 27, LoadPlay},
                                           Case{"Fmt18ListLoadPlayStreamed", true, 40, LoadPlayStreamed},
                                           Case{"ListLoadPlayStreamed", false, 27, LoadPlayStreamed},
                                           Case{"ListLoadSlot", false, 27, LoadSlotThenPlay},
                                           Case{"Fmt18LoadSlot", true, 0, LoadSlotThenPlay},
                                           Case{"ExtensibleLoadFile", false, 0, LoadFileThenPlay, 1},
                                           Case{"ExtensibleLoadPlay", false, 0, LoadPlay, 1},
                                           Case{"ExtensibleLoadPlayStreamed", false, 0, LoadPlayStreamed, 1},
                                           Case{"ExtensibleLoadSlot", false, 0, LoadSlotThenPlay, 1},
                                           Case{"ExtensibleSlotPlaySound", false, 0, LoadSlotPlaySound, 1},
                                           Case{"ExtensibleFloatLoadPlay", false, 0, LoadPlay, 3},
                                           Case{"ExtensibleFloatLoadSlot", false, 0, LoadSlotThenPlay, 3}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.what); });

}  // namespace
