// Main commands for window records: creating, closing and re-making their
// surfaces, placing, showing and activating their windows, record fields by
// number, the main window's zoom, the display mode, and the desktop, cursor
// and device facts the host answers.
//
// Window numbers come from scripts: a number outside the table reaches no
// record (queries leave their variables alone; `_window_exists` answers 0),
// and a record without a surface or window is never drawn or moved.
#include "core/script/command_frame.h"
#include "graphics/frame.h"
#include "core/base/window_state.h"
#include "core/base/error.h"
#include "core/base/script_vars.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "graphics/display.h"
#include "graphics/display_mode.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_fields.h"
#include "graphics/window_kind.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/pixels/display_mode.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"

static const char CreateFailed[] = "初期化に失敗しました(create_window)";

static bool ValidWindow(int32_t n) { return n >= 0 && n < WindowRecordCount; }

// Creation shared by 2 and 160: the old surface and window go first.
static int32_t CreateWindowCommand(int32_t n, int32_t kind, int32_t zKey, int32_t x, int32_t y, int32_t w, int32_t h,
                                   int32_t style, int32_t exStyle) {
  if (!ValidWindow(n)) return CommandFatal(CreateFailed);
  if (RecordInUse(n)) DestroyWindowRecord(n);
  WindowRecord& rec = WindowTable[n];
  rec.kind = kind;
  rec.width = w;
  rec.height = h;
  rec.style = (int32_t)((uint32_t)style | WS_POPUP);
  rec.exStyle = exStyle;
  HWND main = MainWindowHandle();
  if (!PlaceWindow(main, n, zKey, x, y) || !CreateDIB(main, n, EngineColourTable, 8)) return CommandFatal(CreateFailed);
  SortWindowZOrder();
  return 0;
}

// 2: n, kind, x, y, w, h, style, exstyle.
static int32_t create_window() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), kind = EvalExpr(), x = EvalExpr(), y = EvalExpr(), w = EvalExpr(), h = EvalExpr();
  int32_t style = EvalExpr(), exStyle = EvalExpr();
  return CreateWindowCommand(n, kind, 0, x, y, w, h, style, exStyle);
}

// 160: n, kind, zkey, x, y, w, h, style, exstyle.
static int32_t create_window2() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), kind = EvalExpr(), zKey = EvalExpr(), x = EvalExpr(), y = EvalExpr(), w = EvalExpr();
  int32_t h = EvalExpr(), style = EvalExpr(), exStyle = EvalExpr();
  return CreateWindowCommand(n, kind, zKey, x, y, w, h, style, exStyle);
}

// 3: n.
static int32_t _close_window() {
  SkipCommandHeader();
  int32_t n = EvalExpr();
  if (RecordInUse(n)) DestroyWindowRecord(n);
  return 0;
}

// 164: n, bits.
static int32_t _recreate_window_dib() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), bits = EvalExpr();
  if (!CreateDIB(MainWindowHandle(), n, EngineColourTable, bits)) return CommandFatal(CreateFailed);
  return 0;
}

// 177: n, mode (0 off-screen, else shown).
static int32_t _set_window_mode() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), mode = EvalExpr();
  if (!ValidWindow(n)) return 0;
  return change_window(n, MainWindowHandle(), mode) ? 0 : -1;
}

// 151: a, b. Only surfaces of the same size and depth change places, so each
// record still describes the pixels it draws into.
static int32_t _swap_window_surfaces() {
  SkipCommandHeader();
  int32_t a = EvalExpr(), b = EvalExpr();
  const WindowSurface* sa = RecordSurface(a);
  const WindowSurface* sb = RecordSurface(b);
  if (!sa || !sb || sa->width != sb->width || sa->height != sb->height || sa->bitsPerPixel != sb->bitsPerPixel)
    return 0;
  SwapWindowSurfaces(a, b);
  return 0;
}

// 152: n, x, y, w, h.
static int32_t _update_window_rect() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), x = EvalExpr(), y = EvalExpr(), w = EvalExpr(), h = EvalExpr();
  UpdateWindowRect(n, x, y, w, h);
  return 0;
}

// 52: &v, n.
static int32_t _window_exists() {
  SkipCommandHeader();
  int32_t v = EvalExprRef(), n = EvalExpr();
  SetVar((uint32_t)v, RecordInUse(n) ? 1 : 0);
  return 0;
}

// 165: &v, n.
static int32_t _get_window_bits() {
  SkipCommandHeader();
  int32_t v = EvalExprRef(), n = EvalExpr();
  if (ValidWindow(n)) SetVar((uint32_t)v, WindowTable[n].bitsPerPixel);
  return 0;
}

// 157: &v, n, field.
static int32_t _get_window_field() {
  SkipCommandHeader();
  int32_t v = EvalExprRef(), n = EvalExpr(), field = EvalExpr();
  int32_t value;
  if (GetWindowField(n, (uint32_t)field, &value)) SetVar((uint32_t)v, value);
  return 0;
}

// 158: n, field, value.
static int32_t _set_window_field() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), field = EvalExpr(), value = EvalExpr();
  SetWindowField(n, (uint32_t)field, value);
  return 0;
}

// The main window's client origin on the screen.
static POINT MainClientOrigin() {
  POINT p{0, 0};
  ClientToScreen(MainWindowHandle(), &p);
  return p;
}

// 24: mode, n, &x, &y, &w, &h. Mode 0: relative to the main window's client
// area.
static int32_t _get_window_rect() {
  SkipCommandHeader();
  int32_t mode = EvalExpr(), n = EvalExpr();
  int32_t vx = EvalExprRef(), vy = EvalExprRef(), vw = EvalExprRef(), vh = EvalExprRef();
  if (!ValidWindow(n)) return 0;
  const WindowRecord* rec = &WindowTable[n];
  RECT r{};
  GetWindowRect(RecordWindow(n), &r);
  int64_t x = (int64_t)r.left + GetFrameX(rec), y = (int64_t)r.top + GetFrameTop(rec);
  if (mode == 0) {
    POINT o = MainClientOrigin();
    x -= o.x, y -= o.y;
  }
  SetVar((uint32_t)vx, (int32_t)x);
  SetVar((uint32_t)vy, (int32_t)y);
  SetVar((uint32_t)vw, rec->width);
  SetVar((uint32_t)vh, rec->height);
  return 0;
}

// 115: mode, n, x, y. The window keeps the outer size it has at the current
// zoom, so a zoomed popup is not cut back to its 100% size.
static int32_t _move_window() {
  SkipCommandHeader();
  int32_t mode = EvalExpr(), n = EvalExpr(), x = EvalExpr(), y = EvalExpr();
  HWND hwnd = RecordWindow(n);
  // An off-screen record's window is the main window, which it must not move.
  if (!hwnd || (n != MainWindowRecord && !RecordOwnsWindow(n))) return 0;
  const WindowRecord* rec = &WindowTable[n];
  int64_t sx = x, sy = y;
  if (mode == 0) {
    POINT o = MainClientOrigin();
    sx += o.x, sy += o.y;
  }
  int w = rec->zoomOuterWidth > 0 ? rec->zoomOuterWidth : rec->outerWidth;
  int h = rec->zoomOuterHeight > 0 ? rec->zoomOuterHeight : rec->outerHeight;
  MoveWindow(hwnd, (int)(sx - GetFrameX(rec)), (int)(sy - GetFrameTop(rec)), w, h, TRUE);
  return 0;
}

// 91: n, cmd.
static int32_t _show_window() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), cmd = EvalExpr();
  if (HWND hwnd = RecordWindow(n)) ShowWindow(hwnd, cmd);
  return 0;
}

// 111: n.
static int32_t _activate_window() {
  SkipCommandHeader();
  int32_t n = EvalExpr();
  if (HWND hwnd = RecordWindow(n)) SetActiveWindow(hwnd);
  return 0;
}

// 116: n, v.
static int32_t _set_window_drag() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), v = EvalExpr();
  if (ValidWindow(n)) WindowTable[n].dragFlag = v;
  return 0;
}

static void SetDragBand(WindowRecord& rec, int32_t l, int32_t t, int32_t r, int32_t b) {
  rec.dragLeft = l, rec.dragTop = t, rec.dragRight = r, rec.dragBottom = b;
}

// 153: n, l, t, r, b.
static int32_t _set_drag_margins() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), l = EvalExpr(), t = EvalExpr(), r = EvalExpr(), b = EvalExpr();
  if (ValidWindow(n)) SetDragBand(WindowTable[n], l, t, r, b);
  return 0;
}

// 112: l, t, r, b for every record.
static int32_t _set_drag_margins_all() {
  SkipCommandHeader();
  int32_t l = EvalExpr(), t = EvalExpr(), r = EvalExpr(), b = EvalExpr();
  for (WindowRecord& rec : WindowTable) SetDragBand(rec, l, t, r, b);
  return 0;
}

// 60: dx, dy.
static int32_t _set_click_tolerance() {
  SkipCommandHeader();
  int32_t dx = EvalExpr(), dy = EvalExpr();
  SetClickMoveSlop(dx, dy);
  return 0;
}

// 92: p.
static int32_t _set_window_par() {
  SkipCommandHeader();
  int32_t p = EvalExpr();
  return SetWindowPar(MainWindowHandle(), p, p) ? 0 : -1;
}

// 113: px, py.
static int32_t _set_window_par2() {
  SkipCommandHeader();
  int32_t px = EvalExpr(), py = EvalExpr();
  return SetWindowPar(MainWindowHandle(), px, py) ? 0 : -1;
}

// 117: &x, &y.
static int32_t _get_screen_size() {
  SkipCommandHeader();
  int32_t vx = EvalExprRef(), vy = EvalExprRef();
  SetVar((uint32_t)vx, DisplayScaleX);
  SetVar((uint32_t)vy, DisplayScaleY);
  return 0;
}

// 159: &v, flag.
static int32_t _get_fullscreen() {
  SkipCommandHeader();
  int32_t v = EvalExprRef(), flag = EvalExpr();
  if (flag == 0) SetVar((uint32_t)v, FullScreenFlag);
  return 0;
}

// 126: w, h, bits, restart mode, keep, [&freq]. A switch (or the fallback
// depth) ends the slice so the window settles before the script goes on.
static int32_t _change_display() {
  SkipCommandHeader();
  int32_t w = EvalExpr(), h = EvalExpr(), bits = EvalExpr(), restart = EvalExpr(), keep = EvalExpr();
  int32_t rateVar = OperandPresent() ? EvalExprRef() : -1;
  int result = ChangeDisplayMode(MainWindowHandle(), w, h, bits, restart, keep, rateVar);
  if (result == DisplayWindowLost) {
    QuitProgram();
    return -1;
  }
  return result == DisplaySwitched || result == DisplayFallbackDepth ? 1 : 0;
}

// 127.
static int32_t _restore_display() {
  SkipCommandHeader();
  if (restore_display_setting(MainWindowHandle(), 1) == -1)
    return CommandFatal("window の作り替えに失敗しました(restore_display_setting)");
  return 0;
}

// 128: &v, w, h, bits.
static int32_t _test_display_mode() {
  SkipCommandHeader();
  int32_t v = EvalExprRef(), w = EvalExpr(), h = EvalExpr(), bits = EvalExpr();
  DEVMODE mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  mode.dmPelsWidth = (DWORD)w, mode.dmPelsHeight = (DWORD)h, mode.dmBitsPerPel = (DWORD)bits;
  LONG r = DisplayModeExAvailable ? ChangeDisplaySettingsEx(nullptr, &mode, 0, CDS_TEST, nullptr)
                                  : ChangeDisplaySettings(&mode, CDS_TEST);
  SetVar((uint32_t)v, (int32_t)r);
  return 0;
}

// 129: &ok, &w, &h, &bits, index. ok is 0 when the mode exists.
static int32_t _enum_display() {
  SkipCommandHeader();
  int32_t vok = EvalExprRef(), vw = EvalExprRef(), vh = EvalExprRef(), vbits = EvalExprRef(), index = EvalExpr();
  DEVMODE mode{};
  mode.dmSize = sizeof mode;
  BOOL ok = EnumDisplaySettings(nullptr, (DWORD)index, &mode);
  if (!ok) mode = DEVMODE{};
  SetVar((uint32_t)vok, ok ? 0 : 1);
  SetVar((uint32_t)vw, (int32_t)mode.dmPelsWidth);
  SetVar((uint32_t)vh, (int32_t)mode.dmPelsHeight);
  SetVar((uint32_t)vbits, (int32_t)mode.dmBitsPerPel);
  return 0;
}

// 130: &v, index.
static int32_t _get_device_caps() {
  SkipCommandHeader();
  int32_t v = EvalExprRef(), index = EvalExpr();
  SetVar((uint32_t)v, GetDisplayCaps(index));
  return 0;
}

// 96: &w, &h.
static int32_t _get_desktop_size() {
  SkipCommandHeader();
  int32_t vw = EvalExprRef(), vh = EvalExprRef();
  SetVar((uint32_t)vw, GetSystemMetrics(SM_CXSCREEN));
  SetVar((uint32_t)vh, GetSystemMetrics(SM_CYSCREEN));
  return 0;
}

// 114: &v, index.
static int32_t _get_system_metrics() {
  SkipCommandHeader();
  int32_t v = EvalExprRef(), index = EvalExpr();
  SetVar((uint32_t)v, GetSystemMetrics(index));
  return 0;
}

// 90: &v, class, title (empty: any title).
static int32_t _find_window() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  char* className = FetchText(WorkText);
  char* title = FetchText(WorkText2);
  SetVar((uint32_t)v, (int32_t)FindWindow(className, title[0] ? title : nullptr));
  return 0;
}

// 101: &x, &y.
static int32_t _get_cursor_pos() {
  SkipCommandHeader();
  int32_t vx = EvalExprRef(), vy = EvalExprRef();
  POINT p{0, 0};
  GetCursorPos(&p);
  SetVar((uint32_t)vx, p.x);
  SetVar((uint32_t)vy, p.y);
  return 0;
}

// 102: x, y.
static int32_t _set_cursor_pos() {
  SkipCommandHeader();
  int32_t x = EvalExpr(), y = EvalExpr();
  SetCursorPosSafe(x, y);
  return 0;
}

// 104 and 105: &x, &y, x, y.
static int32_t ConvertPoint(BOOL (*convert)(HWND, POINT*)) {
  SkipCommandHeader();
  int32_t vx = EvalExprRef(), vy = EvalExprRef(), x = EvalExpr(), y = EvalExpr();
  POINT p{x, y};
  convert(MainWindowHandle(), &p);
  SetVar((uint32_t)vx, p.x);
  SetVar((uint32_t)vy, p.y);
  return 0;
}
static int32_t _client_to_screen() { return ConvertPoint(ClientToScreen); }
static int32_t _screen_to_client() { return ConvertPoint(ScreenToClient); }

static const CommandEntry WindowCommands[] = {
    {2, create_window},
    {3, _close_window},
    {24, _get_window_rect},
    {52, _window_exists},
    {60, _set_click_tolerance},
    {90, _find_window},
    {91, _show_window},
    {92, _set_window_par},
    {96, _get_desktop_size},
    {101, _get_cursor_pos},
    {102, _set_cursor_pos},
    {104, _client_to_screen},
    {105, _screen_to_client},
    {111, _activate_window},
    {112, _set_drag_margins_all},
    {113, _set_window_par2},
    {114, _get_system_metrics},
    {115, _move_window},
    {116, _set_window_drag},
    {117, _get_screen_size},
    {126, _change_display},
    {127, _restore_display},
    {128, _test_display_mode},
    {129, _enum_display},
    {130, _get_device_caps},
    {151, _swap_window_surfaces},
    {152, _update_window_rect},
    {153, _set_drag_margins},
    {157, _get_window_field},
    {158, _set_window_field},
    {159, _get_fullscreen},
    {160, create_window2},
    {164, _recreate_window_dib},
    {165, _get_window_bits},
    {177, _set_window_mode},
};
extern const CommandGroup WindowCommandGroup = {WindowCommands, BuildsAll};
