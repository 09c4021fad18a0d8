// The MCI movie player on the headless engine: the file lookup, the
// device's window and placement for each mode, repeats through the end
// notice on the main window, and files it cannot play.
#include "tests/sound/movie_fixture.h"

#include <filesystem>

#include "files/file_access.h"
#include "sound/mci_movie.h"

namespace {

class MciMovieTest : public MovieWorld {
 protected:
  void SetUp() override {
    MovieWorld::SetUp();
    MovieReset();
  }
  void TearDown() override {
    MovieShutdown();
    MovieWorld::TearDown();
  }
  static int32_t Play(const char* name, int32_t mode = 0, int32_t repeat = 1, int32_t w = 0, int32_t h = 0,
                      int32_t mpeg = 0, int32_t x = 0, int32_t y = 0) {
    return MoviePlay(name, 0, MainWindowRecord, x, y, w, h, mpeg, mode, repeat);
  }
  // The movie device's window: the main window's only child.
  HWND MovieWindow() { return GetWindow(main, GW_CHILD); }
};

// A bare name: install folder, program folder, then as it stands; a
// folder of the same name does not count; a name with a folder only as
// it stands.
TEST_F(MciMovieTest, TheLookupTriesTheFoldersInOrder) {
  std::filesystem::create_directories(game / "inst");
  std::filesystem::create_directories(game / "prog");
  std::filesystem::create_directories(game / "movie");
  strcpy(InstallDir, "G:\\GAME\\inst\\");
  strcpy(ProgramDir, "G:\\GAME\\prog\\");
  PutMovie("inst/A.AVI", 5);
  PutMovie("prog/A.AVI", 5);
  PutMovie("prog/B.AVI", 5);
  PutMovie("C.AVI", 5);
  PutMovie("movie/D.AVI", 5);
  std::filesystem::create_directories(game / "inst" / "E.AVI");
  PutMovie("prog/E.AVI", 5);
  struct Case {
    const char* name;
    const char* found;  // null: not found
  } cases[] = {
      {"A.AVI", "G:\\GAME\\inst\\A.AVI"},  {"B.AVI", "G:\\GAME\\prog\\B.AVI"},
      {"C.AVI", "C.AVI"},            {"movie\\D.AVI", "movie\\D.AVI"},
      {"D.AVI", nullptr},            {"E.AVI", "G:\\GAME\\prog\\E.AVI"},
      {"inst\\B.AVI", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char path[MediaPathSize];
    EXPECT_EQ(LookUpMediaFile(c.name, path), c.found ? 1 : 0);
    if (c.found) EXPECT_STREQ(path, c.found);
    if (!c.found) EXPECT_EQ(Play(c.name), -1);
  }
  // An unset folder is passed over.
  InstallDir[0] = '\0';
  char path[MediaPathSize];
  EXPECT_EQ(LookUpMediaFile("A.AVI", path), 1);
  EXPECT_STREQ(path, "G:\\GAME\\prog\\A.AVI");
}

TEST_F(MciMovieTest, PlaysToItsEndThroughTheNotice) {
  PutMovie("OP.AVI", 10, {0x00FF00});
  PutMovie("OP.MPG", 10, {0x00FF00}, true);
  for (int mpeg : {0, 1}) {
    SCOPED_TRACE(mpeg);
    ASSERT_EQ(Play(mpeg ? "OP.MPG" : "OP.AVI", 0, 1, 160, 120, mpeg, 100, 50), 0);
    EXPECT_EQ(MovieIsPlaying(), 1);
    EXPECT_NE(MciMovie.device, 0u);
    Run(100);
    EXPECT_TRUE(ColourNear(Pixel(main, 180, 110), 0x00FF00)) << std::hex << Pixel(main, 180, 110);
    DWORD took = RunUntil([] { return MovieIsPlaying() == 0; }, 3000);
    EXPECT_GE(took, 250u);
    EXPECT_LE(took, 600u);
    EXPECT_EQ(MciMovie.device, 0u);
    EXPECT_EQ(MciDeviceCount(), 0);
    EXPECT_EQ(ClipCount(), 0);
  }
}

TEST_F(MciMovieTest, RepeatsReopenTheDeviceUntilTheCountRunsOut) {
  PutMovie("R.AVI", 10);
  struct Case {
    int repeat;
    DWORD atLeast, atMost;
  } cases[] = {{1, 300, 600}, {2, 700, 1100}, {3, 1100, 1600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repeat);
    ASSERT_EQ(Play("R.AVI", 0, c.repeat), 0);
    MCIDEVICEID first = MciMovie.device;
    Run(450);
    if (c.repeat > 1) EXPECT_NE(MciMovie.device, first);  // a fresh device
    DWORD took = 450 + RunUntil([] { return MovieIsPlaying() == 0; }, 5000);
    EXPECT_GE(took, c.atLeast);
    EXPECT_LE(took, c.atMost);
  }
  ASSERT_EQ(Play("R.AVI", 0, 0), 0);
  Run(2500);
  EXPECT_EQ(MovieIsPlaying(), 1);
  MovieClose();
  EXPECT_EQ(MovieIsPlaying(), 0);
  EXPECT_EQ(MciDeviceCount(), 0);
}

TEST_F(MciMovieTest, TheModeAndTheSizePlaceTheMovie) {
  PutMovie("P.AVI", 50);
  // Mode 0, no size: the device's own size at the window's top-left.
  ASSERT_EQ(Play("P.AVI", 0, 1), 0);
  HWND w = MovieWindow();
  ASSERT_NE(w, 0u);
  RECT r;
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 64);
  EXPECT_EQ(r.bottom, 48);
  EXPECT_TRUE(IsWindowVisible(w));
  // Mode 2 (neither flag): the same window.
  ASSERT_EQ(Play("P.AVI", 2, 1, 200, 150, 0, 10, 20), 0);
  w = MovieWindow();
  GetWindowRect(w, &r);
  POINT o{0, 0};
  ClientToScreen(main, &o);
  EXPECT_EQ(r.left - o.x, 10);
  EXPECT_EQ(r.top - o.y, 20);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_TRUE(IsWindowVisible(w));
  // Mode 1: full screen.
  ASSERT_EQ(Play("P.AVI", 1, 1), 0);
  Run(100);
  EXPECT_FALSE(IsWindowVisible(MovieWindow()));
  HWND top = WindowFromPoint(POINT{1000, 700});
  ASSERT_NE(top, main);
  EXPECT_TRUE(ColourNear(Pixel(top, 500, 380), 0xFF0000));
  MovieClose();
  EXPECT_FALSE(IsWindow(top));
}

// Test mode opens and closes the device at once; files that cannot be
// played give the device's error code and no movie.
TEST_F(MciMovieTest, TestModeAndFilesItCannotPlay) {
  PutMovie("T.AVI", 5);
  Put("BAD.AVI", "no movie here");
  EXPECT_EQ(MoviePlay("T.AVI", 1, MainWindowRecord, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(MovieIsPlaying(), 0);
  EXPECT_EQ(MciDeviceCount(), 0);
  EXPECT_EQ(MoviePlay("BAD.AVI", 1, MainWindowRecord, 0, 0, 0, 0, 0, 0, 0), (int32_t)MCIERR_INVALID_FILE);
  EXPECT_EQ(Play("BAD.AVI"), (int32_t)MCIERR_INVALID_FILE);
  EXPECT_EQ(MovieIsPlaying(), 0);
  EXPECT_EQ(MciDeviceCount(), 0);
  // A window number outside the table: no parent window.
  EXPECT_EQ(MoviePlay("T.AVI", 0, 9999, 0, 0, 0, 0, 0, 0, 1), (int32_t)MCIERR_NO_WINDOW);
  EXPECT_EQ(MciDeviceCount(), 0);
}

// Notices of other devices, of other kinds, and superseded ones are left
// alone; a failure notice ends the movie without a repeat.
TEST_F(MciMovieTest, OnlyTheMoviesOwnEndNoticesCount) {
  PutMovie("N.AVI", 100);
  ASSERT_EQ(Play("N.AVI", 0, 0), 0);
  MCIDEVICEID id = MciMovie.device;
  MovieOnNotify(MCI_NOTIFY_SUCCESSFUL, id + 1);
  MovieOnNotify(MCI_NOTIFY_SUPERSEDED, id);
  EXPECT_EQ(MciMovie.device, id);
  EXPECT_EQ(MovieIsPlaying(), 1);
  MovieOnNotify(MCI_NOTIFY_ABORTED, id);  // a repeat: a fresh device
  EXPECT_NE(MciMovie.device, id);
  EXPECT_EQ(MovieIsPlaying(), 1);
  MovieOnNotify(MCI_NOTIFY_FAILURE, MciMovie.device);
  EXPECT_EQ(MovieIsPlaying(), 0);
  EXPECT_EQ(MciDeviceCount(), 0);
}

}  // namespace
