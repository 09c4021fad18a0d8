// Scroll bars: a range and position per window and bar, their geometry in
// the non-client area, and the messages a press on them sends.
#include "platform/windows/scroll.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/windows/input.h"

namespace {

// SetScrollRange and SetScrollPos keep minPos <= pos <= maxPos, and the thumb arithmetic relies on
// it.
struct BarState {
  int minPos = 0, maxPos = 100, pos = 0;
};

std::map<std::pair<HWND, int>, BarState> Bars;

// The first lookup creates an entry with the default range 0 to 100, so callers check the window
// and its style before coming here.
BarState& State(HWND hwnd, int bar) { return Bars[{hwnd, bar}]; }

bool HasBar(HWND hwnd, int bar) {
  if (!IsWindow(hwnd) || (bar != SB_HORZ && bar != SB_VERT)) return false;
  DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
  return (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// The bar's length less its two arrows, and where along it the thumb starts.
int TrackLength(const RECT& r, int bar) {
  int len = bar == SB_VERT ? r.bottom - r.top : r.right - r.left;
  return std::max(0, len - 2 * ScrollBarSize);
}

// Scales the position to the room the thumb can move in, which is the track less the thumb itself.
// With range 0 to 100, position 50 and a track of 168, room is 152 and the offset 76. The product
// is widened to 64 bits before the division.
int ThumbOffset(const BarState& s, int track) {
  int room = std::max(0, track - ScrollBarSize);
  if (s.maxPos <= s.minPos) return 0;
  return (int)((long long)(s.pos - s.minPos) * room / (s.maxPos - s.minPos));
}

// The inverse of ThumbOffset: with the same track, offset 76 gives 50 again. Room is at least 1 to
// avoid dividing by zero, and the clamp handles a pointer dragged beyond either end.
int PosAt(const BarState& s, int track, int offset) {
  int room = std::max(1, track - ScrollBarSize);
  if (s.maxPos <= s.minPos) return s.minPos;
  int p = s.minPos + (int)((long long)offset * (s.maxPos - s.minPos) / room);
  return std::clamp(p, s.minPos, s.maxPos);
}

void Redraw(HWND hwnd) { WindowFrameChanged(hwnd); }

UINT MessageOf(int bar) { return bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL; }

}  // namespace

void ScrollInsets(DWORD style, RECT* in) {
  *in = RECT{0, 0, 0, 0};
  if (style & WS_CHILD) return;
  if (style & WS_VSCROLL) in->right = ScrollBarSize;
  if (style & WS_HSCROLL) in->bottom = ScrollBarSize;
}

int SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (!HasBar(hwnd, bar)) return 0;
  BarState& s = State(hwnd, bar);
  s.minPos = minPos;
  // A maximum below the minimum collapses the range to one value: 10 and 5 become 10 to 10, and
  // the thumb then stays at the start.
  s.maxPos = std::max(minPos, maxPos);
  s.pos = std::clamp(s.pos, s.minPos, s.maxPos);
  if (redraw) Redraw(hwnd);
  return 1;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  if (!HasBar(hwnd, bar)) return 0;
  const BarState& s = State(hwnd, bar);
  if (minPos) *minPos = s.minPos;
  if (maxPos) *maxPos = s.maxPos;
  return 1;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (!HasBar(hwnd, bar)) return 0;
  BarState& s = State(hwnd, bar);
  int was = s.pos;
  s.pos = std::clamp(pos, s.minPos, s.maxPos);
  if (redraw) Redraw(hwnd);
  return was;
}

int GetScrollPos(HWND hwnd, int bar) { return HasBar(hwnd, bar) ? State(hwnd, bar).pos : 0; }

BOOL ScrollWindow(HWND hwnd, int, int, const RECT*, const RECT*) {
  return InvalidateRect(hwnd, nullptr, TRUE);
}

bool ScrollBarRect(HWND hwnd, int bar, RECT* screen) {
  if (!HasBar(hwnd, bar)) return false;
  RECT c;
  // The client rectangle starts at 0,0, so its right and bottom serve as width and height once the
  // origin is moved to the screen. Each bar runs only the client's length, leaving the corner
  // between them to neither.
  GetClientRect(hwnd, &c);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  if (bar == SB_VERT)
    *screen = RECT{o.x + c.right, o.y, o.x + c.right + ScrollBarSize, o.y + c.bottom};
  else
    *screen = RECT{o.x, o.y + c.bottom, o.x + c.right, o.y + c.bottom + ScrollBarSize};
  return true;
}

bool ScrollThumbRect(HWND hwnd, int bar, RECT* screen) {
  RECT r;
  if (!ScrollBarRect(hwnd, bar, &r)) return false;
  int track = TrackLength(r, bar);
  // With no space for a thumb, ScrollBarPart splits what lies between the arrows at the bar's
  // middle instead.
  if (track < ScrollBarSize) return false;
  int at = ThumbOffset(State(hwnd, bar), track) + ScrollBarSize;
  if (bar == SB_VERT)
    *screen = RECT{r.left, r.top + at, r.right, r.top + at + ScrollBarSize};
  else
    *screen = RECT{r.left + at, r.top, r.left + at + ScrollBarSize, r.bottom};
  return true;
}

int ScrollBarPart(HWND hwnd, int bar, POINT p) {
  RECT r;
  if (!ScrollBarRect(hwnd, bar, &r)) return -1;
  if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return -1;
  int along = bar == SB_VERT ? p.y - r.top : p.x - r.left;
  int len = bar == SB_VERT ? r.bottom - r.top : r.right - r.left;
  if (along < ScrollBarSize) return SB_LINEUP;
  if (along >= len - ScrollBarSize) return SB_LINEDOWN;
  RECT t;
  if (ScrollThumbRect(hwnd, bar, &t)) {
    int a = bar == SB_VERT ? t.top : t.left, b = bar == SB_VERT ? t.bottom : t.right;
    int at = bar == SB_VERT ? p.y : p.x;
    if (at < a) return SB_PAGEUP;
    if (at >= b) return SB_PAGEDOWN;
    return SB_THUMBTRACK;
  }
  return along < len / 2 ? SB_PAGEUP : SB_PAGEDOWN;
}

void ScrollBarPress(HWND hwnd, int bar, POINT p) {
  int part = ScrollBarPart(hwnd, bar, p);
  if (part < 0) return;
  UINT msg = MessageOf(bar);
  if (part != SB_THUMBTRACK) {
    SendMessage(hwnd, msg, (WPARAM)part, 0);
    // The window procedure may have destroyed the window during the first message.
    if (IsWindow(hwnd)) SendMessage(hwnd, msg, SB_ENDSCROLL, 0);
    return;
  }
  // The thumb follows the pointer until the button is released.
  RECT r, t;
  ScrollBarRect(hwnd, bar, &r);
  ScrollThumbRect(hwnd, bar, &t);
  // Where in the thumb it was gripped; subtracting this on each move keeps the thumb from jumping
  // under the pointer.
  int grab = bar == SB_VERT ? p.y - t.top : p.x - t.left;
  int track = TrackLength(r, bar);
  int pos = State(hwnd, bar).pos;
  SetCapture(hwnd);
  MSG m;
  // Messages are taken for all windows, so painting and timers go on during the drag. Losing the
  // capture or the window ends it.
  while (IsWindow(hwnd) && GetCapture() == hwnd && GetMessage(&m, 0, 0, 0)) {
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      // With a grab of 5, a pointer 135 along the bar gives 135 - 16 - 5 = 114, which is position
      // 75 in the example range.
      int along = (bar == SB_VERT ? m.pt.y - r.top : m.pt.x - r.left) - ScrollBarSize - grab;
      pos = PosAt(State(hwnd, bar), track, along);
      if (m.message == WM_LBUTTONUP) break;
      // The stored position is not changed here; the thumb moves only when the program answers
      // with SetScrollPos.
      SendMessage(hwnd, msg, (WPARAM)MakeLong(SB_THUMBTRACK, (WORD)pos), 0);
      continue;
    }
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return;
  SendMessage(hwnd, msg, (WPARAM)MakeLong(SB_THUMBPOSITION, (WORD)pos), 0);
  if (IsWindow(hwnd)) SendMessage(hwnd, msg, SB_ENDSCROLL, 0);
}

void ScrollReset() { Bars.clear(); }
