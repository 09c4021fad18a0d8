// Real windows for the virtual ones. Every visible top-level window has a
// host window showing its client area; the virtual rectangles stay the
// truth and the host windows follow them (place, size, title, show state,
// z-order), while the user's drags and frame buttons come back as user
// actions. A window's screen image is shown through a texture; a switched
// display mode scales the virtual screen onto the desktop, the window that
// covers it going desktop full screen with its menu bar on the screen or
// above it, as the engine holds the window. Popups without a caption are
// borderless, and a hit-test callback lets the engine's own hit test decide
// whether a press drags them.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include "platform/kernel/zeroed.h"
#include "platform/kernel/report.h"
#include "platform/windows/input.h"
#include "platform/host/sdl_backend.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/menu.h"
#include "platform/toolkit/nonclient_paint.h"
#include "platform/windows/user_action.h"

namespace {

struct RealWindow {
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  SDL_Texture* tex = nullptr;
  int texW = 0, texH = 0;
  int areaW = 0, areaH = 0;  // the size the texture is to have
  bool shown = false, fullscreen = false, minimised = false;
  // To be shown at the next flush; `showAsked` is when that was decided.
  bool showDue = false;
  Uint32 showAsked = 0;
  unsigned showOrder = 0;  // windows due together are shown in the order the engine showed them
  // The host rectangle last asked for; none at first, so that a window
  // wanted at the screen's corner is moved there too.
  SDL_Rect placed{INT_MIN, INT_MIN, 0, 0};
  SDL_Rect dst{0, 0, 0, 0};     // where the client image lands in the host window
  // Full screen: the switched screen's place in the host window; what lies
  // beyond it (a hidden menu bar) stays out of sight.
  SDL_Rect screenClip{0, 0, 0, 0};
  double scale = 1.0;           // host pixels per virtual pixel
  std::string title;
  HWND owner = 0;
  bool dirty = false;
  RECT dirtyRect{0, 0, 0, 0};  // client coordinates
  // The engine-drawn parts around the client area (a menu bar, scroll bars,
  // a popup's frame and caption): the texture shows the whole area, the
  // client image at `clientOff` inside it.
  POINT clientOff{0, 0};
  POINT areaOrigin{0, 0};  // the area's top-left on the virtual screen
  bool framed = false, frameDirty = false;
  std::vector<DWORD> frame;
  // The host's minimised state as it last reported it or was asked for.
  // The engine's state lags the host's reports: a window taken away and
  // brought back within one pump is minimised and restored by the queue
  // after the host shows it again, and neither step is asked back of the
  // host. Only a change the engine makes while no minimise or restore of
  // the window waits in the queue is its own; a report the program took
  // and did not follow leaves nothing behind.
  bool hostIconic = false;
  // Shown and not yet seen placed by the host: a window manager frames a
  // new window around the place it was made at, so its first report may
  // put the client area a frame's width and a title bar's height away from
  // where it was asked to be.
  bool framing = false;
  Uint32 shownAt = 0;
  bool madeOff = false;  // made off its place by a frame learned before
  unsigned batch = 0;    // the flush that showed it (windows shown together share one)
  // A window with a maximise box but no sizing border. The host offers
  // maximising only to a window it may size, so the host window may be
  // sized, down to the smallest size the window's own position rules
  // allow (`minW` x `minH` as last told to the host); what comes of a
  // sizing is the engine's to decide.
  bool maximisable = false;
  int minW = 0, minH = 0;
  // The host maximised the window and was asked to put it back: its moves
  // and sizes until it is back where the engine holds it are the
  // maximise's, not the user's.
  bool puttingBack = false;
};

std::map<HWND, RealWindow> Real;
std::map<Uint32, HWND> ById;
std::vector<SDL_Window*> LastOrder;
HWND DragHwnd = 0;
bool InHitTest = false;
// The window that had the keyboard was destroyed: the host gives the focus
// to no window of ours when there is no window manager, and the program
// would then deactivate while the engine's active window is still up.
bool FocusWasDestroyed = false;
// The frame a window manager put around our captioned windows, as the last
// one framed showed it: a new captioned window is made that far up and to
// the left, so that its client area lands where it was asked to be.
struct FrameExtents {
  int left = 0, top = 0;
};
FrameExtents LearnedFrame;
// How long after showing a window the host's report of it may still be the
// manager's first placement rather than the user's.
constexpr Uint32 FramingLimit = 2000;
// The window the engine's activation was on when windows were last shown
// together, their batch and when it was: the keyboard goes there, whatever
// the manager picks among them for a while (a busy manager picks late).
// Windows shown together are those the program showed between two of its
// waits: a slow start shows them over several flushes, one batch still.
constexpr Uint32 KeyboardSettleLimit = 5000;
HWND KeyboardOwner = 0;
unsigned OwnerBatch = 0, ShowBatches = 0;
bool BatchOpen = false;
Uint32 OwnerSince = 0;
Uint32 LastFlush = 0;
// The shortest time between two flushes that are not forced, in ms.
constexpr Uint32 FlushInterval = 15;
// The longest a window waits to be shown while the program does not wait.
constexpr Uint32 ShowDelayLimit = 100;

// How the virtual screen maps onto the host: 1:1, or scaled into the
// desktop with equal bars while a switched mode is in force.
struct Mapping {
  double s;
  double offX, offY;
};

Mapping CurrentMapping() {
  if (!DisplayIsSwitched()) return Mapping{1.0, 0, 0};
  int sw, sh;
  ScreenGetSize(&sw, &sh);
  SDL_Rect d = SdlDesktopBounds();
  if (sw <= 0 || sh <= 0) return Mapping{1.0, 0, 0};
  double s = std::min((double)d.w / sw, (double)d.h / sh);
  return Mapping{s, d.x + (d.w - sw * s) / 2, d.y + (d.h - sh * s) / 2};
}

void Join(RECT& a, const RECT& b) {
  a.left = std::min(a.left, b.left);
  a.top = std::min(a.top, b.top);
  a.right = std::max(a.right, b.right);
  a.bottom = std::max(a.bottom, b.bottom);
}

void MarkAll(RealWindow& r) {
  r.dirty = true;
  r.frameDirty = r.framed;
  r.dirtyRect = RECT{0, 0, r.texW, r.texH};
}

// The part of a window the real window shows: the client area and what the
// engine draws around it. The host's frame stands in for a captioned
// window's frame and caption; a popup has none, so its whole rectangle is
// the engine's.
RECT EngineArea(HWND hwnd, DWORD style, DWORD exStyle) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  if (style & WS_POPUP) return wr;
  RECT in;
  FrameInsets(style, exStyle, false, &in);
  RECT area{wr.left + in.left, wr.top + in.top, wr.right - in.right, wr.bottom - in.bottom};
  // An empty menu bar has nothing to show: the real window starts at the
  // client area until a script puts items into it.
  HMENU menu = GetMenu(hwnd);
  if (menu && GetMenuItemCount(menu) <= 0) {
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    area.top = o.y;
  }
  return area;
}

void Destroy(HWND hwnd) {
  auto it = Real.find(hwnd);
  if (it == Real.end()) return;
  RealWindow& r = it->second;
  if (r.tex) SDL_DestroyTexture(r.tex);
  if (r.ren) SDL_DestroyRenderer(r.ren);
  if (r.win) {
    if (SDL_GetKeyboardFocus() == r.win) FocusWasDestroyed = true;
    ById.erase(SDL_GetWindowID(r.win));
    LastOrder.erase(std::remove(LastOrder.begin(), LastOrder.end(), r.win), LastOrder.end());
    SDL_DestroyWindow(r.win);
  }
  if (DragHwnd == hwnd) DragHwnd = 0;
  if (KeyboardOwner == hwnd) KeyboardOwner = 0;
  Real.erase(it);
}

// The engine decides whether a press on a borderless popup drags it: its
// hit test polls the button, so the button is down by then.
SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* area, void* data) {
  HWND hwnd = (HWND)(uintptr_t)data;
  if (InHitTest || !IsWindow(hwnd)) return SDL_HITTEST_NORMAL;
  if (!(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) return SDL_HITTEST_NORMAL;
  InHitTest = true;
  POINT p = SdlWindowPointToScreen(hwnd, area->x, area->y);
  InputMouseMoveEvent(p.x, p.y);
  // The key state follows the physical button.
  InputSetKeyState(VK_LBUTTON, true);
  LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, (LPARAM)MakeLong((WORD)p.x, (WORD)p.y));
  InHitTest = false;
  if (hit == HTCAPTION && IsWindow(hwnd)) {
    DragHwnd = hwnd;
    return SDL_HITTEST_DRAGGABLE;
  }
  return SDL_HITTEST_NORMAL;
}

// The window manager's frame around a host window (its
// _NET_FRAME_EXTENTS), once the manager has framed it; false on a bare
// display and before that. Host positions are those of the client area,
// both when placing a shown window and when reading it back; only a window
// being made is placed by its frame's corner.
bool HostFrameExtents(SDL_Window* win, FrameExtents* out) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right) != 0) return false;
  if (!top && !left && !bottom && !right) return false;
  *out = FrameExtents{left, top};
  return true;
}

// The smallest size of `area` (the part of the window the host window
// shows) that the window's own position rules let it have: what its
// procedure makes of a request for the smallest window.
SIZE SmallestArea(HWND hwnd, const RECT& area) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  WINDOWPOS wp{hwnd, 0, wr.left, wr.top, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE};
  SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
  LONG extraW = (wr.right - wr.left) - (area.right - area.left), extraH = (wr.bottom - wr.top) - (area.bottom - area.top);
  return SIZE{std::max<LONG>(1, wp.cx - extraW), std::max<LONG>(1, wp.cy - extraH)};
}

// Where a host window shows `area` of the virtual screen when it is not
// full screen.
SDL_Rect HostRect(const RECT& area, const Mapping& m) {
  int areaW = std::max<int>(1, area.right - area.left), areaH = std::max<int>(1, area.bottom - area.top);
  return SDL_Rect{(int)std::lround(m.offX + area.left * m.s), (int)std::lround(m.offY + area.top * m.s),
                  std::max(1, (int)std::lround(areaW * m.s)), std::max(1, (int)std::lround(areaH * m.s))};
}

// `at`: the place the window is made at (null: the host's choice, 1 x 1),
// so that a new window needs no moving and sizing, which wait for the
// display.
bool Create(HWND hwnd, RealWindow& r, DWORD style, DWORD exStyle, const SDL_Rect* at) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  // Popups get no frame from the host: the engine draws their caption.
  bool captioned = (style & WS_CAPTION) == WS_CAPTION && !(style & WS_POPUP);
  if (!captioned) flags |= SDL_WINDOW_BORDERLESS;
  r.maximisable = captioned && (style & WS_MAXIMIZEBOX) && !(style & WS_THICKFRAME);
  if ((style & WS_THICKFRAME) || r.maximisable) flags |= SDL_WINDOW_RESIZABLE;
  HWND owner = GetWindow(hwnd, GW_OWNER);
  if (owner || (exStyle & WS_EX_TOOLWINDOW)) flags |= SDL_WINDOW_SKIP_TASKBAR;
  // A window that never takes the keyboard is no window manager's to
  // focus. Had it the keyboard, the host's capture of the pointer during a
  // press on another of our windows would go to it, and a press that
  // closes it (a menu's pop-up) would lose its own release with it.
  if ((style & WS_POPUP) && (exStyle & WS_EX_NOACTIVATE)) flags |= SDL_WINDOW_POPUP_MENU;
  // A manager frames a window made at a place with the frame's corner
  // there: a captioned window is made that far off, as far as the frame is
  // known yet (the first one is put back once it is known, SdlKeepAskedPlace).
  FrameExtents frame = captioned ? LearnedFrame : FrameExtents{};
  r.madeOff = at && (frame.left || frame.top);
  if (at)
    r.win = SDL_CreateWindow("", at->x - frame.left, at->y - frame.top, at->w, at->h, flags);
  else
    r.win = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, flags);
  if (!r.win) {
    ReportLine("no window on the display: %s", SDL_GetError());
    return false;
  }
  if (at) r.placed = *at;
  // The software renderer: frames are whole pictures copied from memory,
  // and it needs no graphics driver, so every display behaves the same.
  r.ren = SDL_CreateRenderer(r.win, -1, SDL_RENDERER_SOFTWARE);
  if (!r.ren) {
    ReportLine("no renderer for a window: %s", SDL_GetError());
    SDL_DestroyWindow(r.win);
    r.win = nullptr;
    return false;
  }
  ById[SDL_GetWindowID(r.win)] = hwnd;
  if (!captioned) SDL_SetWindowHitTest(r.win, HitTest, (void*)(uintptr_t)hwnd);
  r.owner = owner;
  if (owner && Real.count(owner) && Real[owner].win) SDL_SetWindowModalFor(r.win, Real[owner].win);
  return true;
}

bool EnsureTexture(RealWindow& r, int w, int h) {
  if (r.tex && r.texW == w && r.texH == h) return true;
  if (r.tex) SDL_DestroyTexture(r.tex);
  r.tex = SDL_CreateTexture(r.ren, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
  // The renderer draws into the window's surface, shared with the display
  // server: its pages are taken in one step, not one by one by the first
  // frame.
  if (SDL_Surface* surface = r.tex ? SDL_GetWindowSurface(r.win) : nullptr)
    PopulatePages(surface->pixels, (size_t)surface->pitch * (size_t)surface->h);
  r.texW = r.tex ? w : 0;
  r.texH = r.tex ? h : 0;
  MarkAll(r);
  return r.tex != nullptr;
}

void Show(RealWindow& r) {
  if (!r.tex) return;
  SDL_SetRenderDrawColor(r.ren, 0, 0, 0, 255);
  SDL_RenderClear(r.ren);
  SDL_RenderSetClipRect(r.ren, r.screenClip.w > 0 ? &r.screenClip : nullptr);
  SDL_RenderCopy(r.ren, r.tex, nullptr, &r.dst);
  SDL_RenderSetClipRect(r.ren, nullptr);
  SDL_RenderPresent(r.ren);
}

}  // namespace

SDL_Window* SdlRealWindow(HWND hwnd) {
  auto it = Real.find(WindowTopLevel(hwnd));
  return it == Real.end() ? nullptr : it->second.win;
}

HWND SdlWindowOwner(Uint32 windowId) {
  auto it = ById.find(windowId);
  return it == ById.end() ? 0 : it->second;
}

POINT SdlWindowPointToScreen(HWND hwnd, int x, int y) {
  POINT p{x, y};
  auto it = Real.find(hwnd);
  if (it != Real.end() && it->second.fullscreen) {
    // Straight through the mapping, whatever the rounding of the image's
    // place; the bars beside a scaled screen count as its edge rows, as the
    // pointer of a real switched mode cannot leave the screen.
    Mapping m = CurrentMapping();
    SDL_Rect d = SdlDesktopBounds();
    int sw, sh;
    ScreenGetSize(&sw, &sh);
    p.x = std::clamp<LONG>((LONG)std::floor((x + d.x - m.offX) / m.s), 0, std::max(0, sw - 1));
    p.y = std::clamp<LONG>((LONG)std::floor((y + d.y - m.offY) / m.s), 0, std::max(0, sh - 1));
    return p;
  }
  if (it != Real.end() && it->second.scale > 0) {
    const RealWindow& r = it->second;
    p.x = (LONG)std::floor((x - r.dst.x) / r.scale) - r.clientOff.x;
    p.y = (LONG)std::floor((y - r.dst.y) / r.scale) - r.clientOff.y;
  }
  ClientToScreen(hwnd, &p);
  return p;
}

POINT SdlGlobalPointer() {
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  Mapping m = CurrentMapping();
  return POINT{(LONG)std::floor((gx - m.offX) / m.s), (LONG)std::floor((gy - m.offY) / m.s)};
}

bool SdlReportedClient(HWND hwnd, int* x, int* y, int* w, int* h) {
  auto it = Real.find(hwnd);
  if (it == Real.end() || !it->second.win || it->second.fullscreen) return false;
  RealWindow& r = it->second;
  Mapping m = CurrentMapping();
  int rx, ry, rw, rh;
  SDL_GetWindowPosition(r.win, &rx, &ry);
  SDL_GetWindowSize(r.win, &rw, &rh);
  if (r.puttingBack) {
    if (rw != r.placed.w || rh != r.placed.h) return false;
    r.puttingBack = false;
  }
  // Where we put it ourselves is where the virtual window is, whatever the
  // rounding of a scaled screen.
  RECT c;
  GetClientRect(hwnd, &c);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  int extraW = r.areaW - c.right, extraH = r.areaH - c.bottom;
  *x = rx == r.placed.x ? o.x : (int)std::lround((rx - m.offX) / m.s) + r.clientOff.x;
  *y = ry == r.placed.y ? o.y : (int)std::lround((ry - m.offY) / m.s) + r.clientOff.y;
  *w = rw == r.placed.w ? c.right : (int)std::lround(rw / m.s) - extraW;
  *h = rh == r.placed.h ? c.bottom : (int)std::lround(rh / m.s) - extraH;
  // The host window is where it is now: when the engine's rules keep the
  // window as it was (a sizing snapped back to the same size), the next
  // sync puts the host window back.
  r.placed = SDL_Rect{rx, ry, rw, rh};
  return true;
}

bool SdlKeepAskedPlace(HWND hwnd) {
  auto it = Real.find(hwnd);
  if (it == Real.end() || !it->second.win || !it->second.framing) return false;
  RealWindow& r = it->second;
  if (r.fullscreen || r.minimised || SDL_GetTicks() - r.shownAt > FramingLimit) {
    r.framing = false;
    return false;
  }
  int rx, ry;
  SDL_GetWindowPosition(r.win, &rx, &ry);
  if (rx == r.placed.x && ry == r.placed.y) {
    r.framing = false;
    return true;
  }
  // Framed away from the asked place: once the frame is known, the window
  // goes back (placed by its client area now); until then the report is
  // the manager's, not the user's. One made off its place for a frame it
  // did not get goes back at once.
  FrameExtents frame;
  bool framed = HostFrameExtents(r.win, &frame);
  if (!framed && !r.madeOff) return true;
  if (!(SDL_GetWindowFlags(r.win) & SDL_WINDOW_BORDERLESS)) LearnedFrame = framed ? frame : FrameExtents{};
  r.framing = false;
  SDL_SetWindowPosition(r.win, r.placed.x, r.placed.y);
  return true;
}

bool SdlKeepKeyboardOnActive(HWND hwnd, Uint32 lastPress) {
  auto pressedSince = [&](Uint32 t) { return lastPress && (int32_t)(lastPress - t) >= 0; };
  // The engine's active window is yet to be shown: the keyboard goes to it
  // then, and what the host reports now is older than the activation.
  HWND active = GetActiveWindow();
  auto a = Real.find(active ? WindowTopLevel(active) : 0);
  if (a != Real.end() && a->first != hwnd && a->second.showDue && !pressedSince(a->second.showAsked)) return true;
  // A window shown with the one the engine activated, given the keyboard
  // by the manager a moment later, the user having pressed nothing since.
  auto it = Real.find(hwnd);
  auto owner = Real.find(KeyboardOwner);
  if (it == Real.end() || owner == Real.end() || hwnd == KeyboardOwner || it->second.batch != OwnerBatch ||
      SDL_GetTicks() - OwnerSince > KeyboardSettleLimit || pressedSince(OwnerSince) || !owner->second.win ||
      !owner->second.shown || owner->second.minimised)
    return false;
  SDL_SetWindowInputFocus(owner->second.win);
  return true;
}

void SdlSyncWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    Destroy(hwnd);
    return;
  }
  DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
  if (style & WS_CHILD) return;
  RECT c;
  GetClientRect(hwnd, &c);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  bool iconic = IsIconic(hwnd) != 0;
  bool visible = IsWindowVisible(hwnd) != 0 && (iconic || (c.right > 0 && c.bottom > 0));
  auto it = Real.find(hwnd);
  if (!visible) {
    if (it != Real.end() && it->second.shown) {
      SDL_HideWindow(it->second.win);
      it->second.shown = false;
    }
    if (it != Real.end()) it->second.showDue = false;
    return;
  }
  RealWindow& r = Real[hwnd];
  if (!r.win) {
    DWORD exStyle = (DWORD)GetWindowLong(hwnd, GWL_EXSTYLE);
    SDL_Rect at = HostRect(EngineArea(hwnd, style, exStyle), CurrentMapping());
    if (!Create(hwnd, r, style, exStyle, iconic ? nullptr : &at)) {
      Real.erase(hwnd);
      return;
    }
  }
  char title[512];
  GetWindowText(hwnd, title, sizeof title);
  std::string utf8 = SjisToUtf8Lossy(title);
  if (utf8 != r.title) {
    r.title = utf8;
    SDL_SetWindowTitle(r.win, utf8.c_str());
  }
  if (iconic && !r.shown) {
    SDL_ShowWindow(r.win);
    r.shown = true;
    r.showDue = false;
  }
  if (iconic != r.minimised && iconic != r.hostIconic && !UserShowCommandWaiting(hwnd)) {
    if (iconic) SDL_MinimizeWindow(r.win);
    else SDL_RestoreWindow(r.win);
    r.hostIconic = iconic;
  }
  r.minimised = iconic;
  if (iconic) return;
  int sw, sh;
  ScreenGetSize(&sw, &sh);
  Mapping m = CurrentMapping();
  r.scale = m.s;
  // The menu bar belongs to the area that covers the screen: it stands on
  // the screen's top rows, or above the screen until it is brought down.
  RECT area = EngineArea(hwnd, style, (DWORD)GetWindowLong(hwnd, GWL_EXSTYLE));
  bool full = DisplayIsSwitched() && area.left <= 0 && area.top <= 0 && area.right >= sw && area.bottom >= sh;
  if (full != r.fullscreen) {
    if (full) {
      // Without a window manager the host does not go full screen by
      // itself: the window is put over the desktop first.
      SDL_Rect d = SdlDesktopBounds();
      SDL_SetWindowPosition(r.win, d.x, d.y);
      SDL_SetWindowSize(r.win, d.w, d.h);
    }
    SDL_SetWindowFullscreen(r.win, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    r.fullscreen = full;
    r.puttingBack = false;
    r.placed = SDL_Rect{INT_MIN, INT_MIN, 0, 0};
  }
  int areaW = std::max<int>(1, area.right - area.left), areaH = std::max<int>(1, area.bottom - area.top);
  r.clientOff = POINT{o.x - area.left, o.y - area.top};
  r.areaOrigin = POINT{area.left, area.top};
  r.framed = areaW != c.right || areaH != c.bottom;
  r.screenClip = SDL_Rect{0, 0, 0, 0};
  if (full) {
    SDL_Rect d = SdlDesktopBounds();
    r.screenClip = SDL_Rect{(int)std::lround(m.offX - d.x), (int)std::lround(m.offY - d.y),
                            (int)std::lround(sw * m.s), (int)std::lround(sh * m.s)};
    r.dst = SDL_Rect{(int)std::lround(m.offX - d.x + area.left * m.s), (int)std::lround(m.offY - d.y + area.top * m.s),
                     (int)std::lround(areaW * m.s), (int)std::lround(areaH * m.s)};
  } else {
    SDL_Rect want = HostRect(area, m);
    if (r.maximisable) {
      SIZE least = SmallestArea(hwnd, area);
      int minW = std::max(1, (int)std::lround(least.cx * m.s)), minH = std::max(1, (int)std::lround(least.cy * m.s));
      if (minW != r.minW || minH != r.minH) SDL_SetWindowMinimumSize(r.win, minW, minH);
      r.minW = minW;
      r.minH = minH;
    }
    if (want.w != r.placed.w || want.h != r.placed.h) SDL_SetWindowSize(r.win, want.w, want.h);
    if (want.x != r.placed.x || want.y != r.placed.y) SDL_SetWindowPosition(r.win, want.x, want.y);
    r.placed = want;
    r.dst = SDL_Rect{0, 0, want.w, want.h};
  }
  r.areaW = areaW;
  r.areaH = areaH;
  // A window not shown yet gets its texture when it is.
  if (r.shown) EnsureTexture(r, areaW, areaH);
  // Whatever changed (a menu, a scroll position, the title, the
  // activation) shows in the engine-drawn parts.
  MarkAll(r);
  // The host shows the window before the program next waits (a program
  // that draws or reads input without waiting gets it after a short
  // while): showing waits for the display to map the window, and its
  // first picture sets up the frame buffer, the two slowest steps of
  // showing, while the program usually has more to do first (a start-up
  // sets the rest of the engine up, then waits for its first timer).
  if (!r.shown && !r.showDue) {
    static unsigned ShowCount = 0;
    r.showDue = true;
    r.showAsked = SDL_GetTicks();
    r.showOrder = ++ShowCount;
  }
}

void SdlHostMaximised(HWND hwnd) {
  auto it = Real.find(hwnd);
  if (it == Real.end() || !it->second.win) return;
  RealWindow& r = it->second;
  // The host may report the maximise again before it has taken the
  // request back: one request reaches the engine.
  bool asked = r.puttingBack;
  r.puttingBack = true;
  SDL_RestoreWindow(r.win);
  if (!asked) UserMaximiseWindow(hwnd);
}

void SdlHostMinimised(HWND hwnd) {
  auto it = Real.find(hwnd);
  if (it == Real.end() || it->second.hostIconic) return;
  it->second.hostIconic = true;
  UserMinimiseWindow(hwnd);
}

void SdlHostRestored(HWND hwnd) {
  auto it = Real.find(hwnd);
  if (it == Real.end() || !it->second.hostIconic) return;
  it->second.hostIconic = false;
  UserRestoreWindow(hwnd);
}

void SdlSyncZOrder() {
  std::vector<SDL_Window*> order;  // top first
  for (HWND h : WindowTopLevels()) {
    auto it = Real.find(h);
    if (it != Real.end() && it->second.shown && !it->second.minimised) order.push_back(it->second.win);
  }
  if (order == LastOrder) return;
  // Raise from the bottom up, starting at the lowest window out of place.
  size_t n = order.size();
  size_t keep = 0;
  while (keep < n && keep < LastOrder.size() &&
         order[n - 1 - keep] == LastOrder[LastOrder.size() - 1 - keep])
    keep++;
  for (size_t i = n - keep; i-- > 0;) SDL_RaiseWindow(order[i]);
  LastOrder = order;
}

void SdlRestoreFocus() {
  if (!FocusWasDestroyed) return;
  FocusWasDestroyed = false;
  HWND active = GetActiveWindow();
  auto it = Real.find(active ? WindowTopLevel(active) : 0);
  if (it == Real.end() || !it->second.win || !it->second.shown || it->second.minimised) return;
  if (SDL_GetKeyboardFocus() != it->second.win) SDL_SetWindowInputFocus(it->second.win);
}

SDL_Window* SdlAnyWindow() {
  for (auto& kv : Real)
    if (kv.second.win) return kv.second.win;
  return nullptr;
}

void SdlDestroyAllWindows() {
  std::vector<HWND> all;
  for (auto& kv : Real) all.push_back(kv.first);
  for (HWND h : all) Destroy(h);
  LastOrder.clear();
}

void SdlPresent(HWND hwnd, const RECT& rect) {
  auto it = Real.find(hwnd);
  if (it == Real.end()) return;
  RealWindow& r = it->second;
  if (!r.dirty) {
    r.dirtyRect = rect;
    r.dirty = true;
  } else {
    Join(r.dirtyRect, rect);
  }
  // Drawing reaches the screen at once, also while the program runs a long
  // operation without taking messages (a copy drawing its meter); the
  // flush keeps to its own pace, and the next wait shows the rest.
  SdlFlushPresents(false);
}

void SdlRepaintWindow(HWND hwnd) {
  auto it = Real.find(hwnd);
  if (it != Real.end()) MarkAll(it->second);
}

// Shows the windows whose showing is due: all of them when `force`,
// otherwise those that have waited long enough that a program drawing or
// reading input without waiting still shows them.
static void ShowDueWindows(bool force, Uint32 now) {
  std::vector<std::pair<unsigned, HWND>> due;
  for (auto& kv : Real) {
    RealWindow& r = kv.second;
    if (r.showDue && (force || now - r.showAsked >= ShowDelayLimit)) due.push_back({r.showOrder, kv.first});
  }
  // A forced flush comes as the program waits: what it shows after is
  // shown apart from what it showed before.
  bool joins = BatchOpen;
  if (force) BatchOpen = false;
  if (due.empty()) return;
  if (!joins) ShowBatches++;
  if (!force) BatchOpen = true;
  // A window manager gives the keyboard to the window it maps last, as the
  // engine gave its activation to the window it showed last.
  std::sort(due.begin(), due.end());
  for (auto& [order, hwnd] : due) {
    RealWindow& r = Real[hwnd];
    r.showDue = false;
    r.batch = ShowBatches;
    EnsureTexture(r, r.areaW, r.areaH);
    // Without a window manager the host gives a window it shows the
    // keyboard; one that never takes it hands it straight back.
    SDL_Window* had = SDL_GetKeyboardFocus();
    SDL_ShowWindow(r.win);
    r.shown = true;
    r.framing = r.placed.x != INT_MIN;
    r.shownAt = SDL_GetTicks();
    if ((GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) && had && had != r.win) SDL_SetWindowInputFocus(had);
    MarkAll(r);
  }
  SdlSyncZOrder();
  // The keyboard goes where the engine's activation is: among windows
  // shown together, the manager's own choice is not always the last. A
  // program the user has left takes nothing back.
  if (!WindowAppIsActive()) return;
  HWND active = GetActiveWindow();
  auto it = Real.find(active ? WindowTopLevel(active) : 0);
  if (it == Real.end() || !it->second.win || !it->second.shown || it->second.minimised) return;
  KeyboardOwner = it->first;
  OwnerBatch = ShowBatches;
  OwnerSince = SDL_GetTicks();
  if (SDL_GetKeyboardFocus() != it->second.win) SDL_SetWindowInputFocus(it->second.win);
}

void SdlFlushPresents(bool force) {
  Uint32 now = SDL_GetTicks();
  if (!force && now - LastFlush < FlushInterval) return;
  LastFlush = now;
  ShowDueWindows(force, now);
  for (auto& kv : Real) {
    RealWindow& r = kv.second;
    if (!r.dirty || !r.shown || r.minimised || !r.tex) continue;
    r.dirty = false;
    int w = 0, h = 0;
    const DWORD* px = nullptr;
    if (!ScreenImageOf(kv.first, &w, &h, &px) || !px) {
      Show(r);
      continue;
    }
    if (r.framed) {
      // A size change is on its way through the window's own update.
      if (w + r.clientOff.x > r.texW || h + r.clientOff.y > r.texH) continue;
      size_t n = (size_t)r.texW * r.texH;
      if (r.frame.size() != n) {
        r.frame.assign(n, 0);
        r.frameDirty = true;
      }
      bool whole = r.frameDirty;
      if (whole) PaintNonClient(kv.first, r.frame.data(), r.texW, r.texH, r.areaOrigin);
      r.frameDirty = false;
      RECT d = whole ? RECT{0, 0, w, h} : r.dirtyRect;
      d.left = std::max<LONG>(d.left, 0);
      d.top = std::max<LONG>(d.top, 0);
      d.right = std::min<LONG>(d.right, w);
      d.bottom = std::min<LONG>(d.bottom, h);
      for (LONG y = d.top; y < d.bottom; y++)
        std::copy(px + (size_t)y * w + d.left, px + (size_t)y * w + d.right,
                  r.frame.begin() + (long)((size_t)(y + r.clientOff.y) * r.texW + r.clientOff.x + d.left));
      if (whole) {
        SDL_UpdateTexture(r.tex, nullptr, r.frame.data(), r.texW * 4);
      } else if (d.left < d.right && d.top < d.bottom) {
        SDL_Rect area{d.left + r.clientOff.x, d.top + r.clientOff.y, d.right - d.left, d.bottom - d.top};
        SDL_UpdateTexture(r.tex, &area, r.frame.data() + (size_t)area.y * r.texW + area.x, r.texW * 4);
      }
      Show(r);
      continue;
    }
    // A size change is on its way through the window's own update.
    if (w != r.texW || h != r.texH) continue;
    RECT d = r.dirtyRect;
    d.left = std::max<LONG>(d.left, 0);
    d.top = std::max<LONG>(d.top, 0);
    d.right = std::min<LONG>(d.right, w);
    d.bottom = std::min<LONG>(d.bottom, h);
    if (d.left < d.right && d.top < d.bottom) {
      SDL_Rect area{d.left, d.top, d.right - d.left, d.bottom - d.top};
      SDL_UpdateTexture(r.tex, &area, px + (size_t)d.top * w + d.left, w * 4);
    }
    Show(r);
  }
}

void SdlShowCursor(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlWarpCursor(int x, int y) {
  HWND top = WindowTopLevel(WindowFromPoint(POINT{x, y}));
  auto it = Real.find(top);
  if (it != Real.end() && it->second.win) {
    POINT o{0, 0};
    ClientToScreen(top, &o);
    const RealWindow& r = it->second;
    SDL_WarpMouseInWindow(r.win, r.dst.x + (int)std::lround((x - o.x + r.clientOff.x) * r.scale),
                          r.dst.y + (int)std::lround((y - o.y + r.clientOff.y) * r.scale));
    return;
  }
  Mapping m = CurrentMapping();
  SDL_WarpMouseGlobal((int)std::lround(m.offX + x * m.s), (int)std::lround(m.offY + y * m.s));
}

void SdlCheckDragEnd() {
  if (!DragHwnd) return;
  if (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) return;
  DragHwnd = 0;
  InputSetKeyState(VK_LBUTTON, false);
}
