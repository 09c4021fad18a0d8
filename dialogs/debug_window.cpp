// The debug windows' shared listing: scroll ranges set by the size, scroll
// requests from the bars and the keys kept within them, rows painted
// through the toolkit's canvas.
#include "dialogs/debug_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/file_loc.h"
#include "platform/fonts/font.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/canvas.h"
#include "platform/windows/input.h"
#include "platform/windows/scroll.h"

namespace {

// Gives a window a scrolled list of text rows that come from the callbacks in its DebugListing.
// The owner's window procedure does its own work on creation and destruction, then hands the
// message to DebugListingProc, which keeps all scroll state in the listing. WM_SIZE sets the
// limits, scroll requests move within them, and WM_PAINT fetches the visible rows afresh. Opening,
// toggling and storing work on five consecutive position slots: open flag, x, y, width and height.
constexpr DWORD DebugWindowStyle = 0x00FF0000;  // overlapped window with both scroll bars

// At least one row, so a page request still moves in a window lower than one row or before the
// first WM_SIZE.
int PageRows(const DebugListing* l) { return std::max(1, l->clientH / DebugCharH); }

void Paint(DebugListing* l, HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  Canvas c;
  if (rc.right <= 0 || rc.bottom <= 0 || !CanvasOpen(&c, rc.right, rc.bottom)) return;
  CanvasFill(&c, rc, 0xFFFFFF);
  int font = FontOpen("ＭＳ ゴシック", DebugCharH);
  if (font) {
    int first = std::max(0, l->top);
    // The row after the last whole one is included because it may be partly visible: with top 10
    // and height 100, 100 / 16 is 6, so rows 10 to 16 are drawn.
    int last = std::min(l->top + rc.bottom / DebugCharH, l->rows() - 1);
    for (int r = first; r <= last; r++) {
      char row[1024];
      l->rowText(r, row, sizeof row);
      std::string utf8 = SjisToUtf8Lossy(row);
      CanvasText(&c, font, -l->left * DebugCharW, (r - l->top) * DebugCharH, utf8.c_str(), 0x000000);
    }
    FontClose(font);
  }
  CanvasShow(&c, hwnd);
  CanvasClose(&c);
}

void OnSize(DebugListing* l, HWND hwnd, int w, int h) {
  l->clientW = w;
  l->clientH = h;
  // With 1024 rows and a height of 480, 30 rows fit and maxTop is 994. A listing shorter than the
  // window gets 0, which also keeps the clamp in OnVScroll valid.
  l->maxTop = std::max(0, l->rows() - h / DebugCharH);
  l->maxLeft = std::max(0, (DebugContentColumns * DebugCharW - w) / DebugCharW);
  // A window that grew may now show the end of the listing, so the old position is pulled back to
  // the new limit.
  l->top = std::min(l->top, l->maxTop);
  l->left = std::min(l->left, l->maxLeft);
  SetScrollRange(hwnd, SB_VERT, 0, l->maxTop, FALSE);
  SetScrollPos(hwnd, SB_VERT, l->top, TRUE);
  SetScrollRange(hwnd, SB_HORZ, 0, l->maxLeft, FALSE);
  SetScrollPos(hwnd, SB_HORZ, l->left, TRUE);
}

void OnVScroll(DebugListing* l, HWND hwnd, WORD request, int thumb) {
  int step = 0;
  switch (request) {
    case SB_LINEUP: step = -1; break;
    case SB_LINEDOWN: step = 1; break;
    case SB_PAGEUP: step = -PageRows(l); break;
    case SB_PAGEDOWN: step = PageRows(l); break;
    // The listing follows the thumb while it is dragged; the horizontal bar instead acts on
    // SB_THUMBPOSITION, when the thumb is released.
    case SB_THUMBTRACK: step = thumb - l->top; break;
    case SB_TOP: step = -l->top; break;
    case SB_BOTTOM: step = l->maxTop - l->top; break;
  }
  // Bounding the step rather than the new position keeps the pixels moved by ScrollWindow equal to
  // the change in top.
  step = std::clamp(step, -l->top, l->maxTop - l->top);
  if (step == 0) return;
  // The position changes before the scroll, since the repaint of the uncovered strip reads it.
  l->top += step;
  ScrollWindow(hwnd, 0, -DebugCharH * step, nullptr, nullptr);
  SetScrollPos(hwnd, SB_VERT, l->top, TRUE);
  UpdateWindow(hwnd);
}

void OnHScroll(DebugListing* l, HWND hwnd, WORD request, int thumb) {
  int step = 0;
  switch (request) {
    case SB_LINELEFT: step = -1; break;
    case SB_LINERIGHT: step = 1; break;
    case SB_PAGELEFT: step = -8; break;
    case SB_PAGERIGHT: step = 8; break;
    case SB_THUMBPOSITION: step = thumb - l->left; break;
  }
  step = std::clamp(step, -l->left, l->maxLeft - l->left);
  if (step == 0) return;
  l->left += step;
  ScrollWindow(hwnd, -DebugCharW * step, 0, nullptr, nullptr);
  SetScrollPos(hwnd, SB_HORZ, l->left, TRUE);
}

}  // namespace

int RegisterDebugClass(const char* className, WNDPROC proc) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  return RegisterClass(&wc) ? 1 : 0;
}

HWND OpenDebugWindow(const char* className, int slot, HANDLE instance) {
  int x, y;
  FileLocPosition(slot + 1, &x, &y);
  // The positions file is the user's to edit: a size or place no screen
  // could hold falls back to the default rather than reaching the layer.
  auto sane = [](int v, int lo, int hi) { return v == CW_USEDEFAULT || (v >= lo && v <= hi); };
  int w = GetFileLoc(slot + 3), h = GetFileLoc(slot + 4);
  if (w == FileLocUnset || !sane(w, 1, 16384)) w = CW_USEDEFAULT;
  if (h == FileLocUnset || !sane(h, 1, 16384)) h = CW_USEDEFAULT;
  // The two coordinates fall back together, as CreateWindowEx takes CW_USEDEFAULT in x as the
  // default for the whole position.
  if (!sane(x, -16384, 16384) || !sane(y, -16384, 16384)) x = y = CW_USEDEFAULT;
  HWND hwnd = CreateWindowEx(0, className, className, DebugWindowStyle, x, y, w, h, 0, 0, (HINSTANCE)instance, nullptr);
  if (!hwnd) return 0;
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  return hwnd;
}

void StoreDebugWindowRect(HWND hwnd, int slot) {
  RECT r{};
  if (!GetWindowRect(hwnd, &r)) return;
  // This is the outer rectangle, frame included, which is what CreateWindowEx expects back as
  // position and size.
  SetFileLoc(slot + 1, r.left);
  SetFileLoc(slot + 2, r.top);
  SetFileLoc(slot + 3, r.right - r.left);
  SetFileLoc(slot + 4, r.bottom - r.top);
}

void ToggleDebugWindow(HWND window, const char* className, int slot, HANDLE instance) {
  if (window) {
    // WM_DESTROY reaches the owner's procedure inside this call, so the rectangle is stored and
    // the handle cleared before the flag is.
    DestroyWindow(window);
    SetFileLoc(slot, 0);
    return;
  }
  SetFileLoc(slot, 1);
  OpenDebugWindow(className, slot, instance);
}

void PlaceInRow(char* row, int size, int column, const char* text) {
  int len = (int)strlen(row);
  while (len < column && len < size - 1) row[len++] = ' ';
  row[len] = 0;
  // The buffer filled up before the column was reached, so the text is dropped. Otherwise anything
  // already in the row from the column on is overwritten: a 13-character row gets two spaces
  // before text at column 15.
  if (len < column) return;
  snprintf(row + column, (size_t)(size - column), "%s", text);
}

LRESULT DebugListingProc(DebugListing* l, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      OnSize(l, hwnd, LoWord((DWORD)lParam), HiWord((DWORD)lParam));
      return 0;
    case WM_VSCROLL:
      OnVScroll(l, hwnd, LoWord((DWORD)wParam), (int16_t)HiWord((DWORD)wParam));
      return 0;
    case WM_HSCROLL:
      OnHScroll(l, hwnd, LoWord((DWORD)wParam), (int16_t)HiWord((DWORD)wParam));
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        // Keys are turned into scroll messages so that they share the limits of the bars.
        case VK_PRIOR: SendMessage(hwnd, WM_VSCROLL, SB_PAGEUP, 0); break;
        case VK_NEXT: SendMessage(hwnd, WM_VSCROLL, SB_PAGEDOWN, 0); break;
        case VK_END: SendMessage(hwnd, WM_VSCROLL, SB_BOTTOM, 0); break;
        case VK_HOME: SendMessage(hwnd, WM_VSCROLL, SB_TOP, 0); break;
        case VK_UP: SendMessage(hwnd, WM_VSCROLL, SB_LINEUP, 0); break;
        case VK_DOWN: SendMessage(hwnd, WM_VSCROLL, SB_LINEDOWN, 0); break;
        case VK_LEFT: SendMessage(hwnd, WM_HSCROLL, SB_PAGELEFT, 0); break;
        case VK_RIGHT: SendMessage(hwnd, WM_HSCROLL, SB_PAGERIGHT, 0); break;
        default:
          // The virtual-key code of a letter is its capital in ASCII, so key must be an upper-case
          // letter; Shift makes no difference.
          if (wParam == (WPARAM)l->key) DestroyWindow(hwnd);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // A click repaints the rows, which picks up values that changed since the last paint.
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateWindow(hwnd);
      return 0;
    case WM_PAINT:
      Paint(l, hwnd);
      // Paint does not use BeginPaint, so the update region must be cleared here, even when
      // nothing was drawn; otherwise WM_PAINT would keep coming.
      ValidateRect(hwnd, nullptr);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
