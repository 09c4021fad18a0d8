// The debug windows' shared listing: scroll positions moved by keys and
// kept within the rows, rows painted through the toolkit's canvas.
#include "dialogs/debug_window.h"

#include <algorithm>

#include "dialogs/file_loc.h"
#include "platform/fonts/font.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/canvas.h"
#include "platform/windows/input.h"

namespace {

constexpr DWORD DebugWindowStyle = 0x00FF0000;  // overlapped window with both scroll bars

int PageRows(const DebugListing* l) { return std::max(1, l->clientH / DebugCharH); }
int LargestTop(const DebugListing* l) { return std::max(0, l->rows() - PageRows(l)); }

void ScrollBy(DebugListing* l, HWND hwnd, int step) {
  int to = std::clamp(l->top + step, 0, LargestTop(l));
  if (to == l->top) return;
  l->top = to;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

void Paint(DebugListing* l, HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  Canvas c;
  if (rc.right <= 0 || rc.bottom <= 0 || !CanvasOpen(&c, rc.right, rc.bottom)) return;
  CanvasFill(&c, rc, 0xFFFFFF);
  int font = FontOpen("ＭＳ ゴシック", DebugCharH);
  if (font) {
    int last = std::min(l->top + rc.bottom / DebugCharH, l->rows() - 1);
    for (int r = l->top; r <= last; r++) {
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
  if (!sane(w, 1, 16384)) w = CW_USEDEFAULT;
  if (!sane(h, 1, 16384)) h = CW_USEDEFAULT;
  if (!sane(x, -16384, 16384) || !sane(y, -16384, 16384)) x = y = CW_USEDEFAULT;
  HWND hwnd = CreateWindowEx(0, className, className, DebugWindowStyle, x, y, w, h, 0, 0, (HINSTANCE)instance, nullptr);
  if (!hwnd) return 0;
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  return hwnd;
}

LRESULT DebugListingProc(DebugListing* l, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      l->clientW = LoWord((DWORD)lParam);
      l->clientH = HiWord((DWORD)lParam);
      l->top = std::min(l->top, LargestTop(l));
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_PRIOR: ScrollBy(l, hwnd, -PageRows(l)); break;
        case VK_NEXT: ScrollBy(l, hwnd, PageRows(l)); break;
        case VK_END: ScrollBy(l, hwnd, LargestTop(l) - l->top); break;
        case VK_HOME: ScrollBy(l, hwnd, -l->top); break;
        case VK_UP: ScrollBy(l, hwnd, -1); break;
        case VK_DOWN: ScrollBy(l, hwnd, 1); break;
        case VK_LEFT: l->left = std::max(0, l->left - 8); InvalidateRect(hwnd, nullptr, TRUE); break;
        case VK_RIGHT: l->left = std::min(256, l->left + 8); InvalidateRect(hwnd, nullptr, TRUE); break;
        default:
          if (wParam == (WPARAM)l->key) DestroyWindow(hwnd);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateWindow(hwnd);
      return 0;
    case WM_PAINT:
      Paint(l, hwnd);
      ValidateRect(hwnd, nullptr);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
