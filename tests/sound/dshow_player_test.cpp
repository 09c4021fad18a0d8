// The filter-graph movie player on the headless engine: plays in the main
// window, in a rectangle or over the screen, repeats while its count
// lasts, ends through the graph event on the main window, and fails
// without a trace for files it cannot play.
#include "tests/sound/movie_fixture.h"

#include "builds/build.h"
#include "files/com_init.h"
#include "graphics/display.h"

namespace {

class DShowTest : public MovieWorld {};

// Ten pictures: 0.4 s a play.
TEST_F(DShowTest, PlaysInARectangleOfTheWindowToItsEnd) {
  PutMovie("OP.AVI", 10, {0x00FF00});
  ASSERT_EQ(DShowPlay("OP.AVI", MainWindowRecord, 200, 100, 160, 120, 0, 1), 0);
  EXPECT_EQ(DShowIsPlaying(), 1);
  EXPECT_EQ(DShowState(), -1);
  HWND video = GraphVideoWindow(DShowPlayer.graph);
  ASSERT_NE(video, 0u);
  EXPECT_EQ(GetParent(video), main);
  Run(100);
  EXPECT_TRUE(ColourNear(Pixel(main, 280, 160), 0x00FF00)) << std::hex << Pixel(main, 280, 160);
  EXPECT_FALSE(ColourNear(Pixel(main, 150, 160), 0x00FF00));
  DWORD took = RunUntil([] { return DShowIsPlaying() == 0; }, 3000);
  EXPECT_EQ(DShowIsPlaying(), 0);
  EXPECT_GE(took, 250u);
  EXPECT_LE(took, 600u);
  // Stopped and released: no graph, no video window, the quit flag marked.
  EXPECT_EQ(GraphCount(), 0);
  EXPECT_FALSE(IsWindow(video));
  EXPECT_EQ(QuitFlag, 2);
  EXPECT_EQ(DShowPlayer.playCount, 1);
  // The player stays ready for the next play.
  EXPECT_EQ(DShowState(), -1);
}

TEST_F(DShowTest, ThePlayCountRepeatsTheMovie) {
  PutMovie("R.AVI", 10);
  struct Case {
    int count;
    DWORD atLeast, atMost;  // when the player stops
  } cases[] = {{1, 300, 600}, {2, 700, 1000}, {3, 1100, 1400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ASSERT_EQ(DShowPlay("R.AVI", MainWindowRecord, 0, 0, 0, 0, 0, c.count), 0);
    DWORD took = RunUntil([] { return DShowIsPlaying() == 0; }, 5000);
    EXPECT_GE(took, c.atLeast);
    EXPECT_LE(took, c.atMost);
  }
  // 0 plays until stopped.
  ASSERT_EQ(DShowPlay("R.AVI", MainWindowRecord, 0, 0, 0, 0, 0, 0), 0);
  Run(2500);
  EXPECT_EQ(DShowIsPlaying(), 1);
  DShowStop();
  EXPECT_EQ(DShowIsPlaying(), 0);
  EXPECT_EQ(GraphCount(), 0);
}

TEST_F(DShowTest, PlacementFollowsTheFullScreenValueAndTheSize) {
  PutMovie("P.AVI", 25);
  // No size: the movie's own at the window's top-left.
  ASSERT_EQ(DShowPlay("P.AVI", MainWindowRecord, 50, 50, 0, 10, 0, 1), 0);
  RECT r;
  GetWindowRect(GraphVideoWindow(DShowPlayer.graph), &r);
  POINT o{0, 0};
  ClientToScreen(main, &o);
  EXPECT_EQ(r.left - o.x, 0);
  EXPECT_EQ(r.right - r.left, 64);
  EXPECT_EQ(r.bottom - r.top, 48);
  // Full screen in a window: a popup over the whole screen, the child hidden.
  ASSERT_EQ(DShowPlay("P.AVI", MainWindowRecord, 0, 0, 0, 0, 1, 1), 0);
  EXPECT_FALSE(IsWindowVisible(GraphVideoWindow(DShowPlayer.graph)));
  Run(100);
  HWND top = WindowFromPoint(POINT{500, 380});
  ASSERT_NE(top, main);
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_TRUE(ColourNear(Pixel(top, 500, 380), 0xFF0000));
  DShowStop();
  EXPECT_FALSE(IsWindow(top));
  // In the engine's full-screen display mode the child covers the screen.
  FullScreenFlag = 1;
  ASSERT_EQ(DShowPlay("P.AVI", MainWindowRecord, 0, 0, 0, 0, 1, 1), 0);
  GetWindowRect(GraphVideoWindow(DShowPlayer.graph), &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
  FullScreenFlag = 0;
}

// A missing file gives -1 before the player starts; a file that is no
// playable movie gives 1 and leaves the player shut down.
TEST_F(DShowTest, FilesItCannotPlayFailWithoutAMovie) {
  Put("BAD.AVI", "RIFF....AVI junk that is no movie");
  EXPECT_EQ(DShowPlay("NONE.AVI", MainWindowRecord, 0, 0, 0, 0, 0, 1), -1);
  EXPECT_EQ(DShowState(), 0);
  EXPECT_EQ(DShowPlay("BAD.AVI", MainWindowRecord, 0, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(DShowIsPlaying(), 0);
  EXPECT_EQ(DShowState(), 0);
  EXPECT_EQ(ComInitCount(), 0);
  EXPECT_EQ(GraphCount(), 0);
  EXPECT_EQ(ClipCount(), 0);
  // A window number from outside the table fails the same way.
  PutMovie("OK.AVI", 5);
  EXPECT_EQ(DShowPlay("OK.AVI", 5000, 0, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(DShowPlay("OK.AVI", -1, 0, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(GraphCount(), 0);
}

// A second play while one runs ends the first: one graph at a time.
TEST_F(DShowTest, APlayOverAPlayingMovieReplacesIt) {
  PutMovie("A.AVI", 50, {0xFF0000});
  PutMovie("B.AVI", 50, {0x0000FF});
  ASSERT_EQ(DShowPlay("A.AVI", MainWindowRecord, 0, 0, 100, 100, 0, 0), 0);
  Run(100);
  ASSERT_EQ(DShowPlay("B.AVI", MainWindowRecord, 0, 0, 100, 100, 0, 1), 0);
  EXPECT_EQ(GraphCount(), 1);
  EXPECT_EQ(ClipCount(), 1);
  Run(100);
  EXPECT_TRUE(ColourNear(Pixel(main, 50, 50), 0x0000FF));
}

TEST_F(DShowTest, StopWhileIdleStillMarksTheQuitFlag) {
  DShowPlayer.playCount = 5;
  DShowStop();
  EXPECT_EQ(QuitFlag, 2);
  EXPECT_EQ(DShowPlayer.playCount, 1);
  EXPECT_EQ(DShowState(), 0);
}

TEST_F(DShowTest, TheUninstallerHasNoPlayer) {
  CurrentBuild = &PeldrinBuild;
  PutMovie("U.AVI", 5);
  EXPECT_EQ(DShowInit(), -1);
  EXPECT_EQ(DShowPlay("U.AVI", MainWindowRecord, 0, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(DShowPlay("NONE.AVI", MainWindowRecord, 0, 0, 0, 0, 0, 1), -1);
  EXPECT_EQ(GraphCount(), 0);
  DShowStop();
  EXPECT_EQ(QuitFlag, 0);
}

}  // namespace
