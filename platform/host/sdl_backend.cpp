// The SDL backend: start-up, the host's events turned into the layer's
// input and user actions, and waiting. The program waits up to its next
// timer, so the timer messages come from the layer's own timer table and
// never from host callbacks. On X it waits on the display connection and a
// pipe that another thread's post writes to (sdl_wait.cpp); elsewhere in
// SDL_WaitEventTimeout, woken by an event of our own.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/kernel/clock.h"
#include "platform/kernel/report.h"
#include "platform/kernel/zeroed.h"
#include "platform/windows/input.h"
#include "platform/host/sdl_backend.h"
#include "platform/windows/user_action.h"

namespace {

Uint32 WakeEvent = (Uint32)-1;
bool Pumping = false;
Uint32 FocusLostAt = 0;  // 0: no deactivation pending
Uint32 LastPress = 0;    // when the user last pressed a key or a button (0: not yet)
// A deactivation waits this long for the focus to land on another of our
// windows, so moving between them is no deactivation.
constexpr Uint32 FocusGrace = 100;

UINT ButtonVk(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
  }
  return 0;
}

// The pointer on a real window, as a point of the virtual screen. While the
// layer drags a window, the host's queued reports are measured from where
// the host window was when the pointer moved, and the virtual window has
// already moved on: the pointer is then taken from the host directly.
bool PointerAt(Uint32 windowId, int x, int y, POINT* out) {
  HWND hwnd = SdlWindowOwner(windowId);
  if (!hwnd || !IsWindow(hwnd)) return false;
  *out = InputDragWindow() ? SdlGlobalPointer() : SdlWindowPointToScreen(hwnd, x, y);
  return true;
}

void MovePointerTo(POINT p) {
  POINT now;
  GetCursorPos(&now);
  if (now.x != p.x || now.y != p.y) InputMouseMoveEvent(p.x, p.y);
}

void OnWindowEvent(const SDL_WindowEvent& e) {
  HWND hwnd = SdlWindowOwner(e.windowID);
  if (!hwnd || !IsWindow(hwnd)) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      UserCloseWindow(hwnd);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // The engine decides what maximising means; the host window keeps
      // the size the virtual one has.
      SdlHostMaximised(hwnd);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      SdlHostMinimised(hwnd);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      SdlHostRestored(hwnd);
      break;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_MOVED: {
      // A maximised host window's size and place are the host's answer to
      // a maximise request, which the engine decides about (the window is
      // put back when the maximise is reported).
      if (IsIconic(hwnd) || (SDL_GetWindowFlags(SdlRealWindow(hwnd)) & SDL_WINDOW_MAXIMIZED)) break;
      if (e.event == SDL_WINDOWEVENT_MOVED && SdlKeepAskedPlace(hwnd)) break;
      int x, y, w, h;
      if (!SdlReportedClient(hwnd, &x, &y, &w, &h)) break;
      RECT c;
      GetClientRect(hwnd, &c);
      POINT o{0, 0};
      ClientToScreen(hwnd, &o);
      if (e.event == SDL_WINDOWEVENT_RESIZED && (w != c.right || h != c.bottom))
        UserSizeWindow(hwnd, w, h);
      if (e.event == SDL_WINDOWEVENT_MOVED && (x != o.x || y != o.y)) UserMoveClient(hwnd, x, y);
      break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
      SdlRepaintWindow(hwnd);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      FocusLostAt = 0;
      if (!WindowAppIsActive()) UserActivateApp(TRUE);
      if (SdlKeepKeyboardOnActive(hwnd, LastPress)) break;
      // The host gave this window the keyboard: it becomes the active one,
      // as a click on it would make it (a disabled owner under a modal
      // dialog stays as it is; captionless popups such as menus never take
      // the activation).
      if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION && IsWindowEnabled(hwnd) &&
          GetActiveWindow() != hwnd)
        SetActiveWindow(hwnd);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      FocusLostAt = SDL_GetTicks() | 1;
      break;
  }
}

void OnEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      OnWindowEvent(e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.type == SDL_KEYDOWN) LastPress = SDL_GetTicks() | 1;
      bool numLock = (e.key.keysym.mod & KMOD_NUM) != 0;
      UINT vk = SdlVirtualKey(e.key.keysym.scancode, numLock);
      if (vk) InputKeyEvent(vk, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEMOTION: {
      POINT p;
      if (PointerAt(e.motion.windowID, e.motion.x, e.motion.y, &p)) MovePointerTo(p);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.type == SDL_MOUSEBUTTONDOWN) LastPress = SDL_GetTicks() | 1;
      UINT vk = ButtonVk(e.button.button);
      POINT p;
      if (!vk) break;
      if (PointerAt(e.button.windowID, e.button.x, e.button.y, &p)) MovePointerTo(p);
      InputButtonEvent(vk, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_TEXTINPUT:
      InputTextEvent(e.text.text);
      break;
    case SDL_MOUSEWHEEL: {
      int turn = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) turn = -turn;
      if (turn) InputWheelEvent(turn * 120);
      break;
    }
    default:
      break;
  }
}

void CheckDeactivation() {
  if (!FocusLostAt) return;
  if (SDL_GetKeyboardFocus()) {
    FocusLostAt = 0;
    return;
  }
  if (SDL_GetTicks() - FocusLostAt < FocusGrace) return;
  FocusLostAt = 0;
  if (WindowAppIsActive()) UserActivateApp(FALSE);
}

void Pump() {
  // Engine code that a hit test runs may ask the key state from inside the
  // host's event processing; the events already being handled suffice.
  if (Pumping) return;
  Pumping = true;
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) OnEvent(e);
  SdlCheckDragEnd();
  SdlRestoreFocus();
  CheckDeactivation();
  Pumping = false;
  SdlFlushPresents(false);
}

void Wait(DWORD timeoutMs) {
  SdlFlushPresents(true);
  if (FocusLostAt && (timeoutMs == INFINITE || timeoutMs > FocusGrace)) timeoutMs = FocusGrace;
  if (SdlWaitOwnsWaking()) {
    SdlWaitForInput(timeoutMs);
    Pump();
    return;
  }
  SDL_Event e;
  int got = timeoutMs == INFINITE ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, (int)timeoutMs);
  if (got && !Pumping) {
    Pumping = true;
    OnEvent(e);
    Pumping = false;
  }
  Pump();
}

void Wake() {
  if (SdlWaitOwnsWaking()) {
    SdlWakeWaiter();
    return;
  }
  if (WakeEvent == (Uint32)-1) return;
  SDL_Event e{};
  e.type = WakeEvent;
  SDL_PushEvent(&e);
}

bool SdlGetClipboard(std::string* utf8) {
  if (!SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  *utf8 = text;
  SDL_free(text);
  return !utf8->empty();
}

void SdlSetClipboard(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

void Changed(HWND hwnd) {
  SdlSyncWindow(hwnd);
  SdlSyncZOrder();
}

}  // namespace

const PlatformBackend SdlBackend = {
    "sdl",          Pump,          Wait,          Wake,          SdlShowBox,
    Changed,        SdlPresent,    SdlShowCursor, SdlWarpCursor, SdlEnumMode,
    SdlDesktopMode, SdlSwitchMode, [] { SdlFlushPresents(true); },
    [](bool on) {
      if (on)
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
    },
    SdlGetClipboard, SdlSetClipboard};

bool SdlBackendStart() {
  // SDL clears every picture it makes (a window's texture): made whole in
  // huge pages, the first frame does not wait for a fault on each 4 KB.
  // Every block still goes back with free, whichever allocator made it.
  SDL_SetMemoryFunctions(
      HugeFriendlyMalloc, HugeFriendlyCalloc, [](void* p, size_t n) { return std::realloc(p, n); },
      [](void* p) { std::free(p); });
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A click that activates a window also reaches it, as on the classic system.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Windows are drawn from memory by the software renderer; no graphics
  // driver is loaded behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // When no display answers, SDL falls back to drivers that draw into memory
  // ("offscreen", "dummy"): a run there would go on in real time in a window
  // no one can see. Only drivers that show a window are tried, unless the
  // user named drivers; whatever answers is checked below all the same.
  // A desktop's driver is tried only where its variable names a display, so
  // a missing one adds no noise of its own on standard error.
  std::string shownDrivers;
  const char* x = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  if (x && *x) shownDrivers += "x11,";
  // The Wayland library writes its own complaint on standard error when it
  // has no socket to try; a socket that is not there is told in our line.
  std::string noServer;
  if (wayland && *wayland) {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    std::string socket = wayland[0] == '/' ? std::string(wayland)
                         : runtime && *runtime ? std::string(runtime) + "/" + wayland
                                               : std::string();
    struct stat st;
    if (!socket.empty() && stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) shownDrivers += "wayland,";
    else noServer = "no Wayland server at " + (socket.empty() ? std::string(wayland) + " (XDG_RUNTIME_DIR is unset)" : socket) + "; ";
  }
  shownDrivers += "kmsdrm";
  const char* asked = getenv("SDL_VIDEODRIVER");
  if (!asked || !*asked) SDL_SetHint(SDL_HINT_VIDEODRIVER, shownDrivers.c_str());
  // The session bus library keeps buffers SDL's start opened until the
  // process ends; the suppression at the end of this file is not seen from
  // a module loaded this late, so leak checking looks away here.
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  int started = SDL_Init(SDL_INIT_VIDEO);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  if (started != 0) {
    ReportLine("cannot open the display (%s%s); running headless", noServer.c_str(), SDL_GetError());
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  bool shows = false;
  for (const char* d : {"x11", "wayland", "kmsdrm"}) shows = shows || (driver && strcmp(driver, d) == 0);
  if (!shows) {
    ReportLine("cannot open the display (only the %s video driver answered); running headless",
               driver ? driver : "no");
    SDL_Quit();
    return false;
  }
  WakeEvent = SDL_RegisterEvents(1);
  SdlWaitStart();
  SDL_StopTextInput();
  SetBackend(&SdlBackend);
  ClockUseVirtual(false);
  DisplayReset();
  return true;
}

void SdlBackendStop() {
  if (Backend() != &SdlBackend) return;
  SdlDestroyAllWindows();
  SdlWaitStop();
  SDL_Quit();
  WakeEvent = (Uint32)-1;
  SetBackend(&HeadlessBackend);
}

// The host's session-bus library, which SDL's input-method support opens,
// keeps a few buffers until the process ends; leak checking of sanitised
// builds leaves them out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
