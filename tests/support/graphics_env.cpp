// The graphics test engine (see graphics_env.h).
#include "tests/support/graphics_env.h"

#include <cstring>

#include "graphics/frame.h"
#include "files/file_loc.h"
#include "graphics/display.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/timed_effect.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "graphics/zoom.h"
#include "platform/pixels/surface.h"
#include "platform/windows/window.h"
#include "tests/support/script_env.h"

namespace sb {

static LRESULT TestProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

static void RegisterTestClass(const char* name) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TestProc;
  // Room for the 4-byte record number that OpenMainWindow stores at offset 0 with SetWindowLong.
  wc.cbWndExtra = 4;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

HWND ResetGraphics(int width, int height) {
  // The records are destroyed while WindowTable still describes them; zeroing the table first
  // would lose what there is to destroy.
  for (int n = 0; n < WindowRecordCount; n++) DestroyWindowRecord(n);
  ResetScriptEngine();
  ResetScreens();
  memset(WindowTable, 0, sizeof WindowTable);
  ResetWindowRecords();
  DisplayScaleX = DisplayScaleY = 100;
  FullScreenFlag = 0;
  EngineMoveCounter = 0;
  RegisterTestClass("TARVI_Main");
  RegisterTestClass("TARVI_SubWin");

  HWND hwnd = OpenMainWindow(width, height);
  InitTransitionPatterns();
  ClsReset();
  MmxAvailable = 1;
  for (int32_t& v : FileLoc) v = FileLocUnset;
  FileLocLoaded = 0;
  ClearPresented();
  return hwnd;
}

HWND OpenMainWindow(int width, int height) {
  WindowRecord& main = WindowTable[MainWindowRecord];
  // The client size goes in first. The outer size has to wait until the window exists and its
  // frame and menu have been measured, so the window is created at the client size and MoveWindow
  // then enlarges it.
  main.width = width;
  main.height = height;
  main.kind = 1;
  main.style = 0x02CB0000;
  // Sized once the menu bar (if any) has been measured.
  HWND hwnd = CreateWindowEx(0, "TARVI_Main", "main", (DWORD)main.style, 40, 30, width, height, 0, 0, 0,
                             nullptr);
  AttachMainWindow(hwnd);
  SetWindowLong(hwnd, 0, MainWindowRecord);
  ReadFrameMetrics();
  MeasureMenuHeight();
  main.outerWidth = main.zoomOuterWidth = width + 2 * GetFrameX(&main);
  main.outerHeight = main.zoomOuterHeight = height + GetFrameTop(&main) + GetFrameY(&main);
  main.zoomClientWidth = width;
  main.zoomClientHeight = height;
  MoveWindow(hwnd, 40, 30, main.outerWidth, main.outerHeight, 1);
  ShowWindow(hwnd, SW_SHOW);
  SetDisplayScale(100, 100);
  BuildIdentityPalette();
  PalettePending = 0;  // an earlier test's display change may have left one
  CreateDIB(hwnd, MainWindowRecord, EngineColourTable, 8);
  return hwnd;
}

int MakeRecord(int n, int kind, int x, int y, int w, int h, int bpp, uint32_t style, uint32_t exStyle,
               int zKey) {
  // A record already in use is replaced, so a test may make the same n twice.
  if (RecordInUse(n)) DestroyWindowRecord(n);
  WindowRecord& rec = WindowTable[n];
  rec.kind = kind;
  rec.width = w;
  rec.height = h;
  rec.style = (int32_t)(style | WS_POPUP);
  rec.exStyle = (int32_t)exStyle;
  HWND main = RecordWindow(MainWindowRecord);
  // PlaceWindow is given just the record number, key and position, so kind, size and styles must
  // already be in the record. A failure here or in CreateDIB returns 0 and leaves those fields
  // filled in.
  if (!PlaceWindow(main, n, zKey, x, y)) return 0;
  if (!CreateDIB(main, n, EngineColourTable, bpp)) return 0;
  SortWindowZOrder();
  return 1;
}

uint32_t ScreenPixel(int n, int x, int y) {
  DWORD c;
  // A colour has its top byte clear, so the failure value cannot be mistaken for white,
  // 0x00FFFFFF.
  return GetScreenPixel(RecordWindow(n), x, y, &c) ? c : 0xFFFFFFFFu;
}

}  // namespace sb
