// The window-record window "WinWin": a row per window record (size, kind,
// z-order, depth and where its client area lies against the main one), and
// a click that switches a record between shown and off-screen.
#include <cstdio>
#include <cstring>

#include "graphics/frame.h"
#include "core/base/instance.h"
#include "dialogs/debug_window.h"
#include "dialogs/debug_windows.h"
#include "files/file_loc.h"
#include "graphics/window_kind.h"
#include "graphics/window_record.h"

namespace {

const char* const ClassName = "WinWin";

HWND Window = 0;
DebugListing Listing;

int RowCount() { return WindowRecordCount; }

void ForgetLostWindow() {
  if (Window && !IsWindow(Window)) Window = 0;
}

// The screen point of a record's client origin; false when its window is
// gone (a record can outlive the window it names).
bool ClientOrigin(int n, POINT* p) {
  const WindowRecord* rec = &WindowTable[n];
  RECT r;
  if (!IsWindow(rec->hwnd) || !GetWindowRect(rec->hwnd, &r)) return false;
  *p = POINT{r.left + GetFrameX(rec), r.top + GetFrameTop(rec)};
  return true;
}

void OnLeftClick(int y) {
  int r = y / DebugCharH + (Listing.top > 0 ? Listing.top : 0);
  if (r <= 0 || r >= WindowRecordCount || !WindowTable[r].bitmap) return;
  change_window(r, WindowTable[MainWindowRecord].hwnd, WindowTable[r].kind ? 0 : 1);
}

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: Window = hwnd; break;
    case WM_DESTROY:
      StoreDebugWindowRect(hwnd, FileLocWinWin);
      Window = 0;
      break;
    case WM_LBUTTONDOWN:
      OnLeftClick((int16_t)HiWord((DWORD)lParam));
      if (!IsWindow(hwnd)) return 0;
      break;
  }
  return DebugListingProc(&Listing, hwnd, msg, wParam, lParam);
}

}  // namespace

void WinWinRowText(int r, char* out, int size) {
  if (size <= 0) return;
  out[0] = 0;
  if (r < 0 || r >= WindowRecordCount) return;
  snprintf(out, (size_t)size, "%.3ld:", (long)r);
  const WindowRecord* rec = &WindowTable[r];
  if (!rec->bitmap) {
    PlaceInRow(out, size, 5, "--------------------");
    return;
  }
  POINT at, main;
  // Without a window to measure the row stays empty rather than showing a
  // made-up place.
  if (!ClientOrigin(r, &at)) return;
  if (r != MainWindowRecord) {
    if (!ClientOrigin(MainWindowRecord, &main)) return;
    at.x -= main.x;
    at.y -= main.y;
  }
  char field[64];
  snprintf(field, sizeof field, "size%d, %d", (int)rec->width, (int)rec->height);
  PlaceInRow(out, size, 5, field);
  snprintf(field, sizeof field, "type%d", (int)rec->kind);
  PlaceInRow(out, size, 20, field);
  snprintf(field, sizeof field, "zorder%d", (int)rec->zOrder);
  PlaceInRow(out, size, 26, field);
  snprintf(field, sizeof field, "color%d", (int)rec->bitsPerPixel);
  PlaceInRow(out, size, 34, field);
  snprintf(field, sizeof field, "locate%d,%d", (int)at.x, (int)at.y);
  PlaceInRow(out, size, 42, field);
}

int RegisterWinWin() {
  Listing = DebugListing{'W', RowCount, WinWinRowText};
  return RegisterDebugClass(ClassName, Proc);
}

void ToggleWinWin(HANDLE instance) {
  ForgetLostWindow();
  ToggleDebugWindow(Window, ClassName, FileLocWinWin, instance);
}

void RestoreWinWin() {
  if (GetFileLoc(FileLocWinWin) == 1) ToggleWinWin(AppInstance);
}

void SaveWinWinPos() {
  ForgetLostWindow();
  if (Window) StoreDebugWindowRect(Window, FileLocWinWin);
}

HWND WinWinWindow() {
  ForgetLostWindow();
  return Window;
}
