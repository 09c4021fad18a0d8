// Window records for the graphics harnesses: the main window on the
// headless backend with its 8-bit surface, the identity palette and the
// blend tables, and records made off-screen or shown at a size and depth.
#pragma once
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/window.h"

inline LRESULT FuzzWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Call once after FuzzHeadlessEngine. Returns the main window.
inline HWND FuzzMainWindow(int width, int height) {
  for (const char* name : {"TARVI_Main", "TARVI_SubWin"}) {
    WNDCLASS wc{};
    wc.lpfnWndProc = FuzzWindowProc;
    wc.cbWndExtra = 4;
    wc.lpszClassName = name;
    RegisterClass(&wc);
  }
  HWND main = CreateWindowEx(0, "TARVI_Main", "fuzz", WS_POPUP, 0, 0, width, height, 0, 0, 0, nullptr);
  ShowWindow(main, SW_SHOW);
  AttachMainWindow(main);
  WindowTable[0].kind = 1;
  WindowTable[0].width = width;
  WindowTable[0].height = height;
  BuildIdentityPalette();
  CreateDIB(main, 0, EngineColourTable, 8);
  return main;
}

inline void FuzzMakeRecord(HWND main, int n, int kind, int w, int h, int bpp) {
  WindowRecord& rec = WindowTable[n];
  rec.kind = kind;
  rec.width = w;
  rec.height = h;
  rec.style = (int32_t)WS_POPUP;
  PlaceWindow(main, n, 0, 0, 0);
  CreateDIB(main, n, EngineColourTable, bpp);
}
