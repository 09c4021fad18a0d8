// Frame sizes from window styles, and the main window's menu bar and caption
// band measured from its real rectangles (see frame.h).
#include "graphics/frame.h"

#include "graphics/window_surface.h"
#include "platform/windows/window.h"

int MenuHeight;
CaptionBandRows CaptionBand;

static int KeptFrameY;  // SM_CYFRAME as ReadFrameMetrics found it

void ReadFrameMetrics() { KeptFrameY = GetSystemMetrics(SM_CYFRAME); }

int GetFrameX(const WindowRecord* rec) {
  DWORD style = (DWORD)rec->style;
  DWORD exStyle = (DWORD)rec->exStyle;
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

int GetFrameY(const WindowRecord* rec) {
  DWORD style = (DWORD)rec->style;
  DWORD exStyle = (DWORD)rec->exStyle;
  if (style & WS_THICKFRAME) return KeptFrameY;
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CYDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CYBORDER);
  return 0;
}

int GetFrameTop(const WindowRecord* rec) {
  DWORD style = (DWORD)rec->style;
  int top = GetFrameY(rec);
  if (style & WS_CAPTION) top += GetSystemMetrics(SM_CYCAPTION);
  // A window with a system menu is taken to have a menu bar.
  if (style & WS_SYSMENU) top += MenuHeight;
  return top;
}

void MeasureMenuHeight() {
  const WindowRecord* main = &WindowTable[MainWindowRecord];
  // The real window, never the field a script may have written.
  HWND hwnd = MainWindowHandle();
  if (!IsWindow(hwnd)) {
    MenuHeight = GetSystemMetrics(SM_CYMENU);
    return;
  }
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  MenuHeight = 0;
  int nonClient = (window.bottom - window.top) - (client.bottom - client.top);
  MenuHeight = nonClient - GetFrameTop(main) - GetFrameY(main);
}

void MeasureCaptionBand() {
  MeasureMenuHeight();
  const WindowRecord* main = &WindowTable[MainWindowRecord];
  int f = GetFrameY(main);
  CaptionBand.top = -GetFrameTop(main) + f;
  CaptionBand.bottom = GetSystemMetrics(SM_CYCAPTION) - GetFrameTop(main) + f;
}
