// Window classes and windows: creation and destruction, rectangles in the
// virtual screen with frames derived from the style, z-order, show state,
// the window long and the window text. Every change that Windows reports
// synchronously is reported here the same way: WM_WINDOWPOSCHANGING (the
// procedure may edit it) before a move, WM_MOVE/WM_SIZE after it, and
// WM_DESTROY/WM_NCDESTROY inside DestroyWindow.
#include "platform/host/backend.h"
#include "platform/pixels/surface.h"
#include "platform/windows/input.h"
#include "platform/windows/scroll.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Windows refer to their class by its index in Classes, so an entry keeps its place until
// WindowsReset; UnregisterClass blanks the name instead of erasing.
struct WindowClass {
  std::string name;  // upper-cased for comparison
  WNDCLASS wc;
};

// Each Window is held by a unique_ptr, so a Window* stays valid while the Windows vector grows. It
// doesn't survive the window's destruction, and a window procedure may destroy any window: after a
// SendMessage, look the handle up again with W before touching the fields.
struct Window {
  HWND hwnd;
  int classIndex;
  WNDPROC proc;
  std::string title;
  DWORD style, exStyle;
  HWND parent;  // WS_CHILD windows only
  HWND owner;   // top-level owner of a popup
  RECT rect;    // outer rectangle, screen or parent-client coordinates
  // The rectangle SW_RESTORE goes back to. ShowWindow saves it only on leaving the normal state,
  // so a window maximised and then minimised still remembers its place from before both.
  RECT normalRect;
  RECT reportedClient;  // the client area as WM_MOVE/WM_SIZE last told it
  HMENU menu;
  LONG id, userData;
  HINSTANCE instance;
  std::vector<BYTE> extra;
  // Set before the first message of destruction goes out. It makes a nested DestroyWindow return 0
  // and keeps the window out of WindowPaintDue.
  bool destroying;
  // One flag for the whole window; no update rectangle is kept.
  bool needsPaint;
  std::vector<HWND> children;  // top first
};

// Starting above zero keeps the null handle and small special values such as HWND_TOP and
// HWND_BOTTOM from ever naming a window.
static constexpr HWND HwndBase = 0x100;
static std::vector<WindowClass> Classes;
// The slot of a destroyed window stays null and is not filled again, so every loop over this
// vector has to skip nulls.
static std::vector<std::unique_ptr<Window>> Windows;  // index = hwnd - HwndBase
static std::vector<HWND> ZOrder;                      // top-level windows, top first
static HMENU (*MenuLoader)(HINSTANCE, int) = nullptr;
// ActiveWnd is a top-level window, and FocusWnd is meant to lie inside it. LastActiveWnd outlives
// a loss of the activation, so that WindowSetAppActive can return to the same window.
static HWND ActiveWnd = 0, FocusWnd = 0, CaptureWnd = 0, LastActiveWnd = 0;
// Kept apart from ActiveWnd: minimising the active window with SW_MINIMIZE clears ActiveWnd while
// the application still counts as active.
static bool AppActive = false;
static int ScreenW = 1024, ScreenH = 768;
static constexpr int TaskBarHeight = 30;
static std::thread::id GuiThread = std::this_thread::get_id();

// Turns a handle into its window, or null for zero, an unknown handle or a destroyed window.
// Handle 0x102 is slot 2. Other functions use the null result to end their walks up the parents,
// since a top-level window has parent 0.
static Window* W(HWND hwnd) {
  if (hwnd < HwndBase) return nullptr;
  size_t i = hwnd - HwndBase;
  if (i >= Windows.size()) return nullptr;
  return Windows[i].get();
}

// Upper-cases ASCII letters only. The second byte of a double-byte character can have the value of
// a lowercase letter: in 0x83 0x61 the 0x61 must not become 0x41, or the name would hold another
// character.
static std::string Upper(const char* s) {
  std::string r(s ? s : "");
  for (size_t i = 0; i < r.size(); i++) {
    unsigned char c = (unsigned char)r[i];
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      i++;  // a double-byte character stays as it is
      continue;
    }
    if (c >= 'a' && c <= 'z') r[i] = (char)(c - 32);
  }
  return r;
}

bool WindowIsGuiThread() { return std::this_thread::get_id() == GuiThread; }

// Frees all windows without sending WM_DESTROY or telling the backend. Handles start again at
// HwndBase, so handles from before the reset must not be kept. The calling thread becomes the GUI
// thread.
void WindowsReset() {
  Classes.clear();
  Windows.clear();
  ZOrder.clear();
  MenuLoader = nullptr;
  ActiveWnd = FocusWnd = CaptureWnd = LastActiveWnd = 0;
  AppActive = false;
  GuiThread = std::this_thread::get_id();
  ScrollReset();
}

// The backend is told about the top-level window even when a child changed. The hook is optional,
// hence the null test.
void WindowFrameChanged(HWND hwnd) {
  if (W(hwnd) && Backend()->WindowChanged) Backend()->WindowChanged(WindowTopLevel(hwnd));
}

void ScreenSetSize(int width, int height) {
  ScreenW = width;
  ScreenH = height;
}

void ScreenGetSize(int* width, int* height) {
  *width = ScreenW;
  *height = ScreenH;
}

// With the default 1024 x 768 screen the work area is 0, 0, 1024, 738.
void GetWorkArea(RECT* rect) { *rect = RECT{0, 0, ScreenW, ScreenH - TaskBarHeight}; }

// ---- classes ----

void SetClassMenuLoader(HMENU (*loader)(HINSTANCE, int)) { MenuLoader = loader; }

static int FindClass(const char* name) {
  std::string key = Upper(name);
  for (size_t i = 0; i < Classes.size(); i++)
    if (Classes[i].name == key) return (int)i;
  return -1;
}

// Returns 0 on any refusal, including a name that differs from a registered one only in case. The
// atom is 0xC000 plus the class index, so the first class gets 0xC000.
ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return 0;
  if (wc->cbWndExtra < 0 || wc->cbWndExtra > 40 || wc->cbClsExtra < 0) return 0;
  if (FindClass(wc->lpszClassName) >= 0) return 0;
  Classes.push_back({Upper(wc->lpszClassName), *wc});
  Classes.back().wc.lpszClassName = nullptr;  // the caller's string may go away
  return (ATOM)(0xC000 + Classes.size() - 1);
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
  int i = FindClass(className);
  if (i < 0) return 0;
  // A live window still reads its class through classIndex, for its style and its name, so a class
  // in use can't go.
  for (auto& w : Windows)
    if (w && w->classIndex == i) return 0;
  Classes[(size_t)i].name.clear();  // indexes of other classes stay valid
  return 1;
}

// ---- geometry ----

static bool HasMenuBar(const Window* w) { return w->menu != 0 && !(w->style & WS_CHILD); }

// The result is in the same space as rect: the screen for a top-level window, the parent's client
// area for a child. With insets of 4 left, 23 top, 4 right and 4 bottom and no scroll bars, a rect
// of 100, 100, 500, 400 gives 104, 123, 496, 396.
static RECT ClientInParent(const Window* w) {
  // A minimised window has no client area.
  if (w->style & WS_MINIMIZE) return RECT{w->rect.left, w->rect.top, w->rect.left, w->rect.top};
  RECT in;
  FrameInsets(w->style, w->exStyle, HasMenuBar(w), &in);
  // Scroll bars take their band out of the client area, inside the frame.
  RECT bars;
  ScrollInsets(w->style, &bars);
  RECT c{w->rect.left + in.left, w->rect.top + in.top, w->rect.right - in.right - bars.right,
         w->rect.bottom - in.bottom - bars.bottom};
  // A window smaller than its own frame gets an empty client area, not one with a negative size.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// Offset of a window's own coordinate space (its parent's client area).
static POINT ParentOrigin(const Window* w) {
  // Adds up the client corners of all ancestors. For a control in a child whose client starts at
  // (10, 20), inside a top-level window whose client starts at (104, 123), this is (114, 143). A
  // top-level window has no parent to visit and gets (0, 0).
  POINT o{0, 0};
  const Window* p = W(w->parent);
  while (p) {
    RECT c = ClientInParent(p);
    o.x += c.left;
    o.y += c.top;
    p = W(p->parent);
  }
  return o;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = W(hwnd);
  if (!w || !rect) return 0;
  POINT o = ParentOrigin(w);
  *rect = RECT{w->rect.left + o.x, w->rect.top + o.y, w->rect.right + o.x, w->rect.bottom + o.y};
  return 1;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = W(hwnd);
  if (!w || !rect) return 0;
  RECT c = ClientInParent(w);
  *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return 1;
}

static POINT ClientOrigin(const Window* w) {
  POINT o = ParentOrigin(w);
  RECT c = ClientInParent(w);
  return POINT{o.x + c.left, o.y + c.top};
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  Window* w = W(hwnd);
  if (!w || !pt) return 0;
  POINT o = ClientOrigin(w);
  pt->x += o.x;
  pt->y += o.y;
  return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Window* w = W(hwnd);
  if (!w || !pt) return 0;
  POINT o = ClientOrigin(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return 1;
}

// Grows a client rectangle by the frame alone. The band that ClientInParent takes off for scroll
// bars is not added, so a caller who wants them must make room itself.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return 0;
  RECT in;
  FrameInsets(style, exStyle, menu != 0, &in);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return 1;
}

// ---- lookups ----

BOOL IsWindow(HWND hwnd) { return W(hwnd) != nullptr; }

WNDPROC WindowProcOf(HWND hwnd) {
  Window* w = W(hwnd);
  return w ? w->proc : nullptr;
}

// Follows parents, not owners: an owned popup is its own top-level window. A dead handle gives 0.
HWND WindowTopLevel(HWND hwnd) {
  Window* w = W(hwnd);
  while (w && w->parent) w = W(w->parent);
  return w ? w->hwnd : 0;
}

// Returned by value, so a caller can go through the list while window procedures create, destroy
// or reorder windows.
std::vector<HWND> WindowTopLevels() { return ZOrder; }

// A window counts as visible only if it and all its ancestors have WS_VISIBLE. Being minimised
// doesn't matter here, nor does being covered by another window.
BOOL IsWindowVisible(HWND hwnd) {
  Window* w = W(hwnd);
  while (w) {
    if (!(w->style & WS_VISIBLE)) return 0;
    w = W(w->parent);
  }
  return hwnd != 0 && W(hwnd) != nullptr;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = W(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? 1 : 0;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = W(hwnd);
  return w && (w->style & WS_MINIMIZE) ? 1 : 0;
}

// True at any depth below parent, but not for the window itself, and ownership doesn't count.
// Callers that mean "this window or something in it" therefore test for equality as well.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = W(hwnd);
  while (w && w->parent) {
    if (w->parent == parent) return 1;
    w = W(w->parent);
  }
  return 0;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = W(hwnd);
  return w && !(w->style & WS_DISABLED) ? 1 : 0;
}

// Returns whether the window was disabled before the call, not whether the call worked. WM_ENABLE
// goes out only on a real change.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = W(hwnd);
  if (!w) return 0;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? 1 : 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    SendMessage(hwnd, WM_ENABLE, 1, 0);
  } else if (!enable && !wasDisabled) {
    w->style |= WS_DISABLED;
    // A disabled window must not keep the keyboard, so the focus leaves it and its descendants
    // before it hears WM_ENABLE.
    if (FocusWnd == hwnd || IsChild(hwnd, FocusWnd)) SetFocus(0);
    SendMessage(hwnd, WM_ENABLE, 0, 0);
  }
  return wasDisabled;
}

HWND GetParent(HWND hwnd) {
  Window* w = W(hwnd);
  if (!w) return 0;
  return w->parent ? w->parent : w->owner;
}

static const std::vector<HWND>& SiblingList(const Window* w) {
  Window* p = W(w->parent);
  return p ? p->children : ZOrder;
}

// Siblings are listed top first, so GW_HWNDNEXT gives the window below and GW_HWNDPREV the one
// above; past either end the answer is 0.
HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = W(hwnd);
  if (!w) return 0;
  if (cmd == GW_OWNER) return w->owner;
  if (cmd == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  const std::vector<HWND>& list = SiblingList(w);
  auto it = std::find(list.begin(), list.end(), hwnd);
  if (it == list.end()) return 0;
  switch (cmd) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return it + 1 == list.end() ? 0 : *(it + 1);
    case GW_HWNDPREV: return it == list.begin() ? 0 : *(it - 1);
  }
  return 0;
}

// Searches top-level windows only and returns the topmost match. A null argument matches anything;
// the class name ignores case, while the title must match exactly.
HWND FindWindow(const char* className, const char* title) {
  int cls = className ? FindClass(className) : -1;
  if (className && cls < 0) return 0;
  for (HWND h : ZOrder) {
    Window* w = W(h);
    if (className && w->classIndex != cls) continue;
    if (title && w->title != title) continue;
    return h;
  }
  return 0;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
  Window* w = W(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  const std::string& name = Classes[(size_t)w->classIndex].name;
  int n = std::min((int)name.size(), size - 1);
  memcpy(buffer, name.data(), (size_t)n);
  buffer[n] = 0;
  return n;
}

// Nothing is stored here: the text goes to the procedure as WM_SETTEXT, so a window can handle it
// in its own way. A null text is sent as an empty string.
BOOL SetWindowText(HWND hwnd, const char* text) {
  if (!W(hwnd)) return 0;
  return SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : "")) ? 1 : 0;
}

static void Notify(HWND h);

// Sets the title without sending WM_SETTEXT, so it can serve the handling of that message without
// looping.
void WindowStoreText(HWND hwnd, const char* text) {
  Window* w = W(hwnd);
  if (!w) return;
  w->title = text ? text : "";
  Notify(hwnd);
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
  Window* w = W(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // One byte is kept for the terminator: a buffer of 5 takes 4 characters of a longer title, and 4
  // is returned.
  int n = std::min((int)w->title.size(), size - 1);
  memcpy(buffer, w->title.data(), (size_t)n);
  buffer[n] = 0;
  return n;
}

int GetWindowTextLength(HWND hwnd) {
  Window* w = W(hwnd);
  return w ? (int)w->title.size() : 0;
}

LONG GetWindowLong(HWND hwnd, int index) {
  Window* w = W(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return (LONG)w->style;
    case GWL_EXSTYLE: return (LONG)w->exStyle;
    case GWL_ID: return w->id;
    case GWL_USERDATA: return w->userData;
  }
  // Indexes from 0 up are byte offsets into the extra bytes, and all four bytes must fit: with 8
  // extra bytes, offset 4 works and 5 gives 0. The offset needn't be aligned, hence the memcpy.
  if (index < 0 || (size_t)index + 4 > w->extra.size()) return 0;
  LONG v;
  memcpy(&v, &w->extra[(size_t)index], 4);
  return v;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* w = W(hwnd);
  if (!w) return 0;
  LONG old = GetWindowLong(hwnd, index);
  switch (index) {
    // Only the bits are stored. The new frame is reported to the procedure when a SetWindowPos
    // follows, which compares the client area with reportedClient.
    case GWL_STYLE: w->style = (DWORD)value; return old;
    case GWL_EXSTYLE: w->exStyle = (DWORD)value; return old;
    case GWL_ID: w->id = value; return old;
    case GWL_USERDATA: w->userData = value; return old;
  }
  if (index < 0 || (size_t)index + 4 > w->extra.size()) return 0;
  memcpy(&w->extra[(size_t)index], &value, 4);
  return old;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = W(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : 0;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = W(hwnd);
  if (!w || (w->style & WS_CHILD)) return 0;
  RECT before;
  GetClientRect(hwnd, &before);
  w->menu = menu;
  // The frame grew or shrank: the client area changed size.
  SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                                        SWP_FRAMECHANGED);
  return 1;
}

// ---- painting ----

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  // The rectangle is ignored, and the whole window is marked. A zero handle marks every live
  // window.
  if (hwnd == 0) {
    for (auto& w : Windows)
      if (w) w->needsPaint = true;
    return 1;
  }
  Window* w = W(hwnd);
  if (!w) return 0;
  w->needsPaint = true;
  return 1;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
  Window* w = W(hwnd);
  if (!w) return 0;
  w->needsPaint = false;
  return 1;
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = W(hwnd);
  if (!w) return 0;
  if (w->needsPaint && IsWindowVisible(hwnd)) {
    // Cleared before the message, so that an InvalidateRect made during WM_PAINT survives and
    // causes another paint.
    w->needsPaint = false;
    SendMessage(hwnd, WM_PAINT, 0, 0);
  }
  return 1;
}

// Finds the first window in creation order that needs painting, limited to filter and its
// descendants if filter is given. The flag stays set, so the same window is found again until
// something validates it.
bool WindowPaintDue(HWND filter, MSG* out) {
  for (auto& w : Windows) {
    if (!w || !w->needsPaint || w->destroying) continue;
    if (filter != 0 && w->hwnd != filter && !IsChild(filter, w->hwnd)) continue;
    if (!IsWindowVisible(w->hwnd)) continue;
    *out = MSG{w->hwnd, WM_PAINT, 0, 0, ClockNow(), POINT{0, 0}};
    return true;
  }
  return false;
}

// ---- z-order ----

static bool IsTopmost(HWND h) {
  Window* w = W(h);
  return w && (w->exStyle & WS_EX_TOPMOST);
}

static void ZRemove(std::vector<HWND>& list, HWND h) {
  list.erase(std::remove(list.begin(), list.end(), h), list.end());
}

// Places `h` in its sibling list after `after` (HWND_TOP/BOTTOM/TOPMOST/
// NOTOPMOST or a sibling), keeping topmost windows above the others, then
// lifts its owned popups above it.
static void ZPlace(Window* w, HWND after, bool ownerOrder) {
  std::vector<HWND>& list = w->parent ? W(w->parent)->children : ZOrder;
  HWND h = w->hwnd;
  if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  // A popup owned by a topmost window (a dialog of the full-screen game)
  // is topmost too, or it would open under its owner.
  bool hasOwner = !w->parent && w->owner && W(w->owner);
  // This comes after HWND_NOTOPMOST was applied, so a popup can't leave the topmost band while its
  // owner is in it.
  if (hasOwner && IsTopmost(w->owner)) w->exStyle |= WS_EX_TOPMOST;
  // Taken out first, so that all positions worked out below refer to the list without it.
  ZRemove(list, h);
  bool top = IsTopmost(h);
  // The list keeps all topmost windows ahead of the others. This is the border between the two
  // bands: 2 for two topmost windows followed by normal ones.
  size_t firstNormal = 0;
  while (firstNormal < list.size() && IsTopmost(list[firstNormal])) firstNormal++;
  size_t pos;
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    pos = top ? 0 : firstNormal;
  } else if (after == HWND_BOTTOM) {
    pos = top ? firstNormal : list.size();
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    // Directly below the given sibling: after B in A, B, C is position 2. A handle that isn't in
    // the list falls back to the top of the window's own band, and the two lines below hold the
    // position inside that band.
    pos = it == list.end() ? (top ? 0 : firstNormal) : (size_t)(it - list.begin()) + 1;
    if (top && pos > firstNormal) pos = firstNormal;
    if (!top && pos < firstNormal) pos = firstNormal;
  }
  // Nor does it ever go below its owner.
  if (hasOwner) {
    auto it = std::find(list.begin(), list.end(), w->owner);
    // Taking the owner's own index puts the window directly above it: with the owner at 1 and a
    // position of 3, it goes in at 1 and the owner moves down to 2.
    if (it != list.end() && (size_t)(it - list.begin()) < pos) pos = (size_t)(it - list.begin());
  }
  list.insert(list.begin() + (ptrdiff_t)pos, h);
  if (!ownerOrder || w->parent) return;
  // Owned popups stay above their owner.
  std::vector<HWND> owned;
  // W is used without a null test because ZOrder holds live windows only; SendNcDestroyAndFree
  // takes a handle out before it frees the window.
  for (HWND o : ZOrder)
    if (W(o)->owner == h) owned.push_back(o);
  // Each goes directly above the owner in turn, top first, so they keep
  // their order among themselves.
  for (size_t k = 0; k < owned.size(); k++) {
    Window* ow = W(owned[k]);
    ZRemove(ZOrder, owned[k]);
    auto it = std::find(ZOrder.begin(), ZOrder.end(), h);
    // Looked up anew each time, since every move shifts the owner. From H, P1, P2 the first pass
    // gives P1, H, P2 and the second P1, P2, H.
    size_t at = (size_t)(it - ZOrder.begin());
    if (!IsTopmost(owned[k]) && IsTopmost(h)) ow->exStyle |= WS_EX_TOPMOST;
    // An owner leaving the topmost band takes its popups with it.
    if (after == HWND_NOTOPMOST) ow->exStyle &= ~WS_EX_TOPMOST;
    ZOrder.insert(ZOrder.begin() + (ptrdiff_t)at, owned[k]);
  }
}

// ---- position changes ----

static void Notify(HWND h) {
  if (Backend()->WindowChanged) Backend()->WindowChanged(h);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = W(hwnd);
  if (!w || WindowMoveRefused()) return 0;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // The procedure sees the real position and size even when they aren't to change. Its edits to
  // them count only if it also clears the matching flag, because the code below reads the flags
  // from wp.
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
  }
  bool visible = (w->style & WS_VISIBLE) != 0;
  // Showing a visible window or hiding a hidden one is no change. Dropping the flag keeps the
  // later steps from repainting or passing on the activation for nothing.
  if ((flags & SWP_SHOWWINDOW) && visible) wp.flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !visible) wp.flags &= ~SWP_HIDEWINDOW;
  if (!(wp.flags & SWP_NOSENDCHANGING)) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
    // The procedure may have destroyed the window, or begun to, while it handled the message.
    w = W(hwnd);
    if (!w || w->destroying) return 0;
  }
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;
  // Compared with what the window was last told, so that a style or menu
  // change followed by SWP_FRAMECHANGED reports the new client size.
  RECT oldClient = w->reportedClient;
  RECT oldRect = w->rect;
  if (!(wp.flags & SWP_NOMOVE)) {
    // The far edges move first, while left and top still hold the old values the distance is
    // measured from. Moving 10, 10, 110, 60 to (30, 40) gives 30, 40, 130, 90, with the size
    // unchanged.
    w->rect.right += wp.x - w->rect.left;
    w->rect.bottom += wp.y - w->rect.top;
    w->rect.left = wp.x;
    w->rect.top = wp.y;
  }
  if (!(wp.flags & SWP_NOSIZE)) {
    w->rect.right = w->rect.left + wp.cx;
    w->rect.bottom = w->rect.top + wp.cy;
  }
  if (!(wp.flags & SWP_NOZORDER)) ZPlace(w, wp.hwndInsertAfter, !(wp.flags & SWP_NOOWNERZORDER));
  if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  RECT newClient = ClientInParent(w);
  // Updated before WM_WINDOWPOSCHANGED goes out, so a nested SetWindowPos from the procedure
  // compares with this state and doesn't report the same change twice.
  w->reportedClient = newClient;
  if (newClient.left == oldClient.left && newClient.top == oldClient.top)
    wp.flags |= SWP_NOCLIENTMOVE;
  if (newClient.right - newClient.left == oldClient.right - oldClient.left &&
      newClient.bottom - newClient.top == oldClient.bottom - oldClient.top)
    wp.flags |= SWP_NOCLIENTSIZE;
  if (memcmp(&oldRect, &w->rect, sizeof(RECT)) != 0 || (wp.flags & SWP_SHOWWINDOW))
    w->needsPaint = true;
  Notify(hwnd);
  // Only a visible top-level window that isn't active yet qualifies. The activation itself waits
  // until the procedure has heard of the new position.
  bool activate = !(wp.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && !w->parent &&
                  (w->style & WS_VISIBLE) && ActiveWnd != hwnd;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
  if ((wp.flags & SWP_HIDEWINDOW) && W(hwnd)) {
    if (ActiveWnd == hwnd) {
      // The next visible window takes the activation.
      HWND next = 0;
      Window* hw = W(hwnd);
      // A visible owner comes first, so closing a dialog leads back to the window it belongs to.
      // Otherwise it is the topmost visible window that isn't owned by the hidden one, or none.
      if (hw->owner && IsWindowVisible(hw->owner)) next = hw->owner;
      for (size_t i = 0; !next && i < ZOrder.size(); i++)
        if (ZOrder[i] != hwnd && W(ZOrder[i])->owner != hwnd && IsWindowVisible(ZOrder[i]))
          next = ZOrder[i];
      SetActiveWindow(next);
    } else if (FocusWnd == hwnd || IsChild(hwnd, FocusWnd)) {
      SetFocus(ActiveWnd);
    }
  }
  if (activate && W(hwnd)) SetActiveWindow(hwnd);
  return 1;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, 0, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

static RECT MaximisedRect(const Window* w) {
  RECT work;
  GetWorkArea(&work);
  RECT in;
  FrameInsets(w->style, w->exStyle, HasMenuBar(w), &in);
  // The side and bottom frames lie outside the work area, as on Windows.
  return RECT{work.left - in.left, work.top - in.bottom, work.right + in.right,
              work.bottom + in.bottom};
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = W(hwnd);
  if (!w) return 0;
  // This earlier visibility is the return value; it doesn't tell whether the command worked.
  BOOL wasVisible = (w->style & WS_VISIBLE) ? 1 : 0;
  bool wasIconic = (w->style & WS_MINIMIZE) != 0;
  bool show = cmd != SW_HIDE;
  bool activate = cmd == SW_SHOWNORMAL || cmd == SW_SHOW || cmd == SW_SHOWMAXIMIZED ||
                  cmd == SW_RESTORE || cmd == SW_SHOWDEFAULT;
  if (show != (bool)wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
  w = W(hwnd);
  if (!w) return wasVisible;
  UINT swp = SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE);
  if (!show) {
    SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                          SWP_NOACTIVATE);
    return wasVisible;
  }
  // Commands that change no state, such as SW_SHOW, keep the current rectangle.
  RECT target = w->rect;
  bool stateChange = false;
  if (cmd == SW_SHOWMAXIMIZED) {
    if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = w->rect;
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    target = MaximisedRect(w);
    stateChange = true;
  } else if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
    if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = w->rect;
    w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    // A minimised window is parked far outside the virtual screen, while its real place waits in
    // normalRect.
    target = RECT{-32000, -32000, -32000 + 160, -32000 + 24};
    stateChange = true;
  } else if (cmd == SW_RESTORE || ((cmd == SW_SHOWNORMAL || cmd == SW_SHOWDEFAULT) &&
                                   (w->style & (WS_MAXIMIZE | WS_MINIMIZE)))) {
    if (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
      w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
      target = w->normalRect;
      stateChange = true;
    }
  }
  SetWindowPos(hwnd, 0, target.left, target.top, target.right - target.left,
               target.bottom - target.top,
               swp | SWP_SHOWWINDOW | (stateChange ? SWP_FRAMECHANGED : 0));
  // The application stays active with no active window. The other minimising commands leave the
  // activation where it is.
  if (W(hwnd) && cmd == SW_MINIMIZE && ActiveWnd == hwnd) SetActiveWindow(0);
  // A window that became active while it was minimised kept no focus, and
  // its keys came as system keys. Restored, it hears its activation again,
  // whose default handling gives it the keyboard (a dialog gives it back to
  // its control).
  if (W(hwnd) && wasIconic && !IsIconic(hwnd) && ActiveWnd == hwnd && FocusWnd != hwnd && !IsChild(hwnd, FocusWnd))
    SendMessage(hwnd, WM_ACTIVATE, MakeLong(WA_ACTIVE, 0), 0);
  return wasVisible;
}

// ---- activation and focus ----

static void BroadcastActivateApp(bool active) {
  // A copy, because a procedure may create, destroy or reorder windows during the round; each
  // handle is tested again before its turn.
  std::vector<HWND> tops = ZOrder;
  for (HWND h : tops)
    if (W(h)) SendMessage(h, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

HWND GetActiveWindow() { return ActiveWnd; }
bool WindowAppIsActive() { return AppActive; }
HWND GetForegroundWindow() { return AppActive ? ActiveWnd : 0; }
HWND GetFocus() { return FocusWnd; }

// The focus must lie in the active window, so focusing a control elsewhere first activates its
// top-level window. Zero takes the focus away from everything. The return value is the previous
// focus, or 0 if the handle is dead or the activation was refused.
HWND SetFocus(HWND hwnd) {
  HWND old = FocusWnd;
  if (hwnd && !W(hwnd)) return 0;
  if (hwnd == old) return old;
  if (hwnd) {
    HWND top = WindowTopLevel(hwnd);
    if (top != ActiveWnd) {
      SetActiveWindow(top);
      if (WindowTopLevel(hwnd) != ActiveWnd) return 0;
      // Handling the activation may already have put the focus here; going on would send the focus
      // messages twice. If it went elsewhere, that window is now the one to lose it.
      if (FocusWnd == hwnd) return old;
      old = FocusWnd;
    }
  }
  // Changed before the messages, so GetFocus gives the new window inside WM_KILLFOCUS. If that
  // handler moves the focus on, WM_SETFOCUS is not sent here.
  FocusWnd = hwnd;
  if (old && W(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  if (hwnd && FocusWnd == hwnd) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

// The old window is told first, then the application if it was inactive, then the new window is
// raised and told. A hidden or disabled window is refused with 0 and nothing changes.
static HWND Activate(HWND hwnd, WORD how) {
  HWND old = ActiveWnd;
  if (hwnd) hwnd = WindowTopLevel(hwnd);
  if (hwnd == old) return old;
  if (hwnd && (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd))) return 0;
  // Set before any message, so nested calls see the new state. Each step below compares ActiveWnd
  // with hwnd again and stops if a procedure has activated something else.
  ActiveWnd = hwnd;
  if (hwnd) LastActiveWnd = hwnd;
  if (old && W(old)) {
    SendMessage(old, WM_NCACTIVATE, 0, 0);
    SendMessage(old, WM_ACTIVATE, MakeLong(WA_INACTIVE, IsIconic(old) ? 1 : 0), (LPARAM)hwnd);
  }
  if (ActiveWnd != hwnd) return old;  // a procedure moved the activation on
  if (!hwnd) {
    if (FocusWnd && W(FocusWnd)) {
      HWND f = FocusWnd;
      FocusWnd = 0;
      SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    FocusWnd = 0;
    return old;
  }
  if (!AppActive) {
    AppActive = true;
    BroadcastActivateApp(true);
    if (ActiveWnd != hwnd) return old;
  }
  // Raises the window together with its owned popups; it is already recorded as active, so
  // SetWindowPos must not activate it.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!W(hwnd) || ActiveWnd != hwnd) return old;
  SendMessage(hwnd, WM_NCACTIVATE, 1, 0);
  SendMessage(hwnd, WM_ACTIVATE, MakeLong(how, IsIconic(hwnd) ? 1 : 0), (LPARAM)old);
  return old;
}

HWND SetActiveWindow(HWND hwnd) { return Activate(hwnd, WA_ACTIVE); }
HWND WindowActivate(HWND hwnd, WORD how) { return Activate(hwnd, how); }

UINT WindowClassStyle(HWND hwnd) {
  Window* w = W(hwnd);
  return w ? Classes[(size_t)w->classIndex].wc.style : 0;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!W(hwnd)) return 0;
  Activate(hwnd, WA_ACTIVE);
  return ActiveWnd == WindowTopLevel(hwnd) ? 1 : 0;
}

// On losing the focus, the active window is deactivated first, then all top-level windows hear
// WM_ACTIVATEAPP, and the keyboard focus goes last. LastActiveWnd is left alone for the way back.
void WindowSetAppActive(bool active) {
  if (active == AppActive) return;
  if (!active) {
    HWND old = ActiveWnd;
    if (old) {
      ActiveWnd = 0;
      SendMessage(old, WM_NCACTIVATE, 0, 0);
      SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    AppActive = false;
    BroadcastActivateApp(false);
    if (FocusWnd && W(FocusWnd)) {
      HWND f = FocusWnd;
      FocusWnd = 0;
      SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    FocusWnd = 0;
    return;
  }
  HWND target = W(LastActiveWnd) && IsWindowVisible(LastActiveWnd) ? LastActiveWnd : 0;
  for (size_t i = 0; !target && i < ZOrder.size(); i++)
    if (IsWindowVisible(ZOrder[i])) target = ZOrder[i];
  // Activate sets AppActive and sends WM_ACTIVATEAPP itself, so this is done by hand only when
  // there is no window to activate.
  if (target) {
    Activate(target, WA_ACTIVE);
  } else {
    AppActive = true;
    BroadcastActivateApp(true);
  }
  if (AppActive) InputFocusReturned();
}

HWND GetCapture() { return CaptureWnd; }

// The new capture is in place before the old window hears WM_CAPTURECHANGED, whose lParam names
// the new holder. Setting the same window again sends nothing.
HWND SetCapture(HWND hwnd) {
  HWND old = CaptureWnd;
  if (!W(hwnd)) return 0;
  CaptureWnd = hwnd;
  if (old && old != hwnd && W(old)) SendMessage(old, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
  return old;
}

BOOL ReleaseCapture() {
  HWND old = CaptureWnd;
  CaptureWnd = 0;
  if (old && W(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return 1;
}

// ---- hit testing ----

static HWND ChildAt(HWND parent, POINT screen) {
  // Goes down to the deepest child under the point, topmost sibling first. Hidden and disabled
  // children are passed over, so the point falls to what lies below them or to the parent. Right
  // and bottom edges are outside: a child from 0 to 100 covers 0 to 99.
  Window* p = W(parent);
  for (HWND c : p->children) {
    Window* cw = W(c);
    if (!(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED)) continue;
    RECT r;
    GetWindowRect(c, &r);
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom)
      return ChildAt(c, screen);
  }
  return parent;
}

HWND WindowFromPoint(POINT pt) {
  for (HWND h : ZOrder) {
    Window* w = W(h);
    if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
    if (pt.x >= w->rect.left && pt.x < w->rect.right && pt.y >= w->rect.top &&
        pt.y < w->rect.bottom)
      return ChildAt(h, pt);
  }
  return 0;
}

// ---- creation and destruction ----

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE inst,
                    void* param) {
  int cls = FindClass(className);
  if (cls < 0) return 0;
  if ((style & WS_CHILD) && !W(parent)) return 0;
  if (parent && !W(parent)) return 0;
  // This reference is used only before the first message is sent: a procedure that calls
  // RegisterClass may make Classes move its storage.
  const WNDCLASS& wc = Classes[(size_t)cls].wc;
  auto w = std::make_unique<Window>();
  // Taken from the size before the window is added, so handle and slot agree: the third window
  // created gets 0x102.
  w->hwnd = HwndBase + (HWND)Windows.size();
  w->classIndex = cls;
  w->proc = wc.lpfnWndProc;
  w->title = title ? title : "";
  // The window starts hidden and in its normal state, whatever the caller asked for. ShowWindow
  // applies these bits at the end, so WM_CREATE runs while the window is still invisible.
  w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  w->exStyle = exStyle;
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child window the menu argument carries its identifier.
    w->id = (LONG)menu;
  } else {
    // An owner is always a top-level window: if a control is passed as parent, the window it sits
    // in becomes the owner.
    w->owner = WindowTopLevel(parent);
    w->menu = menu;
    if (!menu && wc.menuResource && MenuLoader) w->menu = MenuLoader(inst, wc.menuResource);
  }
  // A captioned top-level window always has a border, as on Windows.
  if (!(style & WS_CHILD) && (style & WS_POPUP) == 0) w->style |= WS_CAPTION;
  w->instance = inst;
  w->extra.assign((size_t)wc.cbWndExtra, 0);
  if (x == CW_USEDEFAULT) {
    // Default places step down in a cascade: (32, 32) with no top-level window yet, (256, 256)
    // with seven, and back to (32, 32) with eight. The y passed in is ignored.
    x = 0x20 * (int)(ZOrder.size() % 8 + 1);
    y = x;
  }
  if (width == CW_USEDEFAULT) {
    width = ScreenW * 3 / 4;
    height = ScreenH * 3 / 4;
  }
  w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  w->normalRect = w->rect;
  w->reportedClient = ClientInParent(w.get());
  HWND h = w->hwnd;
  Window* raw = w.get();
  Windows.push_back(std::move(w));
  if (raw->parent)
    W(raw->parent)->children.insert(W(raw->parent)->children.begin(), h);
  else
    ZPlace(raw, HWND_TOP, false);
  QueueWindowAlive(h, true);

  CREATESTRUCT cs{param, inst, menu, parent, height, width, y, x, (LONG)style,
                  title, className, exStyle};
  // A zero answer to WM_NCCREATE, or -1 to WM_CREATE below, cancels the creation. The procedure
  // may also have destroyed the window itself, in which case DestroyWindow finds nothing and
  // returns 0.
  if (!SendMessage(h, WM_NCCREATE, 0, (LPARAM)&cs) || !W(h)) {
    DestroyWindow(h);
    return 0;
  }
  if (SendMessage(h, WM_CREATE, 0, (LPARAM)&cs) == -1 || !W(h)) {
    DestroyWindow(h);
    return 0;
  }
  RECT c;
  GetClientRect(h, &c);
  SendMessage(h, WM_SIZE, SIZE_RESTORED, (LPARAM)MakeLong((WORD)c.right, (WORD)c.bottom));
  if (!W(h)) return 0;
  POINT o = ClientOrigin(W(h));
  POINT po = ParentOrigin(W(h));
  // The position is relative to the parent's client area, so the parent's origin is taken off; for
  // a top-level window that origin is (0, 0).
  SendMessage(h, WM_MOVE, 0, (LPARAM)MakeLong((WORD)(o.x - po.x), (WORD)(o.y - po.y)));
  if (!W(h)) return 0;
  Notify(h);
  if (style & WS_VISIBLE) {
    int cmd = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
              : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                      : SW_SHOW;
    ShowWindow(h, cmd);
  }
  return W(h) ? h : 0;
}

// WM_DESTROY goes to the parent before its children, which still exist at that point. The list is
// copied because a handler may change it.
static void SendDestroy(HWND h) {
  SendMessage(h, WM_DESTROY, 0, 0);
  Window* w = W(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids)
    if (W(c)) SendDestroy(c);
}

// The opposite order to SendDestroy: children are told and freed first, so the parent has none
// left when it gets WM_NCDESTROY.
static void SendNcDestroyAndFree(HWND h) {
  Window* w = W(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) SendNcDestroyAndFree(c);
  SendMessage(h, WM_NCDESTROY, 0, 0);
  w = W(h);
  if (!w) return;
  TimerKillWindow(h);
  QueueWindowAlive(h, false);
  // Handles are never used again, so nothing else would free its image.
  ScreenImageDrop(h);
  // Every list and global that names the handle is cleared before the window is freed, because
  // ZPlace, ChildAt and FindWindow use the entries of these lists without a null test.
  if (w->parent && W(w->parent)) ZRemove(W(w->parent)->children, h);
  ZRemove(ZOrder, h);
  if (FocusWnd == h) FocusWnd = 0;
  if (CaptureWnd == h) CaptureWnd = 0;
  if (ActiveWnd == h) ActiveWnd = 0;
  if (LastActiveWnd == h) LastActiveWnd = 0;
  Windows[h - HwndBase].reset();
  Notify(h);
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = W(hwnd);
  if (!w || w->destroying) return 0;
  // Set before the window is hidden. SetWindowPos turns a window with this mark away after
  // WM_WINDOWPOSCHANGING, so the hiding call below needs SWP_NOSENDCHANGING to take effect.
  w->destroying = true;
  for (HWND c : w->children)
    if (W(c)) W(c)->destroying = true;
  // Hide it first; the activation moves on to another window.
  if (w->style & WS_VISIBLE)
    SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                          SWP_NOACTIVATE | SWP_NOSENDCHANGING);
  if (ActiveWnd == hwnd || (W(hwnd) && IsChild(hwnd, FocusWnd))) {
    if (ActiveWnd == hwnd) {
      Activate(0, WA_INACTIVE);
    } else {
      SetFocus(0);
    }
  }
  // Owned popups go first.
  if (!W(hwnd)->parent) {
    // Collected first, since each DestroyWindow changes ZOrder.
    std::vector<HWND> owned;
    for (HWND o : ZOrder)
      if (W(o)->owner == hwnd) owned.push_back(o);
    for (HWND o : owned) DestroyWindow(o);
  }
  SendDestroy(hwnd);
  SendNcDestroyAndFree(hwnd);
  if (!ActiveWnd && AppActive) {
    // Hand the activation to the topmost remaining visible window.
    for (HWND h : ZOrder)
      if (IsWindowVisible(h)) {
        // Activating raises the window and so changes ZOrder, which is being walked here; the loop
        // must end right after it.
        Activate(h, WA_ACTIVE);
        break;
      }
  }
  return 1;
}
