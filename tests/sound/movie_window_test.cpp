// A movie in real windows on a virtual X display: a child program plays a
// one-colour movie in a rectangle of its window on the host clock, the
// screen shows the colour there; told to, it plays on over the whole
// screen, and the screen's middle shows the colour; told to finish, it
// lets the movie play to its end and exits. Skipped without Xvfb or
// ImageMagick.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/host/backend.h"
#include "platform/host/display_module.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/path.h"
#include "platform/media/movie_clip.h"
#include "platform/windows/window.h"
#include "tests/support/movie_writer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/xvfb.h"

namespace {

constexpr int StepMs = 20000;
constexpr uint32_t Colour = 0xE0C020;

bool Finish = false, Ended = false;

void OnEnd(MovieClip c, void*) {
  if (Finish) {
    Ended = true;
    return;
  }
  // Plays on until the test has seen what it needs.
  ClipRewind(c);
  ClipPlay(c);
}

// Reads one command byte when one is there: 'f' full screen, 'e' finish.
char Command(int fd) {
  pollfd p{fd, POLLIN, 0};
  char c = 0;
  if (poll(&p, 1, 0) == 1 && read(fd, &c, 1) != 1) c = 0;
  return c;
}

[[noreturn]] void Child(const std::string& display, const std::string& folder, int commands) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!RealDisplayStart()) _exit(3);
  SetGameFolder(folder.c_str());
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "MOVIEWINDOWTEST";
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(0, "MOVIEWINDOWTEST", "movie test", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, 0, 0,
                             0, nullptr);
  MovieClip clip;
  if (!hwnd || ClipOpen("G:\\GAME\\OP.AVI", &clip) != ClipOk) _exit(4);
  ClipSetParent(clip, hwnd);
  ClipSetRect(clip, 40, 30, 320, 240);
  ClipSetEndHandler(clip, OnEnd, nullptr);
  ClipPlay(clip);
  DWORD start = timeGetTime();
  while (!Ended) {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    char c = Command(commands);
    if (c == 'f') ClipSetFullScreen(clip, true);
    if (c == 'e') Finish = true;
    if (timeGetTime() - start > 120000) _exit(5);
    usleep(5000);
  }
  ClipClose(clip);
  _exit(0);
}

bool WaitForColour(xt::Display* d, int x, int y, xt::Screenshot* shot) {
  std::string why;
  for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(100 * 1000))
    if (xt::Capture(d, shot, &why) && ColourNear(shot->At(x, y), Colour)) return true;
  return false;
}

// The same at (dx, dy) inside `window`, whose place is read again on every
// look: a window just found may still be on its way to where it was put.
bool WaitForColourIn(xt::Display* d, unsigned long window, int dx, int dy, xt::Screenshot* shot, int* x, int* y) {
  std::string why;
  int w = 0, h = 0;
  for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(100 * 1000))
    if (xt::WindowRect(d, window, x, y, &w, &h) && xt::Capture(d, shot, &why) &&
        ColourNear(shot->At(*x + dx, *y + dy), Colour))
      return true;
  return false;
}

TEST(MovieWindow, PlaysInAWindowThenFullScreenToItsEnd) {
  if (!xt::HaveProgram("Xvfb") || !xt::HaveProgram("import")) GTEST_SKIP() << "Xvfb or ImageMagick missing";
  xt::Watchdog(180);
  TempFolder movieFolder("tarvi-moviewin");
  ASSERT_FALSE(movieFolder.path.empty());
  std::filesystem::path folder = movieFolder.path;
  MovieSpec spec;
  spec.width = 160;
  spec.height = 120;
  spec.frames = 50;
  spec.colours = {Colour};
  ASSERT_TRUE(WriteMovie((folder / "OP.AVI").string(), spec));
  xt::Display display;
  std::string why;
  if (!xt::Start(&display, &why)) GTEST_SKIP() << why;
  int commands[2];
  ASSERT_EQ(pipe(commands), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) Child(display.name, folder.string(), commands[0]);
  xt::Watch(child);
  unsigned long window = xt::FindWindow(&display, "movie test", StepMs);
  EXPECT_NE(window, 0u);
  int x = 0, y = 0, w = 0, h = 0;
  xt::Screenshot shot;
  if (window && xt::WindowRect(&display, window, &x, &y, &w, &h)) {
    // The rectangle shows the movie, the rest of the window does not.
    EXPECT_TRUE(WaitForColourIn(&display, window, 40 + 160, 30 + 120, &shot, &x, &y))
        << std::hex << shot.At(x + 200, y + 150);
    EXPECT_FALSE(ColourNear(shot.At(x + 10, y + 10), Colour));
    EXPECT_EQ(write(commands[1], "f", 1), 1);
    // Over the whole screen: the middle of the screen and a point far
    // outside the window.
    EXPECT_TRUE(WaitForColour(&display, shot.width / 2, shot.height / 2, &shot))
        << std::hex << shot.At(shot.width / 2, shot.height / 2) << " " << std::dec << shot.width << "x" << shot.height;
    EXPECT_TRUE(ColourNear(shot.At(shot.width / 2, shot.height / 2 + 200), Colour))
        << std::hex << shot.At(shot.width / 2, shot.height / 2 + 200);
  }
  EXPECT_EQ(write(commands[1], "e", 1), 1);
  int status = -1;
  for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(50 * 1000))
    if (waitpid(child, &status, WNOHANG) == child) break;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  if (!WIFEXITED(status)) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  close(commands[0]);
  close(commands[1]);
  xt::Stop(&display);
  xt::Watchdog(0);
}

}  // namespace
