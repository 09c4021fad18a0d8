// The two system/mouse libs. Opcode 229: the cursor, activation, pop-up
// menus, mutexes, key polling, disk space, message skipping and the end that
// starts another program, the settings sheet and its bindings. Opcode 230: the wheel mapping and the input hooks.
// Rows read their operands and call the owner of the state they change.
#include <cstdint>

#include "core/script/command_frame.h"
#include "commands/lib_dispatch.h"
#include "commands/menu_table.h"
#include "commands/pending.h"
#include "core/base/input.h"
#include "core/base/input_hooks.h"
#include "core/base/next_program.h"
#include "core/base/instance.h"
#include "core/base/run_state.h"
#include "core/base/wheel.h"
#include "core/base/window_state.h"
#include "core/base/script_vars.h"
#include "core/script/events.h"
#include "core/script/expr.h"
#include "dialogs/settings_dialog.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/kernel/files.h"
#include "platform/kernel/system.h"
#include "platform/toolkit/popup_menu.h"
#include "platform/windows/box.h"
#include "platform/windows/input.h"
#include "platform/windows/sys_color.h"
#include "text/mes_display.h"

// 1 while the engine keeps the cursor shown; the engine moves the system's
// display count by one step at most.
static int32_t CursorShown = 1;

void RestoreCursorShown() {
  if (CursorShown) return;
  ShowCursor(TRUE);
  CursorShown = 1;
}

// 229/0, 1.
static int32_t ShowCursorRow() {
  RestoreCursorShown();
  return 0;
}
static int32_t HideCursorRow() {
  if (CursorShown) {
    ShowCursor(FALSE);
    CursorShown = 0;
  }
  return 0;
}

// 229/2.
static int32_t ActivateMainWindowRow() {
  HWND main = MainWindowHandle();
  BringWindowToTop(main);
  SetForegroundWindow(main);
  SetActiveWindow(main);
  SetFocus(main);
  return 0;
}

// 229/3, 4.
static int32_t SetActiveTrackingRow() {
  SetActiveTracking(EvalExpr());
  return 0;
}
static int32_t SetActiveRow() {
  SetActiveFlag(EvalExpr());
  return 0;
}

// 229/5: slot, position. The slot takes the main menu's sub-menu.
static int32_t GetSubMenuRow() {
  int32_t slot = EvalExpr(), position = EvalExpr();
  if (!CheckMenuNumber(slot, "_get_sub_menu")) return -1;
  SetMenuTableEntry(slot, GetSubMenu(MenuTable[0], position));
  return 0;
}

// 229/6: &v, index.
static int32_t GetSysColorRow() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, (int32_t)GetSysColor(EvalExpr()));
  return 0;
}

// 229/7: slot, position, flags, id, window. The item shows the window
// record's picture.
static int32_t InsertMenuBitmapRow() {
  int32_t slot = EvalExpr(), position = EvalExpr(), flags = EvalExpr(), id = EvalExpr(), window = EvalExpr();
  if (!CheckMenuNumber(slot, "_insert_menu_bitmap") || !EnsureMenu(slot)) return -1;
  HANDLE bitmap = window >= 0 && window < WindowRecordCount ? WindowTable[window].bitmap : 0;
  while (!InsertMenuBitmap(MenuTable[slot], (UINT)position, (UINT)flags | MF_BYPOSITION, (UINT_PTR)(uint32_t)id,
                           bitmap))
    if (!CommandRetry("InsertMenuに失敗しました")) return -1;
  return 0;
}

// 229/8: &v, name. 1 when another holder has the mutex; ours is let go at once.
static int32_t ExistMutexRow() {
  int32_t v = EvalExprRef();
  BOOL exists = FALSE;
  HANDLE h = CreateMutex(FetchText(WorkText), TRUE, &exists);
  SetVar((uint32_t)v, h && exists ? 1 : 0);
  if (h) {
    ReleaseMutex(h);
    CloseHandle(h);
  }
  return 0;
}

// 229/9: &v, name.
static int32_t SetInstanceMutexRow() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, ReplaceInstanceMutex(FetchText(WorkText)));
  return 0;
}

// 229/10: command line, directory. Ends the script as the end statement
// does; the program starts once the engine has shut down.
static int32_t ExecNextAndEndRow() {
  char* command = FetchText(WorkText);
  char* folder = FetchText(WorkText2);
  SetNextProgram(command, folder);
  SwitchEventsOff();
  QuitProgramNormally();
  return -1;
}

// The virtual key of a listed key: 1 and 2 are the primary and secondary
// buttons as the system swaps them.
static int KeyOfListed(int32_t value) {
  int secondary = PrimaryButtonVk == (int)VK_LBUTTON ? (int)VK_RBUTTON : (int)VK_LBUTTON;
  if (value == 1) return PrimaryButtonVk;
  if (value == 2) return secondary;
  return value;
}

// The pointer lies on the main window's surface.
static bool PointerOnMainSurface() {
  const WindowRecord& main = WindowTable[MainWindowRecord];
  POINT pt;
  if (!GetCursorPos(&pt) || !ScreenToClient(MainWindowHandle(), &pt)) return false;
  return pt.x >= 0 && pt.x < main.width && pt.y >= 0 && pt.y < main.height;
}

// 229/11, 12: &v, keys... up to the end of the instruction.
static int32_t AnyKeyDown(bool activeOnly) {
  int32_t v = EvalExprRef();
  int32_t found = 0;
  if (!activeOnly || ActiveFlag) {
    while (LibOperandPresent()) {
      int vk = KeyOfListed(EvalExpr());
      if (!(GetAsyncKeyState(vk) & 0x8000)) continue;
      bool button = vk == (int)VK_LBUTTON || vk == (int)VK_RBUTTON || vk == (int)VK_MBUTTON;
      if (activeOnly && button && !PointerOnMainSurface()) continue;
      found = 1;
      break;
    }
  }
  ScriptPc = CommandLimit;
  SetVar((uint32_t)v, found);
  return 0;
}
static int32_t AnyKeyDownRow() { return AnyKeyDown(false); }
static int32_t AnyKeyDownActiveRow() { return AnyKeyDown(true); }

// 229/13: path, &low, &high, divisor. The drive's free bytes divided by the
// divisor (a signed value taken as unsigned 64 bits, so a negative one gives
// 0); a divisor of 0 gives the bytes themselves rather than a fault.
static int32_t GetDiskFreeSpaceRow() {
  char* path = FetchText(WorkText);
  int32_t low = EvalExprRef(), high = EvalExprRef();
  int32_t divisor = EvalExpr();
  uint64_t mine = 0, total = 0, freeBytes = 0;
  while (!GetDiskFreeSpaceExA(path, &mine, &total, &freeBytes))
    if (!CommandRetry("GetDiskFreeSpaceに失敗しました")) return -1;
  uint64_t d = divisor ? (uint64_t)(int64_t)divisor : 1;
  uint64_t result = freeBytes / d;
  SetVar((uint32_t)low, (int32_t)(uint32_t)result);
  SetVar((uint32_t)high, (int32_t)(uint32_t)(result >> 32));
  return 0;
}

// 229/14: slot, flags, x, y (screen). A pick arrives as a menu command.
static int32_t TrackPopupMenuRow() {
  int32_t slot = EvalExpr(), flags = EvalExpr(), x = EvalExpr(), y = EvalExpr();
  if (!CheckMenuNumber(slot, "_track_popup_menu")) return -1;
  BeginDialogCommand(0);
  TrackPopupMenu(MenuTable[slot], (UINT)flags, x, y, 0, MainWindowHandle(), nullptr);
  return EndDialogCommand(0);
}

// 229/15: slot.
static int32_t DestroyPopupMenuRow() {
  int32_t slot = EvalExpr();
  if (!CheckMenuNumber(slot, "_destroy_popup_menu")) return -1;
  if (MenuTable[slot]) DestroyMenu(MenuTable[slot]);
  SetMenuTableEntry(slot, 0);
  return 0;
}

// 229/16.
static int32_t ClearConfigOptionsRow() {
  ClearConfigOptions();
  return 0;
}

// 229/17: page mask, &page. The sheet gives the script no OK or Cancel; the
// bound variables tell.
static int32_t ConfigDialogRow() {
  int32_t mask = EvalExpr();
  int32_t page = EvalExprRef();
  BeginDialogCommand(0);
  RunConfigDialog(MainWindowHandle(), mask, page);
  return EndDialogCommand(0);
}

// 229/18, 19, 20: page, item, then the variable, parameter or count. A
// place outside the tables stores nothing.
template <int (*Store)(int32_t, int32_t, int32_t), bool Ref>
static int32_t ConfigOptionRow() {
  int32_t page = EvalExpr(), item = EvalExpr();
  int32_t value = Ref ? EvalExprRef() : EvalExpr();
  Store(page, item, value);
  return 0;
}

// 229/21: n, text. A slot outside the table is reported and the script goes on.
static int32_t SetConfigOptionStringRow() {
  int32_t n = EvalExpr();
  const char* text = FetchText(WorkText);
  if (!SetConfigOptionString(n, text)) ErrorBox("set_configoption_stringが出来ません", MB_ICONEXCLAMATION);
  return 0;
}

// 229/24.
static int32_t SetConfigCddaFlagRow() {
  SetConfigCddaFlag(EvalExpr());
  return 0;
}

// 229/22, 23.
static int32_t SetMesSkipRow() {
  SetMesSkip(EvalExpr(), MesSkipDelay);
  return 0;
}
static int32_t SetMesSkipDelayRow() {
  SetMesSkip(MesSkipOn, EvalExpr());
  return 0;
}

static const LibRowEntry SystemMouseRows[] = {
    {0, ShowCursorRow},
    {1, HideCursorRow},
    {2, ActivateMainWindowRow},
    {3, SetActiveTrackingRow},
    {4, SetActiveRow},
    {5, GetSubMenuRow},
    {6, GetSysColorRow},
    {7, InsertMenuBitmapRow},
    {8, ExistMutexRow},
    {9, SetInstanceMutexRow},
    {10, ExecNextAndEndRow},
    {11, AnyKeyDownRow},
    {12, AnyKeyDownActiveRow},
    {13, GetDiskFreeSpaceRow},
    {14, TrackPopupMenuRow},
    {15, DestroyPopupMenuRow},
    {16, ClearConfigOptionsRow},
    {17, ConfigDialogRow},
    {18, ConfigOptionRow<BindConfigOptionVar, true>},
    {19, ConfigOptionRow<SetConfigOptionParam, false>},
    {20, ConfigOptionRow<SetConfigOptionCount, false>},
    {21, SetConfigOptionStringRow},
    {22, SetMesSkipRow},
    {23, SetMesSkipDelayRow},
    {24, SetConfigCddaFlagRow},
};
extern const LibRowGroup SystemMouseLibRowGroup = {LibSystemMouse, SystemMouseRows, BuildsAll};

// 230: the wheel mapping and the input hooks.
template <void (*Call)()>
static int32_t PlainRow() {
  Call();
  return 0;
}
template <int32_t (*Get)()>
static int32_t GetterRow() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, Get());
  return 0;
}
// 8, 9: entry, message, wParam, lParam.
template <void (*Set)(int32_t, UINT, WPARAM, LPARAM)>
static int32_t WheelSetRow() {
  int32_t entry = EvalExpr();
  UINT message = (UINT)EvalExpr();
  WPARAM wParam = (WPARAM)(uint32_t)EvalExpr();
  LPARAM lParam = (LPARAM)EvalExpr();
  Set(entry, message, wParam, lParam);
  return 0;
}
// 10: on.
static int32_t SetInputHooksRow() {
  if (EvalExpr()) InstallInputHooks();
  else RemoveInputHooks();
  return 0;
}

static const LibRowEntry SystemMouse2Rows[] = {
    {0, PlainRow<WheelInit>},
    {1, PlainRow<WheelOff>},
    {2, GetterRow<WheelGetMode>},
    {3, PlainRow<WheelEnable>},
    {4, PlainRow<WheelDisable>},
    {5, GetterRow<WheelIsEnabled>},
    {6, PlainRow<WheelClearUp>},
    {7, PlainRow<WheelClearDown>},
    {8, WheelSetRow<WheelSetUp>},
    {9, WheelSetRow<WheelSetDown>},
    {10, SetInputHooksRow},
};
extern const LibRowGroup SystemMouse2LibRowGroup = {LibSystemMouse2, SystemMouse2Rows, BuildsAll};
