// The windowed test engine (see window_env.h).
#include "tests/support/window_env.h"

#include <cstring>

#include "commands/pending.h"
#include "core/script/events.h"
#include "graphics/frame.h"
#include "core/base/input.h"
#include "app/input_handlers.h"
#include "app/timer_pass.h"
#include "app/wndproc.h"
#include "graphics/display.h"
#include "graphics/display_mode.h"
#include "graphics/palette.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "graphics/zoom.h"
#include "platform/pixels/surface.h"
#include "tests/support/graphics_env.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"

namespace sb {

// Builds an engine whose windows run the real window procedures, and gives tests the means to open
// popups, pump messages and keep a script busy. ResetWindowedEngine clears the old records and
// input state, registers both classes through this helper and only then opens the main window.
static void RegisterEngineClass(const char* name, WNDPROC proc, int menu) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = 4;
  wc.menuResource = menu;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

HWND ResetWindowedEngine(int width, int height) {
  // Comes before the memset below, which wipes the records this loop works from.
  for (int n = 0; n < WindowRecordCount; n++) DestroyWindowRecord(n);
  ResetScriptEngine();
  ResetScreens();
  memset(WindowTable, 0, sizeof WindowTable);
  ResetWindowRecords();
  ResetWindowProcState();
  ResetEvents();
  memset(KeyModeTable, 0, sizeof KeyModeTable);
  ClearWaitKeys();
  ReadMouseButtonSwap();
  DisplayScaleX = DisplayScaleY = 100;
  FullScreenFlag = 0;
  FullScreenMenuMode = 0;
  SetClassMenuLoader(LoadMenuResource);
  RegisterEngineClass("TARVI_Main", MainWndProc, 104);
  RegisterEngineClass("TARVI_SubWin", SubWndProc, 0);

  // The memset left 0 here; -1 has to be in place before the window opens, as MakePopup also does
  // for its record.
  WindowTable[MainWindowRecord].dragLeft = -1;
  HWND hwnd = OpenMainWindow(width, height);
  ScriptHwnd = hwnd;
  Pump();
  // Follows the pump, so that what the opening presented is forgotten too.
  ClearPresented();
  return hwnd;
}

void RunIdleLoop() {
  Script s;
  s.Label("loop");
  // The only instruction refers to its own label, so the text never runs off its end.
  s.Op(0x21A).LabelRef("loop");
  RunText(s.Build());
}

int MakePopup(int n, int x, int y, int w, int h, uint32_t style, int zKey) {
  WindowTable[n].dragLeft = -1;
  return MakeRecord(n, 1, x, y, w, h, 8, style, 0, zKey);
}

void Pump() {
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    // PM_REMOVE has already taken the timer message, so it is dropped here and not delivered
    // later.
    if (m.message == WM_TIMER) continue;
    DispatchMessage(&m);
  }
}

POINT ScreenPointOf(int n, int x, int y) {
  POINT p{x, y};
  ClientToScreen(RecordWindow(n), &p);
  return p;
}

}  // namespace sb
