// The drawing benchmarks' shared start.
#include "bench/support/bench_window.h"

#include "core/base/script_vars.h"
#include "graphics/palette.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"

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
