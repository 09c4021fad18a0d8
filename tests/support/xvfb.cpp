// The virtual X display of the real-window tests (see xvfb.h). The few X
// calls are looked up in libX11 and libXtst when the first display starts.
#include "tests/support/xvfb.h"

#include "tests/support/temp_folder.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace xt {
namespace {

using XDisplay = void;
using Window = unsigned long;
using Atom = unsigned long;

// Laid out field for field as Xlib's own client message event, because SendEvent reads it by
// position. Reordering a field or changing its width would send garbage.
struct ClientMessage {
  int type;
  unsigned long serial;
  int sendEvent;
  XDisplay* display;
  Window window;
  Atom messageType;
  int format;
  long data[5];
};
// The pad gives the union the full size of Xlib's event, so Xlib never reads past its end. `type`
// overlays the first field of `client`.
union Event {
  int type;
  ClientMessage client;
  long pad[24];
};
constexpr int ClientMessageType = 33;

// Find casts each looked-up address to its field's type unchecked, so every signature here must
// match the Xlib function exactly.
struct XLib {
  bool loaded = false;
  XDisplay* (*OpenDisplay)(const char*);
  int (*CloseDisplay)(XDisplay*);
  Window (*DefaultRootWindow)(XDisplay*);
  int (*QueryTree)(XDisplay*, Window, Window*, Window*, Window**, unsigned*);
  int (*FetchName)(XDisplay*, Window, char**);
  int (*Free)(void*);
  int (*GetGeometry)(XDisplay*, Window, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
  int (*TranslateCoordinates)(XDisplay*, Window, Window, int, int, int*, int*, Window*);
  Atom (*InternAtom)(XDisplay*, const char*, int);
  int (*SendEvent)(XDisplay*, Window, int, long, Event*);
  unsigned char (*KeysymToKeycode)(XDisplay*, unsigned long);
  int (*SetInputFocus)(XDisplay*, Window, int, unsigned long);
  int (*Sync)(XDisplay*, int);
  int (*ResizeWindow)(XDisplay*, Window, unsigned, unsigned);
  int (*TestFakeKeyEvent)(XDisplay*, unsigned, int, unsigned long);
  void* (*SetErrorHandler)(int (*)(XDisplay*, void*));
  int (*GetWindowProperty)(XDisplay*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                           unsigned long*, unsigned char**);
};
XLib X;
// Grows with each X error and is never reset, so callers compare it before and after a request.
// Errors arrive late, so the comparison means something only after a Sync.
int XErrors = 0;

int OnXError(XDisplay*, void*) {
  XErrors++;
  return 0;
}

// F is deduced from the field passed in, which gives the cast its type. A library that did not
// open and a function it lacks both end as a null pointer and false.
template <class F>
bool Find(void* lib, const char* name, F* out) {
  *out = lib ? (F)dlsym(lib, name) : nullptr;
  return *out != nullptr;
}

// The libraries stay open for the life of the program, since the pointers in X lead into them.
// After a failure `loaded` stays false and the next call tries again.
bool LoadX(std::string* why) {
  if (X.loaded) return true;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  bool ok = Find(x11, "XOpenDisplay", &X.OpenDisplay) && Find(x11, "XCloseDisplay", &X.CloseDisplay) &&
            Find(x11, "XDefaultRootWindow", &X.DefaultRootWindow) && Find(x11, "XQueryTree", &X.QueryTree) &&
            Find(x11, "XFetchName", &X.FetchName) && Find(x11, "XFree", &X.Free) &&
            Find(x11, "XGetGeometry", &X.GetGeometry) &&
            Find(x11, "XTranslateCoordinates", &X.TranslateCoordinates) &&
            Find(x11, "XInternAtom", &X.InternAtom) && Find(x11, "XSendEvent", &X.SendEvent) &&
            Find(x11, "XKeysymToKeycode", &X.KeysymToKeycode) &&
            Find(x11, "XSetInputFocus", &X.SetInputFocus) && Find(x11, "XSync", &X.Sync) &&
            Find(x11, "XResizeWindow", &X.ResizeWindow) && Find(x11, "XSetErrorHandler", &X.SetErrorHandler) &&
            Find(x11, "XGetWindowProperty", &X.GetWindowProperty);
  // Without the test extension keys cannot be typed; the rest still works.
  Find(xtst, "XTestFakeKeyEvent", &X.TestFakeKeyEvent);
  if (!ok) {
    *why = "libX11 is not available";
    return false;
  }
  // A request on a window that has gone is a failed step of the test, not
  // the end of the test program (Xlib's own handler exits).
  X.SetErrorHandler(OnXError);
  X.loaded = true;
  return true;
}

}  // namespace

// The monotonic clock keeps deadlines right when the wall clock is set. For example, 12 s and
// 345678901 ns give 12345.
int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

bool HaveProgram(const char* program) {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // With "/usr/bin:/bin" the first pass takes 0 to 8, the second 9 to 13, and start = 14 then
  // exceeds the size of 13 and ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The libraries are loaded before the fork, so a missing libX11 costs no process. Once the server
// runs, each failure goes through Stop, which leaves `d` ready for another start.
bool Start(Display* d, std::string* why) {
  if (!LoadX(why)) return false;
  int fds[2];
  if (pipe(fds) != 0) {
    *why = "no pipe";
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    *why = "no fork";
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    // The server keeps none of what the test inherited (a lock held around
    // the run, a pipe a runner waits on) and ends with the test, so a test
    // that dies never leaves them held.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Descriptors 0 to 2 stay, and so does the pipe's write end, through which the server reports
    // its display number.
    for (int other = 3; other < 1024; other++)
      if (other != fds[1]) close(other);
    std::string fd = std::to_string(fds[1]);
    // With -displayfd the server picks a free display itself and writes its number to the pipe, so
    // tests running side by side do not compete for one.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-br", "-nolisten",
           "tcp", (char*)nullptr);
    // Reached only when the exec failed. _exit skips the exit handlers and static destructors that
    // this copy of the test program inherited.
    _exit(127);
  }
  // The parent's copy of the write end has to go, or a server that dies early would give no end of
  // file and the loop below would wait out its full limit.
  close(fds[1]);
  d->server = pid;
  Watch(pid);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c;
  // The server names its display within a few seconds or not at all.
  int64_t end = NowMs() + 10000;
  // The time left is worked out again for each byte, so the limit covers the whole number, not
  // each read. "99" and a newline give number = "99" and the name ":99".
  for (int64_t left; (left = end - NowMs()) > 0 && poll(&p, 1, (int)left) > 0;) {
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    *why = "Xvfb did not start";
    Stop(d);
    return false;
  }
  d->name = ":" + number;
  d->x = X.OpenDisplay(d->name.c_str());
  if (!d->x) {
    *why = "cannot connect to " + d->name;
    Stop(d);
    return false;
  }
  return true;
}

// Zero and negative pids are turned away because kill would take them as process groups, zero
// being the test's own. With `ms` 0 the SIGKILL follows the SIGTERM at once.
bool EndChild(pid_t pid, int ms) {
  if (pid <= 0) return true;
  kill(pid, SIGTERM);
  int64_t end = NowMs() + ms;
  int status;
  while (NowMs() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    usleep(10 * 1000);
  }
  kill(pid, SIGKILL);
  return waitpid(pid, &status, 0) == pid;
}

// The connection is closed while the server still runs, because Xlib ends the program when it
// finds its server gone. Each field is cleared, so a second call has nothing left to end.
void Stop(Display* d) {
  EndChild(d->manager, 3000);
  Unwatch(d->manager);
  d->manager = 0;
  if (d->x) X.CloseDisplay(d->x);
  d->x = nullptr;
  EndChild(d->server, 3000);
  d->server = 0;
}

bool StartWindowManager(Display* d, std::string* why) {
  if (!HaveProgram("openbox")) {
    *why = "no window manager (openbox) installed";
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    *why = "no fork";
    return false;
  }
  if (pid == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int other = 3; other < 1024; other++) close(other);
    // Set after the fork, so only the child's environment changes and the test's own DISPLAY stays
    // as it was.
    setenv("DISPLAY", d->name.c_str(), 1);
    execlp("openbox", "openbox", "--sm-disable", (char*)nullptr);
    _exit(127);
  }
  d->manager = pid;
  Watch(pid);
  // A manager that has taken the screen names its check window on the root.
  Atom check = X.InternAtom(d->x, "_NET_SUPPORTING_WM_CHECK", 0);
  int64_t end = NowMs() + 10000;
  while (NowMs() < end) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property is no error: the call succeeds with no items, and the loop asks again.
    // `data` belongs to Xlib and must be freed even when it holds nothing of use.
    if (X.GetWindowProperty(d->x, X.DefaultRootWindow(d->x), check, 0, 1, 0, 0, &type, &format, &items, &after,
                            &data) == 0 && data) {
      X.Free(data);
      if (items > 0) return true;
    }
    // A manager that has already exited ends the wait early instead of using up the 10 s.
    if (waitpid(pid, nullptr, WNOHANG) == pid) break;
    usleep(50 * 1000);
  }
  *why = "the window manager did not start";
  return false;
}

namespace {
// The signal handler reads these while the main code may be changing them, hence volatile
// sig_atomic_t. A zero marks a free slot.
volatile sig_atomic_t WatchedPids[4];
volatile sig_atomic_t WatchedCount = 0;

// Runs inside a signal handler, so it keeps to write, kill and _exit, which are allowed there.
// Standard output and heap functions could deadlock on a lock the interrupted code holds.
void OnWatchdog(int) {
  static const char text[] = "\nthe real-window test ran out of time; its programs were ended\n";
  ssize_t ignored = write(2, text, sizeof text - 1);
  (void)ignored;
  for (int i = 0; i < WatchedCount; i++)
    if (WatchedPids[i] > 0) kill((pid_t)WatchedPids[i], SIGKILL);
  _exit(1);
}
}  // namespace

// Freed slots are filled first: with 5, 0, 7 watched, adding 9 gives 5, 9, 7. When all four slots
// are taken the pid is not recorded.
void Watch(pid_t pid) {
  if (pid <= 0) return;
  for (int i = 0; i < WatchedCount; i++)
    if (WatchedPids[i] == 0) {
      WatchedPids[i] = pid;
      return;
    }
  if (WatchedCount < 4) {
    // The slot is written before the count grows, so an alarm between the two lines never reads an
    // unfilled slot.
    WatchedPids[WatchedCount] = pid;
    WatchedCount = WatchedCount + 1;
  }
}

// A reaped pid can be given to an unrelated process, which the watchdog would then kill. The count
// stays, so the other entries keep their places.
void Unwatch(pid_t pid) {
  for (int i = 0; i < WatchedCount; i++)
    if (WatchedPids[i] == pid) WatchedPids[i] = 0;
}

// A process has one alarm, so another call with a positive time replaces the running limit instead
// of adding a second.
void Watchdog(int seconds) {
  if (seconds <= 0) {
    alarm(0);
    WatchedCount = 0;
    return;
  }
  struct sigaction sa {};
  sa.sa_handler = OnWatchdog;
  sigaction(SIGALRM, &sa, nullptr);
  alarm((unsigned)seconds);
}

// Looks at least once, even with `ms` 0. Only direct children of the root are compared, by exact
// title, and the first match in the server's order, bottom of the stack first, wins.
unsigned long FindWindow(Display* d, const char* title, int ms) {
  int64_t end = xt::NowMs() + ms;
  do {
    Window root = X.DefaultRootWindow(d->x), rootOut, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (X.QueryTree(d->x, root, &rootOut, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; i++) {
        char* name = nullptr;
        // A window can vanish between the listing and this request. That counts as an X error in
        // OnXError, gives no name, and the search moves on.
        if (X.FetchName(d->x, children[i], &name) && name) {
          if (strcmp(name, title) == 0) found = children[i];
          X.Free(name);
        }
      }
      if (children) X.Free(children);
    }
    if (found) return found;
    usleep(50 * 1000);
  } while (xt::NowMs() < end);
  return 0;
}

// The geometry's own position is relative to the parent, so it is dropped and the window's corner
// is translated to the root instead. A window at (2, 20) in a frame at (100, 50) gives (102, 70).
bool WindowRect(Display* d, unsigned long window, int* x, int* y, int* w, int* h) {
  Window root, child;
  int gx, gy;
  unsigned gw, gh, border, depth;
  if (!X.GetGeometry(d->x, window, &root, &gx, &gy, &gw, &gh, &border, &depth)) return false;
  if (!X.TranslateCoordinates(d->x, window, root, 0, 0, x, y, &child)) return false;
  *w = (int)gw;
  *h = (int)gh;
  return true;
}

// Fails without the test extension or when no key on the keyboard map produces `keysym`. The focus
// request goes first on the same connection, so the server handles it before the key.
bool PressKey(Display* d, unsigned long window, unsigned long keysym) {
  if (!X.TestFakeKeyEvent) return false;
  unsigned code = X.KeysymToKeycode(d->x, keysym);
  if (!code) return false;
  X.SetInputFocus(d->x, window, 2 /* RevertToParent */, 0 /* CurrentTime */);
  X.TestFakeKeyEvent(d->x, code, 1, 0);
  X.TestFakeKeyEvent(d->x, code, 0, 0);
  // Flushes the requests and waits until the server has processed them. The program may still be
  // about to read the key.
  X.Sync(d->x, 0);
  return true;
}

// The result is true once the request has been processed, whatever size the window ends up with;
// WindowRect reads the actual one.
bool ResizeWindow(Display* d, unsigned long window, int w, int h) {
  X.ResizeWindow(d->x, window, (unsigned)w, (unsigned)h);
  X.Sync(d->x, 0);
  return true;
}

namespace {

// A client message of `type` about `window`, its data for the caller to fill.
Event ClientMessage(Display* d, unsigned long window, const char* type) {
  Event e;
  // Data words the caller does not fill go out as zero.
  memset(&e, 0, sizeof e);
  e.client.type = ClientMessageType;
  e.client.window = window;
  e.client.messageType = X.InternAtom(d->x, type, 0);
  // The data travels as five 32-bit values, though each sits in a long here.
  e.client.format = 32;
  return e;
}

// Sends `e` to `to` with `mask`; true when the server took it without an error.
bool SendClientMessage(Display* d, unsigned long to, long mask, Event* e) {
  // SendEvent's own result does not cover a window that is gone. That error comes back later, so
  // the Sync collects it before the counts are compared.
  int errors = XErrors;
  bool ok = X.SendEvent(d->x, to, 0, mask, e) != 0;
  X.Sync(d->x, 0);
  return ok && XErrors == errors;
}

}  // namespace

// With an empty mask the server delivers the message to the client that created `window`. True
// means it was delivered without an error, not that the program has closed.
bool RequestClose(Display* d, unsigned long window) {
  Event e = ClientMessage(d, window, "WM_PROTOCOLS");
  e.client.data[0] = (long)X.InternAtom(d->x, "WM_DELETE_WINDOW", 0);
  return SendClientMessage(d, window, 0, &e);
}

// Both directions travel in one message, so the manager gets them as a single request.
bool RequestMaximise(Display* d, unsigned long window) {
  Event e = ClientMessage(d, window, "_NET_WM_STATE");
  e.client.data[0] = 1;  // add
  e.client.data[1] = (long)X.InternAtom(d->x, "_NET_WM_STATE_MAXIMIZED_VERT", 0);
  e.client.data[2] = (long)X.InternAtom(d->x, "_NET_WM_STATE_MAXIMIZED_HORZ", 0);
  e.client.data[3] = 2;  // from a pager or task bar
  // To the root, where the manager listens for its clients' requests.
  return SendClientMessage(d, X.DefaultRootWindow(d->x), (1L << 19) | (1L << 20), &e);
}

namespace {

// Runs `program` with `args` on the display (bounded to 10 s); true when it
// ran and exited 0, its standard output in `*out` when given.
bool RunOnDisplay(Display* d, const char* program, const std::vector<std::string>& args, std::string* out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 2);
    setenv("DISPLAY", d->name.c_str(), 1);
    // execvp needs a null-terminated array of plain pointers. They point into `args`, which lives
    // until the exec replaces the process.
    std::vector<char*> argv{(char*)program};
    for (const std::string& a : args) argv.push_back((char*)a.c_str());
    argv.push_back(nullptr);
    execvp(program, argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  // One deadline serves both the reading and the wait for the exit: 9 s of output leave 1 s to
  // end. Reading while the child runs keeps a full pipe from blocking it.
  int64_t end = NowMs() + 10000;
  pollfd p{fds[0], POLLIN, 0};
  char buf[256];
  for (int64_t left; (left = end - NowMs()) > 0 && poll(&p, 1, (int)left) > 0;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, (size_t)n);
  }
  close(fds[0]);
  int status = 0;
  pid_t r;
  while ((r = waitpid(pid, &status, WNOHANG)) == 0 && NowMs() < end) usleep(5 * 1000);
  if (r == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
  }
  // Filled even when the program exits with an error, but left untouched when it had to be killed.
  if (out) *out = text;
  return r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// A missing xdotool shows as exit code 127 from the child, and so as false.
bool Xdotool(Display* d, const std::vector<std::string>& args, std::string* out) {
  return RunOnDisplay(d, "xdotool", args, out);
}

// X keeps no clipboard text itself; the owning program hands it out on request, so xclip must stay
// alive. `*owner` is set as soon as xclip is started, so the caller has a process to end even when
// the result is false.
bool SetClipboard(Display* d, const std::string& utf8, pid_t* owner) {
  *owner = 0;
  if (!HaveProgram("xclip")) return false;
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[1]);
    dup2(fds[0], 0);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int other = 3; other < 1024; other++) close(other);
    setenv("DISPLAY", d->name.c_str(), 1);
    // In the foreground, so the test owns the process it ends.
    execlp("xclip", "xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", (char*)nullptr);
    _exit(127);
  }
  close(fds[0]);
  *owner = pid;
  Watch(pid);
  bool written = write(fds[1], utf8.data(), utf8.size()) == (ssize_t)utf8.size();
  // xclip reads until end of file, so it takes over the clipboard only after this close.
  close(fds[1]);
  // Ready once the clipboard gives the text back.
  int64_t end = NowMs() + 10000;
  std::string back;
  while (written && NowMs() < end) {
    // Until xclip owns the clipboard this fails or returns older text, so only an exact match
    // counts.
    if (RunOnDisplay(d, "xclip", {"-o", "-selection", "clipboard", "-t", "UTF8_STRING"}, &back) && back == utf8)
      return true;
    usleep(50 * 1000);
  }
  return false;
}

bool MovePointer(Display* d, int x, int y) {
  std::string at;
  if (!Xdotool(d, {"getmouselocation", "--shell"}, &at)) return false;
  // The last newline matters: without it a wanted Y=7 would also match a pointer at Y=70.
  std::string here = "X=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\n";
  if (at.compare(0, here.size(), here) == 0) return true;
  return Xdotool(d, {"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

bool VisibleWindows(Display* d, const std::string& name, std::vector<unsigned long>* ids) {
  ids->clear();
  std::string out;
  if (!Xdotool(d, {"search", "--onlyvisible", "--name", name}, &out)) return false;
  size_t start = 0;
  // "123\n456" gives 123 and then 456, the last line needing no newline. A line that is no number
  // reads as 0 and is skipped.
  while (start < out.size()) {
    size_t nl = out.find('\n', start);
    if (nl == std::string::npos) nl = out.size();
    unsigned long id = strtoul(out.substr(start, nl - start).c_str(), nullptr, 10);
    start = nl + 1;
    if (id) ids->push_back(id);
  }
  return !ids->empty();
}

// `shot` is to be used only after true, since a failure can leave a size without its pixels. A
// failed fork skips both branches below and still reaches the removal of the file.
bool Capture(Display* d, Screenshot* shot, std::string* why) {
  int fd;
  std::string path = MakeTempFile("tarvi-shot", &fd);
  if (fd < 0) {
    *why = "no temporary file";
    return false;
  }
  close(fd);
  // `import` runs as a child of its own with a time limit, so a stuck X
  // server can never hold the test.
  bool ok = false;
  pid_t pid = fork();
  if (pid == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    // The prefix fixes the format, which the file's name would otherwise decide.
    std::string target = std::string("ppm:") + path;
    execlp("import", "import", "-display", d->name.c_str(), "-window", "root", "-depth", "8", target.c_str(),
           (char*)nullptr);
    _exit(127);
  }
  if (pid > 0) {
    int64_t end = NowMs() + 10000;
    int status = 0;
    pid_t r = 0;
    while ((r = waitpid(pid, &status, WNOHANG)) == 0 && NowMs() < end) usleep(5 * 1000);
    if (r == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    } else {
      ok = r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
  }
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> shot->width >> shot->height >> maxval;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could swallow
  // pixel bytes that happen to look like whitespace.
  in.get();
  ok = ok && in && magic == "P6" && maxval == 255 && shot->width > 0 && shot->height > 0;
  if (ok) {
    // The cast comes first so the product is computed in size_t. A 1280 x 1024 screen needs
    // 3932160 bytes.
    std::vector<unsigned char> raw((size_t)shot->width * shot->height * 3);
    in.read((char*)raw.data(), (std::streamsize)raw.size());
    ok = (size_t)in.gcount() == raw.size();
    shot->pixels.resize((size_t)shot->width * shot->height);
    // Three bytes make one pixel: 0x12, 0x34, 0x56 become 0x123456. After a short read the loop
    // does not run.
    for (size_t i = 0; ok && i < shot->pixels.size(); i++)
      shot->pixels[i] = (uint32_t)raw[3 * i] << 16 | (uint32_t)raw[3 * i + 1] << 8 | raw[3 * i + 2];
  }
  std::remove(path.c_str());
  if (!ok) *why = "import gave no picture";
  return ok;
}

}  // namespace xt
