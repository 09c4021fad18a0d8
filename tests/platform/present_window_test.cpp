// Drawing reaches a real window at once, also while the program runs a long
// operation without taking messages (an installer's synchronous copy
// drawing its meter): a child program on a virtual X display draws red and
// takes its messages until the red is on the screen, then draws green and
// takes no message again; the screen must show the green. A window shown
// by a program that draws but never takes a message is on the screen all
// the same. Skipped without Xvfb or ImageMagick.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/backend.h"
#include "platform/host/display_module.h"
#include "platform/kernel/clock.h"
#include "platform/pixels/surface.h"
#include "platform/windows/window.h"
#include "tests/support/xvfb.h"

namespace {

constexpr int StepMs = 15000;

void Fill(HBITMAP dib, BYTE b, BYTE g, BYTE r) {
  DIBINFO info;
  GetDIBInfo(dib, &info);
  for (int y = 0; y < info.height; y++)
    for (int x = 0; x < info.width; x++) {
      BYTE* p = info.bits + (size_t)y * info.stride + (size_t)x * 3;
      p[0] = b, p[1] = g, p[2] = r;
    }
}

// In a child: the real display on `display`, a shown 200 x 150 window
// titled `title` and a picture of its size to draw it from, red. Exits the
// child when any of it fails.
HWND ShowRedWindow(const std::string& display, const char* title, HBITMAP* dib) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  if (!RealDisplayStart()) _exit(3);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "PRESENTTEST";
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(0, "PRESENTTEST", title, WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0, 0, 0, nullptr);
  *dib = CreateDIBSection(200, 150, 24, nullptr);
  if (!hwnd || !*dib) _exit(4);
  Fill(*dib, 0, 0, 255);
  return hwnd;
}

// The child: a window, red, messages until `go` is readable, then green and none.
[[noreturn]] void Child(const std::string& display, int go) {
  HBITMAP dib = 0;
  HWND hwnd = ShowRedWindow(display, "present test", &dib);
  // Red is drawn again while messages are taken, as a program repaints, so
  // a first drawing made before the window was mapped cannot leave it black.
  for (pollfd p{go, POLLIN, 0}; poll(&p, 1, 10) == 0;) {
    BitBlt(hwnd, 0, 0, 200, 150, dib, 0, 0, SRCCOPY);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  usleep(50 * 1000);
  Fill(dib, 0, 255, 0);
  BitBlt(hwnd, 0, 0, 200, 150, dib, 0, 0, SRCCOPY);
  // A long operation: no message is taken from here on.
  sleep(60);
  _exit(0);
}

// The second child: a window shown and drawn red again and again, and not
// one message taken.
[[noreturn]] void BusyChild(const std::string& display) {
  HBITMAP dib = 0;
  HWND hwnd = ShowRedWindow(display, "busy test", &dib);
  for (int i = 0; i < 6000; i++) {
    BitBlt(hwnd, 0, 0, 200, 150, dib, 0, 0, SRCCOPY);
    usleep(10 * 1000);
  }
  _exit(0);
}

// Screenshots until the middle of `window` shows `rgb`, for up to StepMs.
// The place is read again on every look: the window may still be on its
// way to where it was asked to be when it is first found.
bool WaitForColour(xt::Display* display, unsigned long window, uint32_t rgb, xt::Screenshot* shot, std::string* why) {
  int x = 0, y = 0, w = 0, h = 0;
  for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(100 * 1000))
    if (xt::WindowRect(display, window, &x, &y, &w, &h) && xt::Capture(display, shot, why) &&
        shot->At(x + w / 2, y + h / 2) == rgb)
      return true;
  return false;
}

TEST(PresentWindow, DrawingShowsWhileNoMessagesAreTaken) {
  if (!xt::HaveProgram("Xvfb") || !xt::HaveProgram("import")) GTEST_SKIP() << "Xvfb or ImageMagick missing";
  xt::Watchdog(120);
  xt::Display display;
  std::string why;
  if (!xt::Start(&display, &why)) GTEST_SKIP() << why;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) Child(display.name, go[0]);
  xt::Watch(child);
  unsigned long window = xt::FindWindow(&display, "present test", StepMs);
  EXPECT_NE(window, 0u);
  bool green = false;
  xt::Screenshot shot;
  if (window) {
    bool red = WaitForColour(&display, window, 0xFF0000u, &shot, &why);
    EXPECT_TRUE(red) << why;
    // The child now draws green and stops taking messages.
    EXPECT_EQ(write(go[1], "g", 1), 1);
    green = WaitForColour(&display, window, 0x00FF00u, &shot, &why);
  }
  EXPECT_TRUE(green) << why;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(go[0]);
  close(go[1]);
  xt::Stop(&display);
  xt::Watchdog(0);
}

TEST(PresentWindow, AWindowShowsAlthoughItsProgramNeverTakesAMessage) {
  if (!xt::HaveProgram("Xvfb") || !xt::HaveProgram("import")) GTEST_SKIP() << "Xvfb or ImageMagick missing";
  xt::Watchdog(120);
  xt::Display display;
  std::string why;
  if (!xt::Start(&display, &why)) GTEST_SKIP() << why;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) BusyChild(display.name);
  xt::Watch(child);
  unsigned long window = xt::FindWindow(&display, "busy test", StepMs);
  EXPECT_NE(window, 0u);
  xt::Screenshot shot;
  if (window) EXPECT_TRUE(WaitForColour(&display, window, 0xFF0000u, &shot, &why)) << why;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  xt::Stop(&display);
  xt::Watchdog(0);
}

}  // namespace
