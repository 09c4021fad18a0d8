// Main commands for the script's menus, the message box, the prompt
// dialogs and the debug log: the menu-handle table with its start-up and
// shutdown, and the handlers.
#include "commands/menu_table.h"

#include <cstdio>

#include "core/script/command_frame.h"
#include "commands/command_util.h"
#include "graphics/frame.h"
#include "core/base/run_state.h"
#include "core/base/config.h"
#include "core/base/script_vars.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "dialogs/debug_log.h"
#include "dialogs/script_dialogs.h"
#include "platform/windows/box.h"

HMENU MenuTable[MenuTableSize];

void ClearMenuTable() {
  for (HMENU& m : MenuTable) m = 0;
}

void KeepMainMenu(HWND hwnd) { MenuTable[0] = GetMenu(hwnd); }

void DestroyMenus() {
  for (int i = 1; i < MenuTableSize; i++)
    if (MenuTable[i]) {
      DestroyMenu(MenuTable[i]);
      MenuTable[i] = 0;
    }
  if (MenuTable[0]) DestroyMenu(MenuTable[0]);
  MenuTable[0] = 0;
}

uint32_t LoadMenuResource(uint32_t, int resource) { return resource ? CreateMenu() : 0u; }

// A menu number a script gave: inside the table, or the program ends.
int CheckMenuNumber(int32_t m, const char* command) {
  if (m >= 0 && m < MenuTableSize) return 1;
  char text[96];
  snprintf(text, sizeof text, "menu 番号 %d は使えません (%s)", (int)m, command);
  CommandFatal(text);
  return 0;
}

int EnsureMenu(int32_t m) {
  while (!MenuTable[m]) {
    MenuTable[m] = CreatePopupMenu();
    if (!MenuTable[m] && !CommandRetry("PopupMenu が作れません")) return 0;
  }
  return 1;
}

void SetMenuTableEntry(int32_t m, HMENU menu) {
  if (m >= 0 && m < MenuTableSize) MenuTable[m] = menu;
}

namespace {

// A menu call that fails is offered again until it succeeds: 0, or -1 after
// Cancel (the program is ending).
template <class Call>
int32_t RetryMenuCall(Call&& call, const char* failure) {
  while (!call())
    if (!CommandRetry(failure)) return -1;
  return 0;
}

// 35 and 36: m, position, flags; the item's new state by position.
int32_t SetMenuItemState(const char* command, DWORD (*set)(HMENU, UINT, UINT), const char* failure) {
  SkipCommandHeader();
  int32_t m = EvalExpr();
  int32_t position = EvalExpr();
  int32_t flags = EvalExpr();
  if (!CheckMenuNumber(m, command)) return -1;
  return RetryMenuCall([&] { return set(MenuTable[m], (UINT)position, (UINT)flags | MF_BYPOSITION) != MenuFailed; },
                       failure);
}

// The prompt commands' leading operands: &v, n, k, max, title, prompt
// (title and prompt as written).
struct PromptOperands {
  int32_t v, n, k, max;
  const char* title;
  const char* prompt;
};

PromptOperands ReadPromptOperands() {
  PromptOperands o;
  o.v = EvalExprRef();
  o.n = EvalExpr();
  o.k = EvalExpr();
  o.max = EvalExpr();
  o.title = FetchString();
  o.prompt = FetchString();
  return o;
}

// A prompt dialog under the modal wait with the input method; v := 1 when
// it closed with OK (`*result`, read once the dialog has closed).
int32_t RunPromptDialog(int id, DLGPROC proc, int32_t v, const int32_t* result) {
  BeginDialogCommand(1);
  RunScriptDialog(id, ScriptHwnd, proc);
  SetVar((uint32_t)v, *result == 1 ? 1 : 0);
  return EndDialogCommand(1);
}

// 31: m, position, flags, id, text.
int32_t _insert_menu() {
  SkipCommandHeader();
  int32_t m = EvalExpr();
  int32_t position = EvalExpr();
  int32_t flags = EvalExpr();
  int32_t id = EvalExpr();
  char* text = FetchText(WorkText);
  if (!CheckMenuNumber(m, "_insert_menu") || !EnsureMenu(m)) return -1;
  return RetryMenuCall(
      [&] { return InsertMenuA(MenuTable[m], (UINT)position, (UINT)flags | MF_BYPOSITION, (UINT_PTR)(uint32_t)id, text); },
      "InsertMenuに失敗しました");
}

// 33: m, position, flags, sub, text.
int32_t _insert_submenu() {
  SkipCommandHeader();
  int32_t m = EvalExpr();
  int32_t position = EvalExpr();
  int32_t flags = EvalExpr();
  int32_t sub = EvalExpr();
  char* text = FetchText(WorkText);
  if (!CheckMenuNumber(m, "_insert_submenu") || !CheckMenuNumber(sub, "_insert_submenu")) return -1;
  if (!EnsureMenu(m) || !EnsureMenu(sub)) return -1;
  return RetryMenuCall(
      [&] { return InsertMenuA(MenuTable[m], (UINT)position, (UINT)flags | MF_POPUP | MF_BYPOSITION, MenuTable[sub], text); },
      "InsertMenuに失敗しました");
}

// 32: m, position.
int32_t _delete_menu() {
  SkipCommandHeader();
  int32_t m = EvalExpr();
  int32_t position = EvalExpr();
  if (!CheckMenuNumber(m, "_delete_menu")) return -1;
  return RetryMenuCall([&] { return DeleteMenu(MenuTable[m], (UINT)position, MF_BYPOSITION); }, "DeleteMenuに失敗しました");
}

// 34: m, sub. The pop-up's item goes first, then the pop-up itself.
int32_t _remove_submenu() {
  SkipCommandHeader();
  int32_t m = EvalExpr();
  int32_t sub = EvalExpr();
  if (!CheckMenuNumber(m, "_remove_submenu") || !CheckMenuNumber(sub, "_remove_submenu")) return -1;
  HMENU popup = MenuTable[sub];
  if (RetryMenuCall([&] { return DeleteMenu(MenuTable[m], popup, MF_BYCOMMAND) || !IsMenu(popup); },
                    "DeleteMenuに失敗しました") < 0)
    return -1;
  // Deleting the item destroyed the pop-up with it; one not in the menu is
  // destroyed here.
  if (RetryMenuCall([&] { return !IsMenu(popup) || DestroyMenu(popup); }, "DestroyMenu が失敗しました") < 0) return -1;
  MenuTable[sub] = 0;
  return 0;
}

// 35.
int32_t _check_menu() { return SetMenuItemState("_check_menu", CheckMenuItem, "CheckMenuItemに失敗しました"); }

// 36.
int32_t _enable_menu() { return SetMenuItemState("_enable_menu", EnableMenuItem, "EnableMenuItemに失敗しました"); }

// 37.
int32_t _draw_menu_bar() {
  SkipCommandHeader();
  DrawMenuBar(ScriptHwnd);
  MeasureMenuHeight();
  return 0;
}

// 51: &v, flags, text. The script goes on in the same slice; the release
// wait starts after it.
int32_t _message_box() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  int32_t flags = EvalExpr();
  char* text = FetchText(WorkText);
  BeginDialogCommand(0);
  int answer = MessageBox(ScriptHwnd, text, ConfigString(CfgCaption), (UINT)flags);
  SetVar((uint32_t)v, answer);
  EndDialogCommand(0);
  return 0;
}

// 75.
int32_t _about_box() {
  SkipCommandHeader();
  BeginDialogCommand(0);
  RunScriptDialog(109, ScriptHwnd, AboutDlgProc);
  return EndDialogCommand(0);
}

// 76: &v, n, k, max, title, prompt (both as written).
int32_t _input_dialog_path() {
  SkipCommandHeader();
  PromptOperands o = ReadPromptOperands();
  uint32_t size = 0;
  char* buffer = DialogBuffer(o.n, o.k, o.max, &size);
  DirectoryDlg = DirectoryDlgParams{o.title, o.prompt, buffer, size, 0};
  return RunPromptDialog(110, DirectoryDlgProc, o.v, &DirectoryDlg.result);
}

// 77: &v, n, k, max, title, prompt, OK label, Cancel label (as written).
int32_t _input_dialog() {
  SkipCommandHeader();
  PromptOperands o = ReadPromptOperands();
  const char* ok = FetchString();
  const char* cancel = FetchString();
  uint32_t size = 0;
  char* buffer = DialogBuffer(o.n, o.k, o.max, &size);
  InputDlg = InputDlgParams{o.title, o.prompt, buffer, size, ok, cancel, 0};
  return RunPromptDialog(111, InputDlgProc, o.v, &InputDlg.result);
}

// 186: text.
int32_t _debug_print() {
  SkipCommandHeader();
  DebWinPrint(FetchText(WorkText));
  return 0;
}

// 187: text, value.
int32_t _debug_print_value() {
  SkipCommandHeader();
  char* text = FetchText(WorkText);
  int32_t value = EvalExpr();
  DebWinPrintValue(text, value);
  return 0;
}

const CommandEntry MenuCommands[] = {
    {31, _insert_menu},   {33, _insert_submenu},    {32, _delete_menu},   {34, _remove_submenu},
    {35, _check_menu},    {36, _enable_menu},       {37, _draw_menu_bar}, {51, _message_box},
    {75, _about_box},     {76, _input_dialog_path}, {77, _input_dialog},  {186, _debug_print},
    {187, _debug_print_value},
};

}  // namespace

extern const CommandGroup MenuCommandGroup = {MenuCommands, BuildsAll};
