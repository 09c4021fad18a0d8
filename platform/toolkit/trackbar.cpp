// The trackbar control (see trackbar.h): its range and position, the thumb
// dragged by the mouse and stepped by the keys, each move told to the
// dialog as WM_HSCROLL with its scroll code.
#include "platform/toolkit/trackbar.h"

#include <algorithm>
#include <map>

#include "platform/toolkit/dialog_state.h"
#include "platform/windows/input.h"

namespace {

constexpr int Margin = 6, ThumbHalf = 5;

struct Trackbar {
  LONG low = 0, high = 100, pos = 0;
  bool dragging = false;
  int grab = 0;  // the pointer's offset from the thumb's centre
};

// Bars[bar] creates a missing entry with the defaults, range 0 to 100 and position 0, even for a
// mere query. References into the map survive insertions, but not the erasing of their own entry.
std::map<HWND, Trackbar> Bars;

LONG Clamp(const Trackbar& t, LONG v) { return v < t.low ? t.low : v > t.high ? t.high : v; }

int Span(HWND bar) {
  RECT rc;
  GetClientRect(bar, &rc);
  // At least 1, since PosAt divides by it.
  return std::max<int>(1, rc.right - 2 * Margin);
}

// The position under client x, to the nearest step.
LONG PosAt(HWND bar, const Trackbar& t, int x) {
  int span = Span(bar);
  long long range = t.high - t.low;
  int off = std::clamp(x - Margin, 0, span);
  // Adding half the span rounds to the nearest step: with span 100 and range 0 to 10, offset 24
  // gives 2 and offset 26 gives 3.
  return Clamp(t, (LONG)(t.low + (range * off + span / 2) / span));
}

// Moves the thumb and tells the dialog `code`, then TB_ENDTRACK unless a
// drag goes on.
void Move(HWND bar, LONG pos, WORD code, bool end) {
  const ControlState* s = ControlStateOf(bar);
  Trackbar& t = Bars[bar];
  // Clamping here lets callers pass positions beyond the range, such as pos - 1 at the low end.
  t.pos = Clamp(t, pos);
  if (!s) return;
  // Copied out because the handler may destroy the bar and its state during the first send;
  // TB_ENDTRACK then goes out only if the bar still exists.
  HWND dlg = s->dialog;
  ControlRepaint(dlg);
  // Only the two thumb codes carry the position, cut to 16 bits; the others send 0.
  WORD high = code == TB_THUMBPOSITION || code == TB_THUMBTRACK ? (WORD)t.pos : 0;
  SendMessage(dlg, WM_HSCROLL, MakeWParam(code, high), (LPARAM)bar);
  if (end && IsWindow(bar)) SendMessage(dlg, WM_HSCROLL, MakeWParam(TB_ENDTRACK, 0), (LPARAM)bar);
}

}  // namespace

int TrackbarMessage(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case TBM_GETPOS: *result = Bars[bar].pos; return 1;
    case TBM_GETRANGEMIN: *result = Bars[bar].low; return 1;
    case TBM_GETRANGEMAX: *result = Bars[bar].high; return 1;
    case TBM_SETPOS: {
      Trackbar& t = Bars[bar];
      // Set by program: the position is clamped, and the dialog gets no WM_HSCROLL.
      t.pos = Clamp(t, (LONG)lParam);
      if (wParam) InvalidateRect(bar, nullptr, FALSE);
      *result = 0;
      return 1;
    }
    case TBM_SETRANGE: {
      Trackbar& t = Bars[bar];
      // The signed cast keeps negative limits: a low word of 0xFFF6 means -10.
      t.low = (int16_t)LoWord((DWORD)lParam);
      t.high = (int16_t)HiWord((DWORD)lParam);
      // A reversed range shrinks to the single value `low`.
      if (t.high < t.low) t.high = t.low;
      t.pos = Clamp(t, t.pos);
      if (wParam) InvalidateRect(bar, nullptr, FALSE);
      *result = 0;
      return 1;
    }
  }
  return 0;
}

int TrackbarThumbX(HWND bar) {
  const Trackbar& t = Bars[bar];
  // An empty range divides by 1, which puts the thumb at Margin. With Span 100, range 0 to 10 and
  // position 3, the centre is at 36.
  long span = t.high > t.low ? (long)(t.high - t.low) : 1;
  return Margin + (int)((long long)Span(bar) * (t.pos - t.low) / span);
}

int TrackbarInput(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam) {
  Trackbar& t = Bars[bar];
  // Signed, because during a captured drag the pointer can be left of the control.
  int x = (int16_t)LoWord((DWORD)lParam);
  // A page is a fifth of the range, a line one step.
  LONG page = std::max<LONG>(1, (t.high - t.low) / 5);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      int thumb = TrackbarThumbX(bar);
      if (std::abs(x - thumb) <= ThumbHalf + 1) {
        t.dragging = true;
        // Remembering the offset stops the thumb from jumping to the pointer: pressed at 39 with
        // the thumb at 36, grab is 3, and each later x is reduced by 3.
        t.grab = x - thumb;
        SetCapture(bar);
      } else {
        Move(bar, t.pos + (x < thumb ? -page : page), x < thumb ? TB_PAGEUP : TB_PAGEDOWN, true);
      }
      return 1;
    }
    case WM_MOUSEMOVE:
      if (t.dragging) {
        LONG pos = PosAt(bar, t, x - t.grab);
        // Pointer moves within the same step tell the dialog nothing.
        if (pos != t.pos) Move(bar, pos, TB_THUMBTRACK, false);
      }
      return 1;
    case WM_LBUTTONUP:
      if (t.dragging) {
        // Cleared before the capture is released and the dialog told, so that a mouse move
        // arriving meanwhile no longer drags.
        t.dragging = false;
        if (GetCapture() == bar) ReleaseCapture();
        Move(bar, PosAt(bar, t, x - t.grab), TB_THUMBPOSITION, true);
      }
      return 1;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT: case VK_UP: Move(bar, t.pos - 1, TB_LINEUP, true); return 1;
        case VK_RIGHT: case VK_DOWN: Move(bar, t.pos + 1, TB_LINEDOWN, true); return 1;
        case VK_PRIOR: Move(bar, t.pos - page, TB_PAGEUP, true); return 1;
        case VK_NEXT: Move(bar, t.pos + page, TB_PAGEDOWN, true); return 1;
        case VK_HOME: Move(bar, t.low, TB_TOP, true); return 1;
        case VK_END: Move(bar, t.high, TB_BOTTOM, true); return 1;
      }
      // Other keys are left to the caller.
      return 0;
  }
  return 0;
}

void TrackbarSlide(HWND dlg, HWND bar, long pos) {
  Trackbar& t = Bars[bar];
  // Works without a real drag: both messages go out even if the clamped position equals the old
  // one.
  t.pos = Clamp(t, (LONG)pos);
  InvalidateRect(bar, nullptr, FALSE);
  SendMessage(dlg, WM_HSCROLL, MakeWParam(TB_THUMBPOSITION, (WORD)t.pos), (LPARAM)bar);
  SendMessage(dlg, WM_HSCROLL, MakeWParam(TB_ENDTRACK, 0), (LPARAM)bar);
}

// Drops range, position and drag state, so a later control with the same handle value starts from
// the defaults.
void TrackbarForget(HWND bar) { Bars.erase(bar); }
