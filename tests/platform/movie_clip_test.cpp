// Movie clips on the headless backend: movies made by the test writer play
// on the virtual clock into a child window (and the top-level image under
// it) or a full-screen popup, their sound reaches the mixer, they end once
// with their handler, and files that are not playable movies are refused
// at open without a crash.
#include <gtest/gtest.h>

#include "platform/audio/mixer.h"
#include "platform/host/headless.h"
#include "platform/kernel/clock.h"
#include "platform/media/movie_clip.h"
#include "platform/media/movie_decode.h"
#include "platform/pixels/surface.h"
#include "tests/files/game_folder.h"
#include "tests/support/movie_writer.h"

namespace {

int Ends = 0;
void CountEnd(MovieClip, void*) { Ends++; }

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class MovieClipTest : public GameFolderTest {
 protected:
  HWND main = 0;
  void SetUp() override {
    GameFolderTest::SetUp();
    HeadlessReset();
    Ends = 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "CLIPTEST";
    RegisterClass(&wc);
    main = CreateWindowEx(0, "CLIPTEST", "clip", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, 0, 0, 0, nullptr);
    ASSERT_NE(main, 0u);
  }
  void TearDown() override {
    ClipResetAll();
    AudioReset();
    GameFolderTest::TearDown();
  }
  void PutMovie(const std::string& name, const MovieSpec& spec) {
    ASSERT_TRUE(WriteMovie((game / name).string(), spec));
  }
  // Takes messages as a program's loop would, for `ms` of virtual time.
  void Run(DWORD ms) {
    DWORD end = timeGetTime() + ms;
    MSG m;
    while ((int32_t)(timeGetTime() - end) < 0) {
      while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      HeadlessAdvanceClock(5);
    }
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  static DWORD Pixel(HWND h, int x, int y) {
    DWORD rgb = 0xFFFFFFFF;
    GetScreenPixel(h, x, y, &rgb);
    return rgb;
  }
};

// Red for the first half second, blue for the second, in both containers.
TEST_F(MovieClipTest, PlaysToItsEndInAChildWindowOnTheVirtualClock) {
  for (bool mpeg : {false, true}) {
    SCOPED_TRACE(mpeg ? "mpeg" : "avi");
    MovieSpec spec;
    spec.mpeg = mpeg;
    spec.frames = 25;
    spec.colours = {0xFF0000, 0x0000FF};
    PutMovie("OP.MOV", spec);
    MovieClip c;
    ASSERT_EQ(ClipOpen("G:\\GAME\\OP.MOV", &c), ClipOk);
    int w = 0, h = 0;
    ASSERT_TRUE(ClipNativeSize(c, &w, &h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    ASSERT_TRUE(ClipSetParent(c, main));
    ClipSetEndHandler(c, CountEnd, nullptr);
    ASSERT_TRUE(ClipSetRect(c, 100, 50, 128, 96));
    Ends = 0;
    ASSERT_TRUE(ClipPlay(c));
    HWND child = ClipWindow(c);
    Run(200);
    EXPECT_TRUE(ColourNear(Pixel(child, 60, 40), 0xFF0000)) << std::hex << Pixel(child, 60, 40);
    // The top-level image under the child shows it too, the rest untouched.
    EXPECT_TRUE(ColourNear(Pixel(main, 100 + 60, 50 + 40), 0xFF0000));
    EXPECT_EQ(Pixel(main, 10, 10), 0u);
    Run(500);
    EXPECT_TRUE(ColourNear(Pixel(child, 60, 40), 0x0000FF)) << std::hex << Pixel(child, 60, 40);
    EXPECT_TRUE(ClipIsRunning(c));
    EXPECT_EQ(Ends, 0);
    Run(600);
    EXPECT_EQ(Ends, 1);
    EXPECT_FALSE(ClipIsRunning(c));
    // The last picture stays.
    EXPECT_TRUE(ColourNear(Pixel(child, 60, 40), 0x0000FF));
    Run(500);
    EXPECT_EQ(Ends, 1);
    ClipClose(c);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(ClipCount(), 0);
  }
}

TEST_F(MovieClipTest, RewindPlaysFromTheStartAgain) {
  MovieSpec spec;
  spec.frames = 10;
  spec.colours = {0x00FF00, 0xFFFFFF};
  PutMovie("A.AVI", spec);
  MovieClip c;
  ASSERT_EQ(ClipOpen("G:\\GAME\\A.AVI", &c), ClipOk);
  ClipSetParent(c, main);
  ClipSetEndHandler(c, CountEnd, nullptr);
  ClipPlay(c);
  Run(600);
  ASSERT_EQ(Ends, 1);
  EXPECT_TRUE(ColourNear(Pixel(ClipWindow(c), 5, 5), 0xFFFFFF));
  ASSERT_TRUE(ClipRewind(c));
  ASSERT_TRUE(ClipPlay(c));
  Run(60);
  EXPECT_TRUE(ColourNear(Pixel(ClipWindow(c), 5, 5), 0x00FF00));
  Run(600);
  EXPECT_EQ(Ends, 2);
}

// Full screen: a popup over the whole virtual screen, the picture fitted
// with black bars beside it (a 4:3 movie on a 16:10 screen).
TEST_F(MovieClipTest, FullScreenFitsThePictureIntoAScreenPopup) {
  HeadlessSetScreen(1280, 800);
  MovieSpec spec;
  spec.colours = {0xFFFF00};
  PutMovie("F.AVI", spec);
  MovieClip c;
  ASSERT_EQ(ClipOpen("G:\\GAME\\F.AVI", &c), ClipOk);
  ClipSetParent(c, main);
  ASSERT_TRUE(ClipSetFullScreen(c, true));
  ClipPlay(c);
  Run(100);
  HWND screen = 0;
  for (HWND h : {GetForegroundWindow(), WindowFromPoint(POINT{640, 400})})
    if (h && h != main) screen = h;
  ASSERT_NE(screen, 0u);
  RECT r;
  GetWindowRect(screen, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 1280);
  EXPECT_EQ(r.bottom, 800);
  EXPECT_TRUE(ColourNear(Pixel(screen, 640, 400), 0xFFFF00)) << std::hex << Pixel(screen, 640, 400);
  // 800 rows high means 1067 columns wide: bars of 106 on each side.
  EXPECT_EQ(Pixel(screen, 50, 400), 0u);
  EXPECT_TRUE(ColourNear(Pixel(screen, 120, 400), 0xFFFF00));
  // The main window keeps the activation, so keys still reach the engine.
  EXPECT_EQ(GetActiveWindow(), main);
  ClipClose(c);
  EXPECT_FALSE(IsWindow(screen));
}

TEST_F(MovieClipTest, SoundGoesIntoTheMixerWhileRunning) {
  ASSERT_EQ(AudioStart(), 1);
  AudioCaptureEnable(true);
  MovieSpec spec;
  spec.frames = 25;
  PutMovie("S.AVI", spec);
  MovieClip c;
  ASSERT_EQ(ClipOpen("G:\\GAME\\S.AVI", &c), ClipOk);
  ClipSetParent(c, main);
  ClipPlay(c);
  Run(500);
  std::vector<int16_t> out;
  AudioCaptureTake(&out);
  ASSERT_GT(out.size(), 2u * 44100 / 4);
  int peak = 0;
  for (int16_t s : out) peak = std::max(peak, std::abs((int)s));
  EXPECT_GT(peak, 4000);
  // Stopped: silence.
  ClipStop(c);
  Run(200);
  AudioCaptureTake(&out);
  peak = 0;
  for (int16_t s : out) peak = std::max(peak, std::abs((int)s));
  EXPECT_EQ(peak, 0);
}

// Whatever the file holds, open answers at once: not found, or not
// playable, never a crash or a hang.
TEST_F(MovieClipTest, FilesThatAreNotPlayableMoviesAreRefused) {
  MovieSpec spec;
  std::vector<uint8_t> avi = MovieBytes(spec);
  ASSERT_GT(avi.size(), 1000u);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"EMPTY.AVI", ""},
      {"TEXT.AVI", "this is not a movie\r\n"},
      {"HEAD.AVI", std::string((const char*)avi.data(), 300)},
      {"RIFF.AVI", std::string("RIFF\x10\0\0\0AVI LIST\xff\xff\xff\x7f", 20)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Put(k.name, k.bytes);
    MovieClip c = 99;
    EXPECT_EQ(ClipOpen((std::string("G:\\GAME\\") + k.name).c_str(), &c), ClipUnplayable);
    EXPECT_EQ(c, 0u);
  }
  MovieClip c;
  EXPECT_EQ(ClipOpen("G:\\GAME\\MISSING.AVI", &c), ClipNotFound);
  EXPECT_EQ(ClipCount(), 0);
}

// A movie cut short in its middle plays what it has and then ends.
TEST_F(MovieClipTest, ATruncatedMovieEndsAfterWhatItHas) {
  MovieSpec spec;
  spec.frames = 50;
  std::vector<uint8_t> avi = MovieBytes(spec);
  Put("CUT.AVI", std::string((const char*)avi.data(), avi.size() / 2));
  MovieClip c;
  ASSERT_EQ(ClipOpen("G:\\GAME\\CUT.AVI", &c), ClipOk);
  ClipSetParent(c, main);
  ClipSetEndHandler(c, CountEnd, nullptr);
  ClipPlay(c);
  Run(3000);
  EXPECT_EQ(Ends, 1);
}

}  // namespace
