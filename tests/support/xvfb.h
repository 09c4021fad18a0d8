// A virtual X display for tests of real windows: starts Xvfb on a free
// display, finds a program's window by its title, sends it keys and the
// window manager's close request, puts text on its clipboard through xclip,
// and reads the screen through ImageMagick's `import`. The X libraries are
// opened at run time, so test programs need no X development files; every
// step reports failure instead of aborting, and tests skip when Xvfb or
// `import` is missing. Every wait is bounded.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace xt {

// A monotonic clock in milliseconds, for the tests' time limits.
int64_t NowMs();

// True when `program` is found on PATH.
bool HaveProgram(const char* program);

struct Display {
  pid_t server = 0;
  pid_t manager = 0;  // the window manager, when one was started
  std::string name;  // ":N"
  void* x = nullptr; // the client connection
};

// Starts Xvfb (black root, 1280x1024x24) and connects to it; false with the
// reason in `why`.
bool Start(Display* d, std::string* why);
void Stop(Display* d);
// Starts a window manager (openbox) on the display and waits until it has
// taken the screen; false with the reason when there is none to start.
bool StartWindowManager(Display* d, std::string* why);

// Ends a child process: SIGTERM, then SIGKILL after `ms`; true once it is
// reaped.
bool EndChild(pid_t pid, int ms);
// The test's overall time limit: after `seconds` every watched process
// (the X server, and what the test adds with Watch) is killed and the test
// program exits with a failure, so a stuck step can never hold a test run.
// 0 switches it off and forgets the watched processes.
void Watchdog(int seconds);
void Watch(pid_t pid);
// Forgets a watched process once it has been reaped.
void Unwatch(pid_t pid);

// A top-level window whose title is `title`, waiting up to `ms`; 0 when
// none appears.
unsigned long FindWindow(Display* d, const char* title, int ms);
// The window's client area on the screen.
bool WindowRect(Display* d, unsigned long window, int* x, int* y, int* w, int* h);
// Gives the window the keyboard focus and presses and releases the key with
// the X key symbol `keysym` (0x20 Space, 0xff1b Escape).
bool PressKey(Display* d, unsigned long window, unsigned long keysym);
// Resizes the window as a user's drag would.
bool ResizeWindow(Display* d, unsigned long window, int w, int h);
// The window manager's close request (WM_DELETE_WINDOW).
bool RequestClose(Display* d, unsigned long window);
// Asks the window manager to maximise the window, as a task bar does
// (_NET_WM_STATE with both maximised states added).
bool RequestMaximise(Display* d, unsigned long window);

// Runs xdotool on the display with `args` (bounded to 10 s); true when it
// ran and exited 0, its standard output in `*out` when given.
bool Xdotool(Display* d, const std::vector<std::string>& args, std::string* out = nullptr);

// Puts `utf8` on the display's clipboard as a program that copied it would:
// xclip, started here, holds it until the test ends that process
// (EndChild(*owner, ...)). False when xclip is missing or the clipboard
// does not give the text back within 10 s.
bool SetClipboard(Display* d, const std::string& utf8, pid_t* owner);

// Moves the pointer to (x, y) and waits until it is there, as a person's
// hand would. (xdotool's own wait never ends when the pointer stands there
// already.)
bool MovePointer(Display* d, int x, int y);

// The shown top-level windows whose title matches `name` (xdotool's search
// pattern), through xdotool; false when none was found.
bool VisibleWindows(Display* d, const std::string& name, std::vector<unsigned long>* ids);

// The whole screen through `import`, as rows of 0xRRGGBB.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height ? pixels[(size_t)y * width + x] : 0xFFFFFFFFu;
  }
};
bool Capture(Display* d, Screenshot* shot, std::string* why);

}  // namespace xt
