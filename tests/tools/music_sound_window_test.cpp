// Background music from the player in a real window on a virtual X display,
// with SDL's disk driver as the sound device and a CD image as drive D::
// a music change (the CD stopped and another track played in one script
// pass) is heard whole before the player ends, and repeated music (CD
// audio with either repeat method, MIDI) has no silence at its seams.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/cd_image_writer.h"
#include "tests/support/midi_writer.h"
#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"
#include "tests/support/sound_frames.h"

using namespace sb;

namespace {

constexpr uint16_t OpWait = 8, OpCddaPlay = 86, OpCddaStop = 87, OpCddaWait = 88, OpPlayMidi = 107,
                   OpMidiStatus = 149, LibSystemStatus = 226;

class MusicSoundWindow : public xt::PlayerWindowTest {
 protected:
  static void PlayTrack(Script& s, int track, int repeat) {
    s.Op(OpCddaPlay).Ref(10).Value(track).Value(0).Value(0).Value(0).Value(track + 1).Value(0).Value(0).Value(0)
        .Value(repeat);
  }
  // Runs the script in the player, the disc in drive D:, until it ends; the
  // stereo frames the sound device got, from the first sounding one to the
  // last.
  std::vector<int16_t> PlayAndHear(Script& s, const char* name) {
    s.End();
    std::string disc = WriteCdImage(root.string(), "disc", {{150, true}, {75, true}, {75, true}});
    std::string bytes = PlayAndRecord(s.Build(), name, {"--cd", disc});
    return SoundingFrames((const int16_t*)bytes.data(), bytes.size() / 4);
  }
};

// Track 1 for 300 ms, then stop and track 2 (one second) in the same pass,
// and a wait for it: the player ends after track 2 was heard whole.
TEST_F(MusicSoundWindow, AMusicChangeInOnePassIsHeardWhole) {
  Script s;
  PlayTrack(s, 1, 1);
  s.Op(OpWait).Value(300);
  s.Op(OpCddaStop);
  PlayTrack(s, 2, 1);
  s.Op(OpCddaWait);
  std::vector<int16_t> heard = PlayAndHear(s, "change.raw");
  size_t frames = heard.size() / 2;
  ASSERT_GE(frames, 44100u);
  // The last second is track 2's tone, sounding nearly throughout (on a
  // loaded machine the drive's reader may start a play a moment late; it
  // never ends one early).
  const int16_t* tail = heard.data() + 2 * (frames - 44100);
  EXPECT_NEAR(MeasuredPeriod(tail, 44100), CdTrackPeriod(2), 1.0);
  size_t loud = 0;
  for (size_t i = 0; i < 44100; i++) loud += tail[2 * i] != 0;
  EXPECT_GE(loud, 44100u * 90 / 100);
}

// One second of music three times over: heard for about three seconds with
// no silence longer than a synthesizer block at the seams.
TEST_F(MusicSoundWindow, RepeatedMusicHasNoSilenceAtItsSeams) {
  struct Case {
    const char* what;
    int method;  // CD repeat method; -1: MIDI
  } cases[] = {{"CD, replayed on the open device", 0}, {"CD, reopened", 1}, {"MIDI", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script s;
    if (c.method >= 0) {
      s.Op(LibSystemStatus).Byte(1).Value(5).Value(c.method);
      PlayTrack(s, 2, 3);
      s.Op(OpCddaWait);
    } else {
      std::vector<uint8_t> tune = MidiTune(4, 250);
      WriteGameFile("TUNE.MID", std::string(tune.begin(), tune.end()));
      s.Op(OpPlayMidi).Str("TUNE.MID").Value(3);
      s.Label("playing");
      s.Op(OpMidiStatus).Ref(13);
      s.Op(OpWait).Value(10);
      s.Op(0x24E).LabelRef("playing").Expr(Var(13) == 1);
    }
    std::vector<int16_t> heard = PlayAndHear(s, c.method >= 0 ? "cd.raw" : "midi.raw");
    size_t frames = heard.size() / 2;
    EXPECT_GE(frames, 3u * 44100 - 4410);
    EXPECT_LE(frames, 3u * 44100 + 4410);
    EXPECT_LT(LongestSilence(heard.data(), frames), 64u);
  }
}

}  // namespace
