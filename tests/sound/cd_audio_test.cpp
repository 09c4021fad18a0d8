// The CD player on an image made here, through the main window's notices:
// repeat counts with both repeat methods on the virtual clock, endless
// repeats until a stop, notices that must be ignored, the table of
// contents, the drive choice and search, and a drive without a disc.
#include "sound/cd_audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/mixer.h"
#include "platform/host/headless.h"
#include "platform/kernel/path.h"
#include "platform/media/cd_drive.h"
#include "platform/media/mci.h"
#include "platform/windows/box.h"
#include "tests/support/cd_image_writer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_env.h"

namespace {

struct CdAudio : ::testing::Test {
  std::string dir;
  // Tracks of 1, 2 and 1 seconds.
  std::vector<CdImageTrack> tracks = {{75, true}, {150, true}, {75, true}};

  void SetUp() override {
    sb::ResetWindowedEngine();
    CdPlayerReset();
    dir = MakeTempFolder("tarvi-cda");
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(AudioStart(), 1);
    AudioCaptureEnable(true);
  }
  void TearDown() override {
    CdPlayerReset();
    HeadlessReset();
    CdDriveSetSource(nullptr);
    RemoveTemp(dir);
  }
  void InsertDisc() { ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "disc", tracks).c_str())); }
  // Runs the clock in 20 ms steps, dispatching the notices, until the CD
  // stops or `limitMs` passed; the milliseconds it played.
  DWORD RunUntilStopped(DWORD limitMs) {
    DWORD t = 0;
    while (CdIsPlaying() && t < limitMs) {
      HeadlessAdvanceClock(20);
      t += 20;
      sb::Pump();
    }
    return t;
  }
  size_t LoudFrames() {
    std::vector<int16_t> mix;
    AudioCaptureTake(&mix);
    size_t n = 0;
    for (size_t i = 0; i < mix.size() / 2; i++) n += mix[2 * i] != 0;
    return n;
  }
};

TEST_F(CdAudio, RepeatCountsWithEitherMethod) {
  InsertDisc();
  for (int method : {0, 1}) {
    SCOPED_TRACE(method);
    CdSetLoopMethod(method);
    LoudFrames();
    // Track 1 (one second), three times.
    ASSERT_EQ(CdPlayRepeat(MciMakeTmsf(1, 0, 0, 0), MciMakeTmsf(2, 0, 0, 0), 3), 0u);
    EXPECT_EQ(CdIsPlaying(), 1);
    DWORD played = RunUntilStopped(10000);
    EXPECT_EQ(CdIsPlaying(), 0);
    EXPECT_GE(played, 3000u);
    EXPECT_LE(played, 3000u + 3 * 40);
    EXPECT_EQ(LoudFrames(), 3u * 44100);  // every play whole, nothing more
    EXPECT_EQ(CdPlayer.open, 0);
  }
}

TEST_F(CdAudio, EndlessRepeatUntilStopAndIgnoredNotices) {
  InsertDisc();
  for (int method : {0, 1}) {
    SCOPED_TRACE(method);
    CdSetLoopMethod(method);
    ASSERT_EQ(CdPlayRepeat(MciMakeTmsf(3, 0, 0, 0), MciMakeTmsf(4, 0, 0, 0), 0), 0u);
    EXPECT_EQ(RunUntilStopped(4500), 4500u);
    EXPECT_EQ(CdIsPlaying(), 1);
    UINT id = CdPlayer.deviceId;
    // Another device's notice, and a superseded one, change nothing.
    CdOnNotify(MCI_NOTIFY_SUCCESSFUL, (intptr_t)(id + 1));
    CdOnNotify(MCI_NOTIFY_SUPERSEDED, (intptr_t)id);
    EXPECT_EQ(CdIsPlaying(), 1);
    EXPECT_EQ(CdStop(), 0u);
    EXPECT_EQ(CdIsPlaying(), 0);
    EXPECT_EQ(CdPlayer.open, 1);  // a stop leaves the device open
    // The stop's aborted notice arrives and is ignored; nothing plays on.
    HeadlessAdvanceClock(2000);
    sb::Pump();
    EXPECT_EQ(CdIsPlaying(), 0);
    LoudFrames();
    HeadlessAdvanceClock(500);
    EXPECT_EQ(LoudFrames(), 0u);
  }
}

// A play of nothing (a stretch that ends where it starts) fails with the
// drive's out-of-range code whatever its repeat count and method; it leaves
// nothing playing, also when music played before it, and no notice of
// either brings a play back.
TEST_F(CdAudio, APlayOfNothingFailsAndLeavesNothingPlaying) {
  InsertDisc();
  for (int method : {0, 1})
    for (int repeat : {0, 1, 3, 1000})
      for (bool music : {false, true}) {
        SCOPED_TRACE(testing::Message() << "method " << method << ", repeat " << repeat << ", music " << music);
        CdPlayerReset();
        CdSetLoopMethod(method);
        if (music) {
          ASSERT_EQ(CdPlayRepeat(MciMakeTmsf(2, 0, 0, 0), MciMakeTmsf(3, 0, 0, 0), 0), 0u);
          RunUntilStopped(300);
        }
        EXPECT_EQ(CdPlayRepeat(MciMakeTmsf(3, 0, 0, 30), MciMakeTmsf(3, 0, 0, 30), repeat), MCIERR_OUTOFRANGE);
        EXPECT_EQ(CdIsPlaying(), 0);
        EXPECT_EQ(CdPlayer.open, 0);
        LoudFrames();
        HeadlessAdvanceClock(500);
        sb::Pump();
        EXPECT_EQ(CdIsPlaying(), 0);
        EXPECT_EQ(LoudFrames(), 0u);
      }
}

TEST_F(CdAudio, AFailedPlayEndsThePlaying) {
  InsertDisc();
  ASSERT_EQ(CdPlayRepeat(MciMakeTmsf(1, 0, 0, 0), MciMakeTmsf(2, 0, 0, 0), 0), 0u);
  CdOnNotify(MCI_NOTIFY_FAILURE, (intptr_t)CdPlayer.deviceId);
  EXPECT_EQ(CdIsPlaying(), 0);
  EXPECT_EQ(CdPlayer.open, 0);
}

TEST_F(CdAudio, TableOfContentsAndTracksOutsideIt) {
  DWORD length = 7;
  EXPECT_EQ(CdGetTrack(1, &length), 0u);  // no table yet
  EXPECT_EQ(length, 0u);
  InsertDisc();
  ASSERT_EQ(CdReadToc(), 0);
  ASSERT_EQ(CdGetTrackCount(), 3);
  EXPECT_EQ(CdGetTrack(2, &length), MciMakeMsf(0, 3, 0));
  EXPECT_EQ(length, MciMakeMsf(0, 2, 0));
  EXPECT_EQ(CdGetTrack(3, &length), MciMakeMsf(0, 5, 0));
  for (int bad : {0, 4, -1, 1000}) {
    EXPECT_EQ(CdGetTrack(bad, &length), 0u) << bad;
    EXPECT_EQ(length, 0u);
  }
  EXPECT_EQ(CdPlayer.open, 0);
  EXPECT_EQ(MciDeviceCount(), 0);
}

TEST_F(CdAudio, DriveChoiceAndSearch) {
  CdSetDrive(3);
  EXPECT_STREQ(CdPlayer.element, "D:");
  EXPECT_EQ(CdPlayer.elementFlag, MCI_OPEN_ELEMENT);
  CdSetDrive(-1);
  EXPECT_EQ(CdPlayer.elementFlag, 0u);
  // No drive anywhere: -1, the selection kept.
  CdSetDrive(5);
  EXPECT_EQ(CdFindDrive(), -1);
  EXPECT_EQ(CdGetDrive(), 5);
  InsertDisc();
  EXPECT_EQ(CdFindDrive(), 3);
  EXPECT_EQ(CdGetDrive(), 5);
  // The drive chosen by a script plays; another letter does not open.
  EXPECT_NE(CdPlay(MciMakeTmsf(1, 0, 0, 0), MciMakeTmsf(2, 0, 0, 0)), 0u);
  EXPECT_EQ(CdIsPlaying(), 0);
  CdSetDrive(3);
  EXPECT_EQ(CdPlay(MciMakeTmsf(1, 0, 0, 0), MciMakeTmsf(2, 0, 0, 0)), 0u);
  EXPECT_EQ(CdIsPlaying(), 1);
}

TEST_F(CdAudio, NoDiscGivesErrorsAndTheProbeShowsItsText) {
  // A damaged sheet: the drive is there without an audio disc.
  std::ofstream(dir + "/bad.cue") << "FILE \"none.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  ASSERT_TRUE(CdDriveSetSource((dir + "/bad.cue").c_str()));
  EXPECT_EQ(CdReadToc(), (int)MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(CdPlayRepeat(MciMakeTmsf(1, 0, 0, 0), MciMakeTmsf(2, 0, 0, 0), 1), MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(CdIsPlaying(), 0);
  EXPECT_EQ(CdPlayer.open, 0);
  EXPECT_EQ(CdProbeDevice(), 0);  // the device opens: no box
  EXPECT_TRUE(BoxLog().empty());
  // No drive at all: the probe shows the error's text.
  CdDriveSetSource(nullptr);
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(CdProbeDevice(), IDOK);
  ASSERT_EQ(BoxLog().size(), 1u);
  std::string want = (const char*)u8"デバイスの種類が見つかりません。";
  EXPECT_EQ(BoxLog()[0].text.rfind(want, 0), 0u) << BoxLog()[0].text;
  CdShutdown();
  EXPECT_EQ(CdGetTrackCount(), 0);
}

// The end of the program stops the CD and closes its device: nothing is
// left open behind it, whether it played or only stopped.
TEST_F(CdAudio, ShutdownLeavesNoDeviceOpen) {
  InsertDisc();
  ASSERT_EQ(CdPlayRepeat(MciMakeTmsf(1, 0, 0, 0), MciMakeTmsf(2, 0, 0, 0), 0), 0u);
  CdShutdown();
  EXPECT_EQ(CdIsPlaying(), 0);
  EXPECT_EQ(CdPlayer.open, 0);
  EXPECT_EQ(MciDeviceCount(), 0);
  CdShutdown();  // never played: the stop opens the device, the end closes it
  EXPECT_EQ(MciDeviceCount(), 0);
}

}  // namespace
