// The system status lib (opcode 226): the engine switches a game's settings
// screens change, the engine's own strings and paths, run-ahead and activity,
// the system version, the prompt dialogs whose texts may be expanded, the
// relaunch from a temporary copy, and saving and restoring the script's call
// position.
//
// A restored call position is only used while it still means what it meant
// when it was saved: the same text at the saved level, that level and the
// saved stack depth still in place, the position inside the text. Otherwise
// the row shows a box and the script goes on after it.
#include <cstring>
#include <memory>
#include <vector>

#include "core/base/build.h"
#include "core/script/command_frame.h"
#include "commands/command_util.h"
#include "commands/lib_dispatch.h"
#include "core/base/run_state.h"
#include "core/base/window_state.h"
#include "core/base/config.h"
#include "core/base/mbctype.h"
#include "core/base/script_vars.h"
#include "core/script/dispatch.h"
#include "core/script/events.h"
#include "core/base/expand.h"
#include "core/script/expr.h"
#include "core/script/soc_stack.h"
#include "dialogs/script_dialogs.h"
#include "files/file_access.h"
#include "files/self_delete.h"
#include "graphics/display_mode.h"
#include "graphics/fill_copy.h"
#include "platform/kernel/system.h"
#include "platform/windows/box.h"
#include "sound/cd_audio.h"
#include "sound/channels.h"
#include "sound/volume_control.h"
#include "sound/wave_load.h"
#include "text/mes_display.h"

namespace {

// --- status selectors ------------------------------------------------------

// The uninstaller keeps the first six selectors only.
uint32_t LastSelector() { return CurrentBuild && CurrentBuild->kind == BuildPeldrin ? 5 : 9; }

int32_t StatusValue(uint32_t selector) {
  switch (selector) {
    case 0: return MmxAvailable;
    case 1: return Wave32kSupported;
    case 2: return NoUpsample22k;
    case 3: return MesOverflowWarning;
    case 4: return RefreshRateOption;
    case 5: return CdGetLoopMethod();
    case 6: return MixerNoCallback;
    case 7: return GetDsLocalFocus();
    case 8: return GetDsLevelIndex();
    default: return (int32_t)GetMuteWait();
  }
}

void SetStatusValue(uint32_t selector, int32_t value) {
  switch (selector) {
    case 0: SetMmxAvailable(value); break;
    case 1: SetWave32kSupported(value); break;
    case 2: SetNoUpsample22k(value); break;
    case 3: SetMesOverflowWarning(value); break;
    case 4: SetRefreshRateOption(value); break;
    case 5: CdSetLoopMethod(value); break;
    case 6: SetMixerNoCallback(value); break;
    case 7: SetDsLocalFocus(value); break;
    case 8: SetDsLevelIndex(value); break;
    default: SetMuteWait((DWORD)value); break;
  }
}

// 0: &v result, v selector. Selectors compare unsigned.
int32_t _get_system_status() {
  int32_t var = EvalExprRef();
  uint32_t selector = (uint32_t)EvalExpr();
  if (selector <= LastSelector()) SetVar((uint32_t)var, StatusValue(selector));
  return 0;
}

// 1: v selector, v value.
int32_t _set_system_status() {
  uint32_t selector = (uint32_t)EvalExpr();
  int32_t value = EvalExpr();
  if (selector <= LastSelector()) SetStatusValue(selector, value);
  return 0;
}

// --- strings ---------------------------------------------------------------

// Rows 2-6: v n; the text goes to the start of string n, cut where the array
// ends.
template <int Row>
int32_t StringRow() {
  int32_t n = EvalExpr();
  const char* text = Row == 2   ? ConfigString(CfgCaption)
                     : Row == 3 ? InstallDir
                     : Row == 4 ? CdromDir
                     : Row == 5 ? ModuleBaseName
                                : ModulePath;
  StoreStringVar(n, 0, text);
  return 0;
}

int32_t _get_nonstop() {
  SetVar((uint32_t)EvalExprRef(), NonstopFlag);
  return 0;
}

int32_t _add_run_ahead() {
  AddRunAhead(EvalExpr());
  return 0;
}

int32_t _get_run_ahead() {
  SetVar((uint32_t)EvalExprRef(), RunAheadCount);
  return 0;
}

int32_t _get_active() {
  SetVar((uint32_t)EvalExprRef(), ActiveFlag);
  return 0;
}

OSVERSIONINFO SystemVersion() {
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionEx(&info);
  return info;
}

// 11: &v major, &v minor, &v build, &v platform.
int32_t _get_os_version() {
  int32_t major = EvalExprRef(), minor = EvalExprRef(), build = EvalExprRef(), platform = EvalExprRef();
  OSVERSIONINFO info = SystemVersion();
  SetVar((uint32_t)major, (int32_t)info.dwMajorVersion);
  SetVar((uint32_t)minor, (int32_t)info.dwMinorVersion);
  SetVar((uint32_t)build, (int32_t)info.dwBuildNumber);
  SetVar((uint32_t)platform, (int32_t)info.dwPlatformId);
  return 0;
}

// 12: v n, v offset.
int32_t _get_os_csd_version() {
  int32_t n = EvalExpr(), offset = EvalExpr();
  OSVERSIONINFO info = SystemVersion();
  info.szCSDVersion[sizeof info.szCSDVersion - 1] = 0;
  StoreStringVar(n, offset, info.szCSDVersion);
  return 0;
}

// --- prompt dialogs -----------------------------------------------------------

// The texts of one dialog row, each in its own area so that a later text
// never overwrites an earlier one: four of 4096 bytes or six of 2048.
char TextAreas[4 * 4096];

// Copies `text` into `dest` (`size` bytes), cut before a character that
// would not fit whole.
void CopyWhole(char* dest, size_t size, const char* text) {
  size_t n = 0, len = std::strlen(text);
  while (n < len) {
    size_t step = _ismbblead((unsigned char)text[n]) && n + 1 < len ? 2 : 1;
    if (n + step > size - 1) break;
    n += step;
  }
  std::memcpy(dest, text, n);
  dest[n] = 0;
}

// A (flag, text) operand pair into area `index` of `count` areas: expanded
// when the flag is not 0, copied as it stands otherwise.
const char* FetchFlaggedText(int index, int count) {
  size_t size = count <= 4 ? 4096 : 2048;
  char* area = TextAreas + size * (size_t)index;
  int32_t flag = EvalExpr();
  const char* text = FetchString();
  if (flag) return ExpandScriptString(area, size, text, ExpandPlain);
  CopyWhole(area, size, text);
  return area;
}

// The texts of a row: `count` of them, with flags or as written.
struct RowTexts {
  const char* t[6];
};
RowTexts FetchRowTexts(int count, bool flagged) {
  RowTexts r{};
  int areas = count <= 4 ? 4 : 6;
  for (int i = 0; i < count; i++) r.t[i] = flagged ? FetchFlaggedText(i, areas) : FetchString();
  return r;
}

// The string buffer operands of the text dialogs: v n, v offset, v size.
struct DialogTarget {
  char* buffer;
  uint32_t size;
};
DialogTarget FetchDialogTarget() {
  int32_t n = EvalExpr(), offset = EvalExpr(), size = EvalExpr();
  DialogTarget t{};
  t.buffer = DialogBuffer(n, offset, size, &t.size);
  return t;
}

// Runs dialog `id` in the modal protocol; `result` := 1 after OK, else 0.
int32_t RunPrompt(int id, DLGPROC proc, int textInput, const int32_t& result, int32_t var) {
  BeginDialogCommand(textInput);
  RunScriptDialog(id, ScriptHwnd, proc);
  SetVar((uint32_t)var, result == 1 ? 1 : 0);
  return EndDialogCommand(textInput);
}

// 13: &v result, v n, v offset, v size, (f, s) title, (f, s) prompt.
int32_t _input_dialog_path_ex() {
  int32_t var = EvalExprRef();
  DialogTarget t = FetchDialogTarget();
  RowTexts s = FetchRowTexts(2, true);
  DirectoryDlg = DirectoryDlgParams{s.t[0], s.t[1], t.buffer, t.size, 0};
  return RunPrompt(110, DirectoryDlgProc, 1, DirectoryDlg.result, var);
}

// 14: &v result, v n, v offset, v size, then (f, s) title, prompt, OK and
// Cancel labels.
int32_t _input_dialog_ex() {
  int32_t var = EvalExprRef();
  DialogTarget t = FetchDialogTarget();
  RowTexts s = FetchRowTexts(4, true);
  InputDlg = InputDlgParams{s.t[0], s.t[1], t.buffer, t.size, s.t[2], s.t[3], 0};
  return RunPrompt(111, InputDlgProc, 1, InputDlg.result, var);
}

// 17 and 18: &v result, &v selection, then title, message, the two button
// labels, OK and Cancel labels. The selection is written back after either
// button.
template <bool Flagged>
int32_t RadioRow() {
  int32_t var = EvalExprRef(), selection = EvalExprRef();
  RowTexts s = FetchRowTexts(6, Flagged);
  RadioDlg = RadioDlgParams{s.t[0], s.t[1], s.t[2], s.t[3], s.t[4], s.t[5], GetVar((uint32_t)selection), 0};
  BeginDialogCommand(0);
  RunScriptDialog(155, ScriptHwnd, RadioDlgProc);
  SetVar((uint32_t)var, RadioDlg.result == 1 ? 1 : 0);
  SetVar((uint32_t)selection, RadioDlg.selection);
  return EndDialogCommand(0);
}

// 19 and 20: &v result, v n, v offset, v size, then title, prompt, default
// text, OK, Cancel and button-4 labels.
template <bool Flagged>
int32_t InputDefaultRow() {
  int32_t var = EvalExprRef();
  DialogTarget t = FetchDialogTarget();
  RowTexts s = FetchRowTexts(6, Flagged);
  InputDefaultDlg = InputDefaultDlgParams{s.t[0], s.t[1], t.buffer, t.size, s.t[2], s.t[3], s.t[4], s.t[5], 0};
  return RunPrompt(168, InputDefaultDlgProc, 1, InputDefaultDlg.result, var);
}

// 21 and 22: &v result, &v check, then title, message, check-box and OK
// labels. The dialog changes the check state only on OK.
template <bool Flagged>
int32_t CheckMessageRow() {
  int32_t var = EvalExprRef(), check = EvalExprRef();
  RowTexts s = FetchRowTexts(4, Flagged);
  CheckMessageDlg = CheckMessageDlgParams{s.t[0], s.t[1], s.t[2], s.t[3], GetVar((uint32_t)check), 0};
  BeginDialogCommand(0);
  RunScriptDialog(169, ScriptHwnd, CheckMessageDlgProc);
  SetVar((uint32_t)var, CheckMessageDlg.result == 1 ? 1 : 0);
  SetVar((uint32_t)check, CheckMessageDlg.checked);
  return EndDialogCommand(0);
}

// --- relaunch ----------------------------------------------------------------

// 16: a copy that cannot be made starts nothing; the script ends either way.
int32_t _relaunch_temp_and_end() {
  RelaunchFromTemp();
  SwitchEventsOff();
  QuitProgramNormally();
  return -1;
}

// --- call state -----------------------------------------------------------------

// What a saved call state was saved for: its three values and the text then
// at its level. Only the script's variables carry the state; this record
// lets a restore tell whether they still name a place that exists.
struct SavedCallState {
  int32_t depth, level, pos;
  std::weak_ptr<ScriptTextData> text;
};
std::vector<SavedCallState> SavedCallStates;
constexpr size_t SavedCallStateLimit = 4096;

void RememberCallState(int32_t depth, int32_t level, int32_t pos) {
  for (SavedCallState& s : SavedCallStates)
    if (s.depth == depth && s.level == level && s.pos == pos) {
      s.text = GosubTextStack[level].text;
      return;
    }
  if (SavedCallStates.size() >= SavedCallStateLimit) {
    std::erase_if(SavedCallStates, [](const SavedCallState& s) { return s.text.expired(); });
    if (SavedCallStates.size() >= SavedCallStateLimit) SavedCallStates.erase(SavedCallStates.begin());
  }
  SavedCallStates.push_back({depth, level, pos, GosubTextStack[level].text});
}

// 1 when the three values were saved by row 23 for the text still at their
// level, and that level and stack depth are still in place.
int CallStateUsable(int32_t depth, int32_t level, int32_t pos) {
  if (level < 0 || level > GosubTextLevel || depth < 0 || depth > SocStackDepth) return 0;
  const ScriptTextRef& now = GosubTextStack[level].text;
  if (!now || pos < 0 || (uint32_t)pos >= now->size) return 0;
  for (const SavedCallState& s : SavedCallStates)
    if (s.depth == depth && s.level == level && s.pos == pos) return s.text.lock() == now ? 1 : 0;
  return 0;
}

// 23: &v first; first .. first + 2 := stack depth, text level, position.
int32_t _save_call_state() {
  int32_t first = EvalExprRef();
  int32_t pos = (int32_t)ScriptPc;
  RememberCallState(SocStackDepth, GosubTextLevel, pos);
  if (first < 0) return 0;
  // Each variable is written only inside the array.
  SetVar((uint32_t)first, SocStackDepth);
  SetVar((uint32_t)first + 1, GosubTextLevel);
  SetVar((uint32_t)first + 2, pos);
  return 0;
}

// 24: &v first. The levels above the saved one are left as their returns
// leave them; the saved level and those below are untouched.
int32_t _restore_call_state() {
  int32_t first = EvalExprRef();
  bool inside = first >= 0 && (uint32_t)first + 2 < ScriptVarCount;
  int32_t depth = inside ? GetVar((uint32_t)first) : -1;
  int32_t level = inside ? GetVar((uint32_t)first + 1) : -1;
  int32_t pos = inside ? GetVar((uint32_t)first + 2) : -1;
  if (!CallStateUsable(depth, level, pos)) {
    ErrorBox("_restore_call_state の呼び出し位置が無効です", MB_ICONEXCLAMATION);
    ScriptPc = CommandLimit;
    return 0;
  }
  CutSocStack(depth);
  while (GosubTextLevel > level) PopTextLevel();
  ScriptPc = (uint32_t)pos;
  return 0;
}

const LibRowEntry SystemStatusRows[] = {
    {0, _get_system_status},
    {1, _set_system_status},
    {2, StringRow<2>},
    {3, StringRow<3>},
    {4, StringRow<4>},
    {5, StringRow<5>},
    {6, StringRow<6>},
    {7, _get_nonstop},
    {8, _add_run_ahead},
    {9, _get_run_ahead},
    {10, _get_active},
    {11, _get_os_version},
    {12, _get_os_csd_version},
    {13, _input_dialog_path_ex},
    {14, _input_dialog_ex},
    {16, _relaunch_temp_and_end},
    {17, RadioRow<false>},
    {18, RadioRow<true>},
    {19, InputDefaultRow<false>},
    {20, InputDefaultRow<true>},
    {21, CheckMessageRow<false>},
    {22, CheckMessageRow<true>},
    {23, _save_call_state},
    {24, _restore_call_state},
};

}  // namespace

extern const LibRowGroup SystemStatusLibRowGroup = {LibSystemStatus, SystemStatusRows, BuildsAll};
