// The MIDI player with FluidSynth on files made here: heard for the file's
// length on the virtual clock and ended by its notice, repeats, files in
// SMPTE time, files with nothing to play, the level against CD audio at
// the same volume, the file lookup, and files that are missing or cannot
// be decoded.
#include "sound/midi_music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/audio/mixer.h"
#include "platform/audio/mixer_lines.h"
#include "platform/host/backend.h"
#include "platform/host/headless.h"
#include "platform/media/mci.h"
#include "platform/media/cd_drive.h"
#include "platform/media/midi_synth.h"
#include "sound/cd_audio.h"
#include "tests/support/cd_image_writer.h"
#include "tests/files/game_folder.h"
#include "tests/support/midi_writer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_env.h"

namespace {

struct MidiMusic : GameFolderTest {
  void SetUp() override {
    sb::ResetWindowedEngine();
    GameFolderTest::SetUp();
    MidiPlayerReset();
    ASSERT_NE(MidiSoundFontInUse(), nullptr) << "no General MIDI SoundFont installed";
    ASSERT_EQ(AudioStart(), 1);
    AudioCaptureEnable(true);
  }
  void TearDown() override {
    MidiClose();
    HeadlessReset();
    GameFolderTest::TearDown();
  }
  void PutBytes(const std::string& rel, const std::vector<uint8_t>& b) { Put(rel, std::string(b.begin(), b.end())); }
  // Runs the clock in 20 ms steps until MIDI stops or `limitMs` passed; the
  // loudness (RMS) of every 100 ms of the mix goes to `rms`.
  DWORD RunUntilStopped(DWORD limitMs, std::vector<double>* rms) {
    DWORD t = 0;
    while (MidiIsPlaying() && t < limitMs) {
      HeadlessAdvanceClock(20);
      t += 20;
      sb::Pump();
    }
    std::vector<int16_t> mix;
    AudioCaptureTake(&mix);
    if (rms) {
      rms->clear();
      for (size_t at = 0; at + 4410 * 2 <= mix.size(); at += 4410 * 2) {
        double sum = 0;
        for (size_t i = 0; i < 4410 * 2; i++) sum += (double)mix[at + i] * mix[at + i];
        rms->push_back(std::sqrt(sum / (4410 * 2)));
      }
    }
    return t;
  }
};

TEST_F(MidiMusic, SoundsForTheFilesLengthAndEndsWithItsNotice) {
  for (int format : {0, 1}) {
    SCOPED_TRACE(format);
    PutBytes("TUNE.MID", MidiTune(6, 250, format));  // 1.5 seconds
    EXPECT_EQ(PlayMciMidiFIle("TUNE.MID", 1), 1);
    EXPECT_EQ(MidiIsPlaying(), 1);
    UINT device = MidiPlayer.device;
    MciParams p;
    p.item = MCI_STATUS_LENGTH;
    ASSERT_EQ(mciSendCommand(device, MCI_STATUS, MCI_STATUS_ITEM, &p), 0u);
    EXPECT_EQ(p.result, 1500u);
    std::vector<double> rms;
    DWORD played = RunUntilStopped(5000, &rms);
    EXPECT_EQ(MidiIsPlaying(), 0);
    EXPECT_GE(played, 1500u);
    EXPECT_LE(played, 1500u + 100);
    EXPECT_FALSE(MciDeviceOpen(device));
    // Every 100 ms of the notes is heard.
    ASSERT_GE(rms.size(), 15u);
    for (size_t i = 0; i < 15; i++) EXPECT_GT(rms[i], 100.0) << "silent at " << i * 100 << " ms";
  }
}

TEST_F(MidiMusic, RepeatsAndStops) {
  PutBytes("TUNE.MID", MidiTune(4, 250, 0));  // 1 second
  ASSERT_EQ(PlayMciMidiFIle("TUNE.MID", 2), 1);
  UINT first = MidiPlayer.device;
  DWORD played = RunUntilStopped(5000, nullptr);
  EXPECT_GE(played, 2000u);
  EXPECT_LE(played, 2000u + 2 * 100);
  EXPECT_NE(MidiPlayer.device, first);  // the repeat opened a new device
  // Endless until closed.
  ASSERT_EQ(PlayMciMidiFIle("TUNE.MID", 0), 1);
  EXPECT_EQ(RunUntilStopped(3500, nullptr), 3500u);
  EXPECT_EQ(MidiIsPlaying(), 1);
  MidiClose();
  EXPECT_EQ(MidiIsPlaying(), 0);
  EXPECT_EQ(MciDeviceCount(), 0);
  std::vector<double> rms;
  HeadlessAdvanceClock(300);
  sb::Pump();
  std::vector<int16_t> mix;
  AudioCaptureTake(&mix);
  AudioCaptureTake(&mix);
  HeadlessAdvanceClock(300);
  AudioCaptureTake(&mix);
  for (int16_t s : mix) ASSERT_EQ(s, 0);
  EXPECT_EQ(MidiIsPlaying(), 0);
}

// SMPTE time (frames a second and ticks a frame instead of ticks a
// quarter note; tempo events do not count) plays for its length in real
// time, and loops with repeat 0 like any other file.
TEST_F(MidiMusic, SmpteTimedFilesPlayForTheirLength) {
  struct Case {
    int fps, sub;
  } cases[] = {{25, 40}, {30, 80}, {24, 4}, {29, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fps);
    double ticksPerMs = (c.fps == 29 ? 29.97 : c.fps) * c.sub / 1000.0;
    std::vector<MidiNote> notes;
    for (int i = 0; i < 6; i++) {
      MidiNote n;
      n.start = (uint32_t)(i * 250 * ticksPerMs + 0.5);
      n.length = (uint32_t)((i + 1) * 250 * ticksPerMs + 0.5) - n.start;
      n.key = (uint8_t)(60 + i);
      notes.push_back(n);
    }
    uint16_t division = (uint16_t)((256 - c.fps) << 8 | c.sub);
    // A tempo event of a quarter note a tenth of a second, which SMPTE time ignores.
    PutBytes("SMPTE.MID", WriteMidiFile(notes, 1, division, 100000));
    ASSERT_EQ(PlayMciMidiFIle("SMPTE.MID", 1), 1);
    ASSERT_EQ(MidiIsPlaying(), 1);
    std::vector<double> rms;
    DWORD played = RunUntilStopped(5000, &rms);
    EXPECT_EQ(MidiIsPlaying(), 0);
    EXPECT_GE(played, 1480u);
    EXPECT_LE(played, 1500u + 100);
    ASSERT_GE(rms.size(), 14u);
    for (size_t i = 0; i < 14; i++) EXPECT_GT(rms[i], 100.0) << "silent at " << i * 100 << " ms";
  }
  ASSERT_EQ(PlayMciMidiFIle("SMPTE.MID", 0), 1);
  std::vector<double> rms;
  EXPECT_EQ(RunUntilStopped(4000, &rms), 4000u);
  EXPECT_EQ(MidiIsPlaying(), 1);
  ASSERT_GE(rms.size(), 38u);
  for (size_t i = 0; i < 38; i++) EXPECT_GT(rms[i], 100.0) << "silent at " << i * 100 << " ms";
  MidiClose();
}

// A file with nothing to play ends once, even when it is to repeat for
// ever: its end does not reopen it again and again.
TEST_F(MidiMusic, AFileWithNothingToPlayDoesNotLoop) {
  PutBytes("EMPTY.MID", WriteMidiFile({}, 0));
  for (int repeat : {1, 0, 3}) {
    SCOPED_TRACE(repeat);
    ASSERT_EQ(PlayMciMidiFIle("EMPTY.MID", repeat), 1);
    EXPECT_LE(RunUntilStopped(1000, nullptr), 100u);
    EXPECT_EQ(MidiIsPlaying(), 0);
    EXPECT_EQ(MciDeviceCount(), 0);
  }
}

// The same volume for MIDI and CD audio: General MIDI music of a few
// instruments measures within 6 dB of the CD's test tone (a square wave
// of 8000, -12.3 dBFS RMS), and a full orchestra of loud strings stays
// under full scale instead of clipping.
TEST_F(MidiMusic, LevelComparableToCdAudioWithoutClipping) {
  auto Db = [](const std::vector<int16_t>& mix, size_t from, size_t frames) {
    double sum = 0;
    for (size_t i = from * 2; i < (from + frames) * 2 && i < mix.size(); i++) sum += (double)mix[i] * mix[i];
    return 10 * std::log10(sum / (double)(frames * 2) / (32768.0 * 32768.0));
  };
  // Runs the clock until the MIDI play ends; what was mixed.
  auto Played = [&](const char* name) {
    std::vector<int16_t> mix;
    AudioCaptureTake(&mix);
    EXPECT_EQ(PlayMciMidiFIle(name, 1), 1);
    for (int t = 0; t < 150 && MidiIsPlaying(); t++) {
      HeadlessAdvanceClock(20);
      sb::Pump();
    }
    AudioCaptureTake(&mix);
    return mix;
  };
  const DWORD half = MakeLong(0x8000, 0x8000);
  ASSERT_EQ(midiOutSetVolume(0, half), MMSYSERR_NOERROR);
  ASSERT_EQ(auxSetVolume(0, half), MMSYSERR_NOERROR);
  // Piano, strings, bass, flute, trumpet, guitar, violin and a drum.
  const std::vector<uint8_t> programs = {0, 48, 32, 73, 56, 24, 40, 0, 0, 0};
  const uint8_t keys[8] = {60, 55, 36, 72, 67, 52, 64, 38};
  std::vector<MidiNote> ensemble;
  for (int i = 0; i < 8; i++) {
    MidiNote n;
    n.length = 960;  // a second
    n.key = keys[i];
    n.channel = (uint8_t)(i == 7 ? 9 : i);
    ensemble.push_back(n);
  }
  PutBytes("BAND.MID", WriteMidiFile(ensemble, 0, 480, 500000, 0, programs));
  std::vector<int16_t> midi = Played("BAND.MID");
  ASSERT_GE(midi.size(), 2u * 44100);
  double midiDb = Db(midi, 0, 44100);

  TempFolder folder("tarvi-level");
  ASSERT_FALSE(folder.path.empty());
  std::string dir = folder.str();
  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "tone", {{150, true}}).c_str()));
  CdPlayerReset();
  std::vector<int16_t> cd;
  AudioCaptureTake(&cd);
  ASSERT_EQ(CdPlayRepeat(MciMakeTmsf(1, 0, 0, 0), MciMakeTmsf(1, 0, 1, 0), 1), 0u);
  for (int t = 0; t < 60 && CdIsPlaying(); t++) {
    HeadlessAdvanceClock(20);
    sb::Pump();
  }
  AudioCaptureTake(&cd);
  CdPlayerReset();
  CdDriveSetSource(nullptr);
  std::filesystem::remove_all(dir);
  ASSERT_GE(cd.size(), 2u * 44100);
  double cdDb = Db(cd, 0, 44100);
  EXPECT_NEAR(midiDb, cdDb, 6.0) << "MIDI " << midiDb << " dBFS, CD " << cdDb << " dBFS";

  // Sixteen channels of strings, three notes each at full velocity, at
  // full volume.
  ASSERT_EQ(midiOutSetVolume(0, 0xFFFFFFFFu), MMSYSERR_NOERROR);
  std::vector<MidiNote> tutti;
  for (int c = 0; c < 16; c++)
    for (int k = 0; k < 3; k++) {
      MidiNote n;
      n.length = 960;
      n.key = (uint8_t)(c == 9 ? 35 + k * 3 : 40 + c * 2 + k * 4);
      n.velocity = 127;
      n.channel = (uint8_t)c;
      tutti.push_back(n);
    }
  PutBytes("TUTTI.MID", WriteMidiFile(tutti, 0, 480, 500000, 48));
  std::vector<int16_t> loud = Played("TUTTI.MID");
  ASSERT_GE(loud.size(), 2u * 44100);
  int peak = 0;
  size_t clipped = 0;
  for (int16_t v : loud) {
    peak = std::max(peak, std::abs((int)v));
    clipped += v == 32767 || v == -32768;
  }
  EXPECT_EQ(clipped, 0u);
  EXPECT_GT(peak, 20000);  // held near full scale, not made quiet
}

// The clock's hook, counted: the mixer's own pull each time.
int MixHookRuns = 0;
void CountedMixHook() {
  MixHookRuns++;
  AudioPull();
}

// Music that has ended or was stopped leaves the virtual clock alone: the
// mixer is no longer pulled every 10 ms for inputs that play nothing, MIDI
// or CD, and a new play is heard from its start again.
TEST_F(MidiMusic, MusicThatPlaysNothingLeavesTheClockAlone) {
  AudioCaptureEnable(false);
  // Runs `ms` of the clock in 20 ms steps; the hook's runs meanwhile.
  auto Runs = [](DWORD ms) {
    MixHookRuns = 0;
    for (DWORD t = 0; t < ms; t += 20) {
      HeadlessAdvanceClock(20);
      sb::Pump();
    }
    return MixHookRuns;
  };
  // Each play starts the output, which sets the mixer's own hook again.
  auto Counted = [] { ClockSetAdvanceHook(CountedMixHook); };

  PutBytes("TUNE.MID", MidiTune(2, 250, 0));  // half a second
  ASSERT_EQ(PlayMciMidiFIle("TUNE.MID", 1), 1);
  Counted();
  EXPECT_EQ(Runs(200), 10);  // a pull at every step while it plays
  RunUntilStopped(2000, nullptr);
  ASSERT_EQ(MidiIsPlaying(), 0);
  Runs(20);
  EXPECT_EQ(Runs(2000), 0) << "MIDI ended";

  ASSERT_EQ(PlayMciMidiFIle("TUNE.MID", 0), 1);
  Counted();
  EXPECT_EQ(Runs(200), 10);
  MidiClose();
  Runs(20);
  EXPECT_EQ(Runs(2000), 0) << "MIDI stopped";

  TempFolder folder("tarvi-idle");
  ASSERT_FALSE(folder.path.empty());
  std::string dir = folder.str();
  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "tone", {{75, true}}).c_str()));
  CdPlayerReset();
  ASSERT_EQ(CdPlayRepeat(MciMakeTmsf(1, 0, 0, 0), MciMakeTmsf(2, 0, 0, 0), 1), 0u);
  Counted();
  EXPECT_EQ(Runs(200), 10);
  for (int t = 0; t < 100 && CdIsPlaying(); t++) Runs(20);
  EXPECT_EQ(CdIsPlaying(), 0);
  Runs(20);
  EXPECT_EQ(Runs(2000), 0) << "CD ended";

  // Played again, the track is heard from its start, every frame of it.
  AudioCaptureEnable(true);
  ASSERT_EQ(CdPlayRepeat(MciMakeTmsf(1, 0, 0, 0), MciMakeTmsf(2, 0, 0, 0), 1), 0u);
  Counted();
  EXPECT_EQ(Runs(200), 10);
  ASSERT_EQ(CdStop(), 0u);
  std::vector<int16_t> mix;
  AudioCaptureTake(&mix);
  AudioCaptureEnable(false);
  ASSERT_GE(mix.size(), 2u * 8820);
  size_t loud = 0;
  for (size_t i = 0; i < 8820; i++) loud += mix[2 * i] != 0;
  EXPECT_GE(loud, 8000u);  // the tone from the first frames on
  Runs(20);
  EXPECT_EQ(Runs(2000), 0) << "CD stopped";

  CdPlayerReset();
  CdDriveSetSource(nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(MidiMusic, MissingAndUndecodableFiles) {
  EXPECT_EQ(PlayMciMidiFIle("NONE.MID", 1), 0);
  std::vector<uint8_t> good = MidiTune(2, 100);
  struct Case {
    const char* why;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"not MIDI", {'h', 'e', 'l', 'l', 'o'}},
      {"empty", {}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
      {"track cut short", std::vector<uint8_t>(good.begin(), good.end() - 6)},
  };
  for (const Case& c : cases) {
    PutBytes("BAD.MID", c.bytes);
    EXPECT_EQ(PlayMciMidiFIle("BAD.MID", 1), 1) << c.why;
    EXPECT_EQ(MidiIsPlaying(), 0) << c.why;
    EXPECT_EQ(MidiPlayer.device, 0u) << c.why;
    EXPECT_EQ(MciDeviceCount(), 0) << c.why;
  }
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(MidiMusic, LookupTriesTheFoldersThenTheName) {
  PutBytes("inst/A.MID", MidiTune(1, 100));
  PutBytes("prog/A.MID", MidiTune(1, 100));
  PutBytes("A.MID", MidiTune(1, 100));
  std::filesystem::create_directories(game / "inst" / "B.MID");  // a folder: skipped
  PutBytes("B.MID", MidiTune(1, 100));
  PutBytes("sub/C.MID", MidiTune(1, 100));
  strcpy(InstallDir, "G:\\GAME\\inst\\");
  strcpy(ProgramDir, "G:\\GAME\\prog\\");
  struct Case {
    const char* name;
    const char* path;  // found, or null
  } cases[] = {
      {"A.MID", "G:\\GAME\\inst\\A.MID"},
      {"B.MID", "B.MID"},
      {"sub\\C.MID", "sub\\C.MID"},
      {"C.MID", nullptr},
  };
  for (const Case& c : cases) {
    MidiPlayerReset();
    EXPECT_EQ(PlayMciMidiFIle(c.name, 1), c.path ? 1 : 0) << c.name;
    if (c.path) {
      EXPECT_STREQ(MidiPlayer.path, c.path);
    }
    MidiClose();
  }
  InstallDir[0] = 0;
  MidiPlayerReset();
  ASSERT_EQ(PlayMciMidiFIle("A.MID", 1), 1);
  EXPECT_STREQ(MidiPlayer.path, "G:\\GAME\\prog\\A.MID");
}

}  // namespace
