// Watching an X display for a program's first painted frame.
#include "bench/support/x_frame_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <vector>

namespace {

Display* Dpy = nullptr;
Window Root = 0;
// Top-level windows mapped since the reset, and where the middle square of
// each is on the screen (found once: nothing moves windows without a
// window manager), so that watching costs the server one request a look.
struct Watched {
  Window w;
  int x, y;
  bool placed;
};
std::vector<Watched> Mapped;

// A window that vanishes between an event and a query is no failure.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

double MsSince(double start) { return WatchNowMs() - start; }

void Forget(Window w) {
  Mapped.erase(std::remove_if(Mapped.begin(), Mapped.end(), [w](const Watched& m) { return m.w == w; }), Mapped.end());
}

// Takes the queued events; true when a window was mapped.
bool TakeEvents() {
  bool mapped = false;
  while (XPending(Dpy)) {
    XEvent e;
    XNextEvent(Dpy, &e);
    if (e.type == MapNotify && !e.xmap.override_redirect) {
      Forget(e.xmap.window);
      Mapped.push_back({e.xmap.window, 0, 0, false});
      mapped = true;
    } else if (e.type == UnmapNotify) {
      Forget(e.xunmap.window);
    } else if (e.type == DestroyNotify) {
      Forget(e.xdestroywindow.window);
    }
  }
  return mapped;
}

// True when a 16 x 16 square in the middle of the window, read from the
// screen, has no black pixel.
bool MiddlePainted(Watched& m) {
  if (!m.placed) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(Dpy, m.w, &a) || a.width < 16 || a.height < 16) return false;
    Window child;
    if (!XTranslateCoordinates(Dpy, m.w, Root, a.width / 2 - 8, a.height / 2 - 8, &m.x, &m.y, &child)) return false;
    m.placed = true;
  }
  XImage* img = XGetImage(Dpy, Root, m.x, m.y, 16, 16, AllPlanes, ZPixmap);
  if (!img) return false;
  bool painted = true;
  for (int j = 0; j < 16 && painted; j++)
    for (int i = 0; i < 16 && painted; i++)
      if ((XGetPixel(img, i, j) & 0xFFFFFF) == 0) painted = false;
  XDestroyImage(img);
  return painted;
}

bool ChildEnded(pid_t child) {
  siginfo_t info{};
  return waitid(P_PID, (id_t)child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

void WaitForEvents(int ms) {
  pollfd p{ConnectionNumber(Dpy), POLLIN, 0};
  poll(&p, 1, ms);
}

}  // namespace

double WatchNowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

bool FrameWatchOpen(const std::string& display) {
  if (Dpy) return true;
  Dpy = XOpenDisplay(display.c_str());
  if (!Dpy) return false;
  XSetErrorHandler(IgnoreErrors);
  Root = DefaultRootWindow(Dpy);
  XSelectInput(Dpy, Root, SubstructureNotifyMask);
  XSync(Dpy, False);
  return true;
}

void FrameWatchClose() {
  if (Dpy) XCloseDisplay(Dpy);
  Dpy = nullptr;
  Mapped.clear();
}

void FrameWatchReset() {
  XSync(Dpy, False);
  TakeEvents();
  Mapped.clear();
}

bool WaitFirstFrame(pid_t child, double start, int timeoutMs, FirstFrame* out) {
  *out = FirstFrame{};
  while (MsSince(start) < timeoutMs) {
    if (TakeEvents() && out->mappedMs < 0) out->mappedMs = MsSince(start);
    for (Watched& m : Mapped)
      if (MiddlePainted(m)) {
        out->paintedMs = MsSince(start);
        if (out->mappedMs < 0) out->mappedMs = out->paintedMs;
        return true;
      }
    if (ChildEnded(child)) return false;
    // Once a window is up the screen is read every millisecond; before
    // that only the map event is awaited.
    WaitForEvents(Mapped.empty() ? 20 : 1);
  }
  return false;
}

bool WaitWindowsGone(int timeoutMs) {
  double start = WatchNowMs();
  for (;;) {
    XSync(Dpy, False);
    TakeEvents();
    if (Mapped.empty()) return true;
    if (MsSince(start) >= timeoutMs) return false;
    WaitForEvents(10);
  }
}
