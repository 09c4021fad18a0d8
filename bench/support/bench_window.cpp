// The drawing benchmarks' shared start.
#include "bench/support/bench_window.h"

#include "core/base/script_vars.h"
#include "graphics/palette.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"

// Brings the engine up in a fixed order: platform reset, script variables, window classes, main
// window, palette, then the records drawn in. A record's size and kind go into WindowTable first,
// and CreateDIB follows with the pixel depth. The record makers take the main window that opening
// returns, so opening comes first.
static LRESULT BenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

HWND OpenBenchWindow(int width, int height) {
  HeadlessReset();
  AllocScriptVars(ScriptVarMinimum);
  SetSystemVarStartValues();
  for (const char* name : {"TARVI_Main", "TARVI_SubWin"}) {
    WNDCLASS wc{};
    wc.lpfnWndProc = BenchProc;
    wc.cbWndExtra = 4;
    wc.lpszClassName = name;
    RegisterClass(&wc);
  }
  HWND main = CreateWindowEx(0, "TARVI_Main", "bench", WS_POPUP, 0, 0, width, height, 0, 0, 0, nullptr);
  ShowWindow(main, SW_SHOW);
  AttachMainWindow(main);
  BuildIdentityPalette();
  return main;
}

void MakeBenchMainRecord(HWND main, int w, int h, int bpp) {
  // Sets no style and places no window, since OpenBenchWindow has already created and shown this
  // one.
  WindowRecord& rec = WindowTable[MainWindowRecord];
  rec.kind = 1;
  rec.width = w;
  rec.height = h;
  CreateDIB(main, MainWindowRecord, EngineColourTable, bpp);
}

void MakeBenchRecord(HWND main, int n, int kind, int w, int h, int bpp) {
  WindowRecord& rec = WindowTable[n];
  rec.kind = kind;
  rec.width = w;
  rec.height = h;
  // WS_POPUP is 0x80000000, above the largest int32_t, so the cast keeps its bits and the stored
  // style is negative.
  rec.style = (int32_t)WS_POPUP;
  PlaceWindow(main, n, 0, 0, 0);
  CreateDIB(main, n, EngineColourTable, bpp);
}

HWND OpenBenchRecords(int width, int height) {
  HWND main = OpenBenchWindow(width, height);
  MakeBenchMainRecord(main, width, height, 8);
  MakeBenchRecord(main, 10, 0, width, height, 8);
  MakeBenchRecord(main, 11, 0, width, height, 8);
  MakeBenchRecord(main, 12, 0, width, height, 24);
  MakeBenchRecord(main, 13, 0, width, height, 24);
  return main;
}
