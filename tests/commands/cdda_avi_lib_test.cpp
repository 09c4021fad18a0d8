// The cdda/avi lib driven by scripts on the windowed headless engine:
// the filter-graph rows with their waits (a key ends only the skippable
// one), the error-text row bounded by the string array, and the drive
// dialog's answers.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/string_access.h"
#include "platform/media/cd_drive.h"
#include "platform/media/mci.h"
#include "sound/cd_audio.h"
#include "tests/support/cd_image_writer.h"
#include "platform/windows/input.h"
#include "sound/mci_movie.h"
#include "tests/sound/movie_fixture.h"
#include "tests/support/temp_folder.h"

using namespace sb;

namespace {

constexpr uint16_t Lib = 228;

class CddaAviLibTest : public MovieWorld {
 protected:
  // Runs `s`, then var 99 := 1 and a loop; true when the script got there
  // within `ms`. `*took` is the virtual time that took.
  bool RunScript(Script& s, DWORD ms, DWORD* took = nullptr) {
    s.Op(0x200).Ref(99).Value(1);
    s.Label("idle");
    s.Op(0x21A).LabelRef("idle");
    SetVar(99, 0);
    RunText(s.Build());
    DWORD t = RunUntil([] { return GetVar(99) == 1; }, ms);
    if (took) *took = t;
    return GetVar(99) == 1;
  }
  static void Play(Script& s, uint32_t result, const char* name, int count, int full = 0) {
    s.Op(Lib).Byte(16).Ref(result).Str(name).Value(MainWindowRecord).Value(0).Value(0).Value(0).Value(0).Value(full).Value(count);
  }
};

TEST_F(CddaAviLibTest, ReadinessFollowsInitAndShutdown) {
  Script s;
  s.Op(Lib).Byte(15).Ref(10);  // not ready yet
  s.Op(Lib).Byte(14).Ref(11);  // made ready: 0
  s.Op(Lib).Byte(14).Ref(12);  // already: 1
  s.Op(Lib).Byte(15).Ref(13);
  s.Op(Lib).Byte(13);
  s.Op(Lib).Byte(15).Ref(14);
  ASSERT_TRUE(RunScript(s, 1000));
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(11), 0);
  EXPECT_EQ(GetVar(12), 1);
  EXPECT_EQ(GetVar(13), 1);
  EXPECT_EQ(GetVar(14), 0);
}

TEST_F(CddaAviLibTest, PlayResultsAndTheWaitUntilTheEnd) {
  PutMovie("OP.AVI", 20);
  Put("BAD.AVI", "not a movie");
  Script s;
  Play(s, 10, "NONE.AVI", 1);
  Play(s, 11, "BAD.AVI", 1);
  Play(s, 12, "OP.AVI", 1);
  s.Op(Lib).Byte(19).Ref(13);
  s.Op(Lib).Byte(18);  // waits for the end
  s.Op(Lib).Byte(19).Ref(14);
  DWORD took = 0;
  ASSERT_TRUE(RunScript(s, 5000, &took));
  EXPECT_EQ(GetVar(10), -1);
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(GetVar(12), 0);
  EXPECT_EQ(GetVar(13), 1);
  EXPECT_EQ(GetVar(14), 0);
  EXPECT_GE(took, 700u);
  EXPECT_LE(took, 1300u);
}

// Return during the movie: the skippable wait ends there, the plain one
// waits for the end; the skip leaves the movie to the script to stop.
TEST_F(CddaAviLibTest, AKeyEndsOnlyTheSkippableWait) {
  PutMovie("OP.AVI", 50);  // 2 s
  for (uint8_t row : {20, 18}) {
    SCOPED_TRACE(row);
    Script s;
    Play(s, 10, "OP.AVI", 1);
    s.Op(Lib).Byte(row);
    s.Op(Lib).Byte(19).Ref(11);
    s.Op(Lib).Byte(17);
    DWORD now = timeGetTime();
    HeadlessScheduleKey(now + 300, VK_RETURN, TRUE);
    HeadlessScheduleKey(now + 350, VK_RETURN, FALSE);
    DWORD took = 0;
    ASSERT_TRUE(RunScript(s, 6000, &took));
    EXPECT_EQ(GetVar(10), 0);
    if (row == 20) {
      EXPECT_LT(took, 800u);
      EXPECT_EQ(GetVar(11), 1);  // still playing when the wait ended
    } else {
      EXPECT_GE(took, 1800u);
      EXPECT_EQ(GetVar(11), 0);
    }
    EXPECT_EQ(DShowIsPlaying(), 0);
  }
}

// The MCI rows: a test open, a play with its wait until the end notice,
// a close, and a failed play whose code the error-text row turns into the
// device layer's text.
TEST_F(CddaAviLibTest, MciMoviePlayWaitAndErrorText) {
  MovieReset();
  PutMovie("OP.MPG", 20, {0xFF0000}, true);
  Put("BAD.MPG", "not a movie");
  Script s;
  s.Op(Lib).Byte(4).Ref(10).Str("OP.MPG").Value(MainWindowRecord).Value(1);
  s.Op(Lib).Byte(3).Ref(11).Str("BAD.MPG").Value(MainWindowRecord).Value(0).Value(0).Value(0).Value(0).Value(1)
      .Value(0).Value(1);
  s.Op(Lib).Byte(8).Value(3).Value(0).Value(200).Value(Var(11));
  s.Op(Lib).Byte(3).Ref(12).Str("OP.MPG").Value(MainWindowRecord).Value(10).Value(10).Value(100).Value(80)
      .Value(1).Value(0).Value(1);
  s.Op(Lib).Byte(7).Ref(13);
  s.Op(Lib).Byte(6);
  s.Op(Lib).Byte(7).Ref(14);
  s.Op(Lib).Byte(3).Ref(15).Str("OP.MPG").Value(MainWindowRecord).Value(0).Value(0).Value(0).Value(0).Value(1)
      .Value(0).Value(0);
  s.Op(Lib).Byte(5);
  s.Op(Lib).Byte(7).Ref(16);
  DWORD took = 0;
  ASSERT_TRUE(RunScript(s, 5000, &took));
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(11), (int32_t)MCIERR_INVALID_FILE);
  char text[200];
  mciGetErrorString(MCIERR_INVALID_FILE, text, sizeof text);
  EXPECT_STREQ(StringVarText(3, 0), text);
  EXPECT_EQ(GetVar(12), 0);
  EXPECT_EQ(GetVar(13), 1);
  EXPECT_EQ(GetVar(14), 0);
  EXPECT_GE(took, 700u);
  EXPECT_LE(took, 1300u);
  EXPECT_EQ(GetVar(15), 0);
  EXPECT_EQ(GetVar(16), 0);
  EXPECT_EQ(MciDeviceCount(), 0);
  MovieShutdown();
}

TEST_F(CddaAviLibTest, ErrorTextsStayInsideTheStringArray) {
  struct Case {
    int32_t n, k, size, code;
    bool written;
  } cases[] = {
      {5, 0, 200, 275, true},      // a known code
      {6, 10, 200, 99999, true},   // an unknown one: the general text
      {7, 0, 0, 275, false},       // no room
      {8, 0, -5, 275, false},
      {2000, 0, 100, 275, false},  // no such string
      {-1, 0, 100, 275, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Script s;
    s.Op(Lib).Byte(8).Value(c.n).Value(c.k).Value(c.size).Value(c.code);
    ASSERT_TRUE(RunScript(s, 1000));
    if (c.n >= 0 && c.n < StringVarCount) {
      EXPECT_EQ(StringVarText(c.n, c.k)[0] != 0, c.written);
    }
  }
  // A size smaller than the text cuts it on a character boundary.
  Script s;
  s.Op(Lib).Byte(8).Value(9).Value(0).Value(6).Value(275);
  ASSERT_TRUE(RunScript(s, 1000));
  EXPECT_LE(strlen(StringVarText(9, 0)), 5u);
  EXPECT_GT(strlen(StringVarText(9, 0)), 0u);
}

// The CD rows on a drive without a disc, then with an image of three
// tracks: the read's error turns into the device's text; the table, the
// tracks (outside ones zero), the drive choice and the search.
TEST_F(CddaAviLibTest, CdTableTracksAndDrive) {
  CdPlayerReset();
  TempFolder folder("tarvi-cdrows");
  ASSERT_FALSE(folder.path.empty());
  std::string dir = folder.str();
  ASSERT_TRUE(CdDriveSetSource("/dev/null"));
  Script s;
  s.Op(Lib).Byte(0).Ref(10);
  s.Op(Lib).Byte(8).Value(3).Value(0).Value(200).Value(Var(10));
  s.Op(Lib).Byte(1).Ref(11);
  ASSERT_TRUE(RunScript(s, 1000));
  EXPECT_EQ(GetVar(10), (int32_t)MCIERR_DEVICE_NOT_READY);
  char text[200];
  mciGetErrorString(MCIERR_DEVICE_NOT_READY, text, sizeof text);
  EXPECT_STREQ(StringVarText(3, 0), text);
  EXPECT_EQ(GetVar(11), 0);

  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "disc", {{75, true}, {150, true}, {75, true}}).c_str()));
  Script t;
  t.Op(Lib).Byte(0).Ref(10);
  t.Op(Lib).Byte(1).Ref(11);
  t.Op(Lib).Byte(2).Ref(12).Ref(13).Value(2);
  t.Op(Lib).Byte(2).Ref(14).Ref(15).Value(4);  // no such track
  t.Op(Lib).Byte(11).Value(5);
  t.Op(Lib).Byte(10).Ref(16);
  t.Op(Lib).Byte(12).Ref(17);
  t.Op(Lib).Byte(11).Value(-1);
  t.Op(Lib).Byte(10).Ref(18);
  SetVar(14, 7);
  SetVar(15, 7);
  ASSERT_TRUE(RunScript(t, 1000));
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(11), 3);
  EXPECT_EQ((DWORD)GetVar(12), MciMakeMsf(0, 3, 0));
  EXPECT_EQ((DWORD)GetVar(13), MciMakeMsf(0, 2, 0));
  EXPECT_EQ(GetVar(14), 0);
  EXPECT_EQ(GetVar(15), 0);
  EXPECT_EQ(GetVar(16), 5);
  EXPECT_EQ(GetVar(17), 3);  // D:
  EXPECT_EQ(GetVar(18), -1);
  CdPlayerReset();
  CdDriveSetSource(nullptr);
  std::filesystem::remove_all(dir);
}

// A movie shown in a rectangle of the main window, then closed (MCI) or
// stopped (filter graph) in the middle: the rectangle shows the window's
// own picture again, not the movie's last one.
TEST_F(CddaAviLibTest, TheWindowShowsItsOwnPictureAfterTheMovieCloses) {
  MovieReset();
  PutMovie("OP.AVI", 50, {0x00FF00});  // 2 s
  for (bool mci : {true, false}) {
    SCOPED_TRACE(mci ? "MCI" : "filter graph");
    Script s;
    if (mci)
      s.Op(Lib).Byte(3).Ref(10).Str("OP.AVI").Value(MainWindowRecord).Value(100).Value(50).Value(160).Value(120)
          .Value(0).Value(0).Value(1);
    else
      s.Op(Lib).Byte(16).Ref(10).Str("OP.AVI").Value(MainWindowRecord).Value(100).Value(50).Value(160).Value(120)
          .Value(0).Value(1);
    ASSERT_TRUE(RunScript(s, 1000));
    ASSERT_EQ(GetVar(10), 0);
    RunUntil([&] { return ColourNear(Pixel(main, 180, 110), 0x00FF00); }, 1000);
    ASSERT_TRUE(ColourNear(Pixel(main, 180, 110), 0x00FF00)) << std::hex << Pixel(main, 180, 110);
    DWORD own = Pixel(main, 20, 20);
    ASSERT_FALSE(ColourNear(own, 0x00FF00));
    Script close;
    close.Op(Lib).Byte(mci ? 5 : 17);
    ASSERT_TRUE(RunScript(close, 1000));
    Run(100);
    for (POINT p : {POINT{180, 110}, POINT{101, 51}, POINT{258, 168}})
      EXPECT_EQ(Pixel(main, p.x, p.y), own) << p.x << "," << p.y << std::hex << " " << Pixel(main, p.x, p.y);
  }
  MovieShutdown();
}

// Reading the table, choosing the drive or searching for one while the CD
// plays closes the playing device: the play ends there, and the wait for
// it returns with the status 0, whether the play was to repeat or not.
TEST_F(CddaAviLibTest, TableReadOrDriveChangeDuringAPlayEndsItsWait) {
  constexpr uint16_t OpCddaPlay = 86, OpCddaWait = 88, OpCddaStatus = 89;
  TempFolder folder("tarvi-cdstop");
  ASSERT_FALSE(folder.path.empty());
  std::string dir = folder.str();
  // Track 1 lasts ten seconds: a wait that returns within three did not
  // wait for the end.
  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "disc", {{750, true}, {75, true}}).c_str()));
  struct Case {
    const char* what;
    uint8_t row;
    int32_t repeat;
  } cases[] = {
      {"table", 0, 1}, {"table", 0, 0}, {"set drive", 11, 1},
      {"set drive", 11, 0}, {"find drive", 12, 1}, {"find drive", 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " repeat " + std::to_string(c.repeat));
    CdPlayerReset();
    Script s;
    s.Op(OpCddaPlay).Ref(10).Value(1).Value(0).Value(0).Value(0).Value(2).Value(0).Value(0).Value(0).Value(c.repeat);
    s.Op(OpCddaStatus).Ref(11);
    s.Op(Lib).Byte(c.row);
    if (c.row == 11)
      s.Value(3);  // D:, the drive it plays on
    else
      s.Ref(12);
    s.Op(OpCddaWait);
    s.Op(OpCddaStatus).Ref(13);
    SetVar(13, 7);
    DWORD took = 0;
    ASSERT_TRUE(RunScript(s, 3000, &took));
    EXPECT_EQ(GetVar(10), 0);
    EXPECT_EQ(GetVar(11), 1);
    EXPECT_EQ(GetVar(13), 0);
    EXPECT_EQ(CdIsPlaying(), 0);
    EXPECT_LT(took, 3000u);
  }
  CdPlayerReset();
  CdDriveSetSource(nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(CddaAviLibTest, TheDriveDialogSetsTheDriveOnlyAfterOk) {
  struct Case {
    std::vector<std::string> actions;
    int32_t result, drive;
  } cases[] = {
      {{"114 press 2"}, 0, 77},                      // cancelled: untouched
      {{"114 press 1"}, 1, 2},                       // the start drive, C:
      // The dialog's list is created disabled: a choice on it is refused
      // and OK gives the start drive.
      {{"114 select 1018 5", "114 press 1"}, 1, 2},
      {{"114 select 1018 0", "114 press 1"}, 1, 2},
  };
  for (const Case& c : cases) {
    DialogClearAnswers();
    for (const std::string& a : c.actions) DialogQueueAction(a);
    SetVar(10, 55);
    SetVar(11, 77);
    Script s;
    s.Op(Lib).Byte(9).Ref(10).Ref(11).Value(2);
    ASSERT_TRUE(RunScript(s, 3000));
    EXPECT_EQ(GetVar(10), c.result);
    EXPECT_EQ(GetVar(11), c.drive);
  }
}

}  // namespace
