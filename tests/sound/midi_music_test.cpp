// The MIDI player with FluidSynth on files made here: heard for the file's
// length on the virtual clock and ended by its notice, repeats, the file
// lookup, and files that are missing or cannot be decoded.
#include "sound/midi_music.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/mixer.h"
#include "platform/host/headless.h"
#include "platform/media/mci.h"
#include "platform/media/midi_synth.h"
#include "tests/files/game_folder.h"
#include "tests/support/midi_writer.h"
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
