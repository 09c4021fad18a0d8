// Background music from scripts on the windowed headless engine, heard in
// the captured mix: a music change (the CD stopped and another stretch
// played, in one pass as games do it, or over many passes) is heard whole
// and its wait lasts it; repeated CD stretches (both repeat methods) and
// repeated MIDI files go from the end to the start without silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/audio/mixer.h"
#include "platform/media/cd_drive.h"
#include "platform/media/mci.h"
#include "platform/media/midi_synth.h"
#include "sound/cd_audio.h"
#include "sound/midi_music.h"
#include "tests/sound/movie_fixture.h"
#include "tests/support/cd_image_writer.h"
#include "tests/support/midi_writer.h"
#include "tests/support/sound_frames.h"
#include "tests/support/temp_folder.h"

using namespace sb;

namespace {

constexpr uint16_t OpWait = 8, OpGetTime = 83, OpCddaPlay = 86, OpCddaStop = 87, OpCddaWait = 88,
                   OpCddaStatus = 89, OpPlayMidi = 107, OpMidiStatus = 149, LibSystemStatus = 226;

class MusicChange : public MovieWorld {
 protected:
  TempFolder folder{"tarvi-music"};

  void SetUp() override {
    MovieWorld::SetUp();
    CdPlayerReset();
    MidiPlayerReset();
    ASSERT_FALSE(folder.path.empty());
    // Tracks of 2, 1 and 1 seconds, each a tone of its own pitch.
    ASSERT_TRUE(CdDriveSetSource(WriteCdImage(folder.str(), "disc", {{150, true}, {75, true}, {75, true}}).c_str()));
    ASSERT_EQ(AudioStart(), 1);
    AudioCaptureEnable(true);
  }
  void TearDown() override {
    AudioCaptureEnable(false);
    MidiClose();
    CdPlayerReset();
    CdDriveSetSource(nullptr);
    MovieWorld::TearDown();
  }
  // Runs `s`, then var 99 := 1 and a loop; true when the script got there
  // within `ms` of virtual time.
  bool RunScript(Script& s, DWORD ms) {
    s.Op(0x200).Ref(99).Value(1);
    s.Label("idle");
    s.Op(0x21A).LabelRef("idle");
    SetVar(99, 0);
    RunText(s.Build());
    RunUntil([] { return GetVar(99) == 1; }, ms);
    return GetVar(99) == 1;
  }
  static void PlayTrack(Script& s, uint32_t result, int track, int repeat) {
    s.Op(OpCddaPlay).Ref(result).Value(track).Value(0).Value(0).Value(0).Value(track + 1).Value(0).Value(0).Value(0)
        .Value(repeat);
  }
  // The captured mix, from its first sounding frame to its last.
  static std::vector<int16_t> Heard() {
    std::vector<int16_t> mix;
    AudioCaptureTake(&mix);
    return SoundingFrames(mix.data(), mix.size() / 2);
  }
};

// The change comes after 300 ms of track 1; the music it changes to is
// track 2 (one second) played `repeat` times. The script's own clock
// measures the wait.
TEST_F(MusicChange, TheNewMusicIsHeardWholeAndItsWaitLastsIt) {
  struct Case {
    const char* what;
    int changes;   // stop-and-play pairs; all but the last play track 3
    bool stop;     // each change stops first
    int pause;     // ms of _wait between the stop and the play
    int after;     // ms of _wait after each change but the last
    int repeat;    // of the last play
    int method;    // the repeat method
  } cases[] = {
      {"stop then play in one pass", 1, true, 0, 0, 1, 0},
      {"stop, a short wait, then play", 1, true, 30, 0, 1, 0},
      {"a play over the playing one", 1, false, 0, 0, 1, 0},
      {"stop then play, to repeat twice", 1, true, 0, 0, 2, 0},
      {"stop then play, to repeat twice, reopening", 1, true, 0, 0, 2, 1},
      {"two hundred changes in one pass", 200, true, 0, 0, 1, 0},
      {"two hundred changes, one a pass", 200, true, 0, 20, 1, 0},
      {"two hundred plays over plays, one a pass", 200, false, 0, 20, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CdPlayerReset();
    Heard();
    Script s;
    s.Op(LibSystemStatus).Byte(1).Value(5).Value(c.method);
    PlayTrack(s, 10, 1, 1);
    s.Op(OpWait).Value(300);
    for (int i = 0; i < c.changes; i++) {
      bool last = i == c.changes - 1;
      if (c.stop) s.Op(OpCddaStop);
      if (c.pause) s.Op(OpWait).Value(c.pause);
      PlayTrack(s, 11, last ? 2 : 3, last ? c.repeat : 1);
      if (!last && c.after) s.Op(OpWait).Value(c.after);
    }
    s.Op(OpCddaStatus).Ref(12);
    s.Op(OpGetTime).Ref(20);
    s.Op(OpCddaWait);
    s.Op(OpGetTime).Ref(21);
    s.Op(OpCddaStatus).Ref(13);
    SetVar(13, 7);
    ASSERT_TRUE(RunScript(s, 15000));
    EXPECT_EQ(GetVar(10), 0);
    EXPECT_EQ(GetVar(11), 0);
    EXPECT_EQ(GetVar(12), 1);
    EXPECT_EQ(GetVar(13), 0);
    DWORD waited = (DWORD)(GetVar(21) - GetVar(20));
    EXPECT_GE(waited, 1000u * c.repeat - 20);
    EXPECT_LE(waited, 1000u * c.repeat + 150);
    // The music's end is track 2, heard whole every time round.
    std::vector<int16_t> heard = Heard();
    size_t want = (size_t)44100 * c.repeat;
    ASSERT_GE(heard.size() / 2, want);
    const int16_t* tail = heard.data() + heard.size() - 2 * want;
    EXPECT_NEAR(MeasuredPeriod(tail, want), CdTrackPeriod(2), 0.5);
    size_t silentAt = 0;
    EXPECT_EQ(LongestSilence(tail, want, &silentAt), 0u) << "at frame " << silentAt;
  }
}

// Track 2 (one second) three times over: the seams are continuous, the
// wait lasts the three plays, and the repeat count ends the music.
TEST_F(MusicChange, RepeatedCdMusicHasNoSilenceAtItsSeams) {
  for (int method : {0, 1}) {
    SCOPED_TRACE(method);
    CdPlayerReset();
    Heard();
    Script s;
    s.Op(LibSystemStatus).Byte(1).Value(5).Value(method);
    PlayTrack(s, 10, 2, 3);
    s.Op(OpGetTime).Ref(20);
    s.Op(OpCddaWait);
    s.Op(OpGetTime).Ref(21);
    s.Op(OpCddaStatus).Ref(13);
    ASSERT_TRUE(RunScript(s, 10000));
    EXPECT_EQ(GetVar(10), 0);
    EXPECT_EQ(GetVar(13), 0);
    DWORD waited = (DWORD)(GetVar(21) - GetVar(20));
    EXPECT_GE(waited, 3000u);
    EXPECT_LE(waited, 3000u + 150);
    std::vector<int16_t> heard = Heard();
    EXPECT_EQ(heard.size() / 2, 3u * 44100);  // nothing lost, nothing added
    size_t silentAt = 0;
    EXPECT_EQ(LongestSilence(heard.data(), heard.size() / 2, &silentAt), 0u) << "at frame " << silentAt;
    EXPECT_EQ(CdPlayer.open, 0);
  }
}

// A MIDI tune of one second, three times over, then endlessly until the
// script stops it: the synthesizer goes on from the end to the start.
TEST_F(MusicChange, RepeatedMidiMusicHasNoSilenceAtItsSeams) {
  ASSERT_NE(MidiSoundFontInUse(), nullptr) << "no General MIDI SoundFont installed";
  std::vector<uint8_t> tune = MidiTune(4, 250);
  Put("TUNE.MID", std::string(tune.begin(), tune.end()));
  for (int repeat : {3, 0}) {
    SCOPED_TRACE(repeat);
    MidiPlayerReset();
    Heard();
    Script s;
    s.Op(OpPlayMidi).Str("TUNE.MID").Value(repeat);
    s.Op(OpGetTime).Ref(20);
    if (repeat == 0) {
      s.Op(OpWait).Value(3500);
      s.Op(OpMidiStatus).Ref(13);
      s.Op(108);  // _stop_midi
    } else {
      s.Label("playing");
      s.Op(OpMidiStatus).Ref(13);
      s.Op(OpWait).Value(10);
      s.Op(0x24E).LabelRef("playing").Expr(Var(13) == 1);
    }
    s.Op(OpGetTime).Ref(21);
    s.Op(OpMidiStatus).Ref(14);
    ASSERT_TRUE(RunScript(s, 10000));
    EXPECT_EQ(GetVar(13), repeat == 0 ? 1 : 0);
    EXPECT_EQ(GetVar(14), 0);
    DWORD played = (DWORD)(GetVar(21) - GetVar(20));
    EXPECT_GE(played, repeat == 0 ? 3500u : 3000u);
    EXPECT_LE(played, (repeat == 0 ? 3500u : 3000u) + 200);
    std::vector<int16_t> heard = Heard();
    EXPECT_GE(heard.size() / 2, (size_t)44100 * 3 - 4410);
    // The synthesizer starts each pass within one of its 64-frame blocks.
    size_t silentAt = 0;
    EXPECT_LT(LongestSilence(heard.data(), heard.size() / 2, &silentAt), 128u) << "at frame " << silentAt;
  }
}

}  // namespace
