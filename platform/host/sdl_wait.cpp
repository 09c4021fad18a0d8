// Waiting for the host's input or for another thread's post, on X.
//
// The program never waits inside SDL's own wait there. While SDL waits, each
// event it reads and queues (the very key or click that answers a box) makes
// it send a wake-up message, through a second connection to the X server, to
// its newest window: the box that this key is about to close. The server
// takes requests from the two connections in no set order, so the box's
// destruction can come first, the wake-up then fails with BadWindow, and
// Xlib's handler ends the process. A post from another thread did the same
// through SDL_PushEvent. Here the program polls the display connection and a
// pipe of its own instead: no wake-up ever goes through the server.
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/host/sdl_backend.h"

namespace {

int WakePipe[2] = {-1, -1};
std::atomic<bool> WakeSent{false};
int Connection = -1;  // the display connection's socket, once a window shows it
std::atomic<bool> OnX{false};  // read by posting threads

int ConnectionOf(SDL_Window* win) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!win || !SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  return ConnectionNumber(info.info.x11.display);
}

void Drain() {
  WakeSent.store(false);
  char buf[64];
  while (read(WakePipe[0], buf, sizeof buf) > 0) {
  }
}

}  // namespace

bool SdlWaitStart() {
  const char* driver = SDL_GetCurrentVideoDriver();
  OnX = driver && strcmp(driver, "x11") == 0;
  Connection = -1;
  if (!OnX) return false;
  if (pipe2(WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    WakePipe[0] = WakePipe[1] = -1;
    OnX = false;
  }
  return OnX;
}

void SdlWaitStop() {
  OnX = false;
  for (int& fd : WakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  Connection = -1;
}

bool SdlWaitOwnsWaking() { return OnX; }

void SdlWakeWaiter() {
  if (!OnX || WakeSent.exchange(true)) return;
  char c = 1;
  ssize_t n = write(WakePipe[1], &c, 1);
  (void)n;  // a full pipe already wakes the waiter
}

void SdlWaitForInput(DWORD timeoutMs) {
  if (Connection < 0) Connection = ConnectionOf(SdlAnyWindow());
  // Reads what the server has sent and flushes what the program has drawn;
  // after it Xlib holds no unread event, so the socket tells of every new one.
  SDL_PumpEvents();
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
  pollfd p[2] = {{WakePipe[0], POLLIN, 0}, {Connection, POLLIN, 0}};
  int timeout = timeoutMs == INFINITE || timeoutMs > (DWORD)INT32_MAX ? -1 : (int)timeoutMs;
  int r;
  do r = poll(p, Connection >= 0 ? 2 : 1, timeout);
  while (r < 0 && errno == EINTR && timeout < 0);
  if (p[0].revents) Drain();
}
