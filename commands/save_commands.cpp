// Main commands for variable files, saved games and snapshot 0: saving and
// loading blocks of variables, the raw saved game (whose load resets the
// engine and restarts the main text it names) and memory snapshot 0.
#include "core/script/command_frame.h"
#include "commands/command_util.h"
#include "core/script/call_stack.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/base/script_vars.h"
#include "core/base/text_names.h"
#include "files/file_access.h"
#include "files/save_data.h"
#include "files/snapshots.h"

// 46: &var, count, name, [&r]. The count is clamped to the array.
static int32_t _save_vars() {
  SkipCommandHeader();
  int32_t first = EvalExprRef(), count = EvalExpr();
  char* name = FetchTextInto(TextNameSlots[NameSaveReg], TextNameSize);
  ReadOptionalResultVar();
  uint32_t n = ClampVarCount(first, count);
  const void* data = n ? (const void*)(ScriptVars + first) : (const void*)"";
  return RunReportedCommand([&](int32_t report) { return SaveFile(name, data, 4 * n, report); }, nullptr);
}

// 47: &var, name. The file fills the variables from var on, up to the
// array's end.
static int32_t _load_vars() {
  SkipCommandHeader();
  int32_t first = EvalExprRef();
  char* name = FetchTextInto(TextNameSlots[NameLoadReg], TextNameSize);
  DWORD room;
  BYTE* dest = VarBytes(first, &room);
  if (dest && LoadFilePart(name, dest, room, 0, 0)) return 0;
  QuitProgram();
  return -1;
}

// 48: name, [&r].
static int32_t _save_game_raw() {
  SkipCommandHeader();
  char* name = FetchTextInto(TextNameSlots[NameSaveGame], TextNameSize);
  ReadOptionalResultVar();
  return RunReportedCommand([&](int32_t report) { return SaveGameRaw(name, report); }, nullptr);
}

// 49: name. A loaded game resets the engine and starts the main text it names.
static int32_t _load_game_raw() {
  SkipCommandHeader();
  char* name = FetchTextInto(TextNameSlots[NameLoadGame], TextNameSize);
  if (!LoadGameRaw(name)) {
    QuitProgram();
    return -1;
  }
  ResetEngineForLoad();
  return RestartMainText();
}

// 134: snapshot 0 of the live variables.
static int32_t SetGame2() {
  SkipCommandHeader();
  while (!TakeSnapshot(0))
    if (!CommandRetry("SetGame2に失敗しました")) return -1;
  return 0;
}

// 135: name, [&r]. Snapshot 0 without header.
static int32_t _save_snapshot0_raw() {
  SkipCommandHeader();
  char* name = FetchText(WorkText);
  ReadOptionalResultVar();
  return RunReportedCommand([&](int32_t report) { return SaveSnapshotRaw(0, name, report); }, nullptr);
}

static const CommandEntry SaveCommands[] = {
    {46, _save_vars}, {47, _load_vars}, {48, _save_game_raw}, {49, _load_game_raw},
    {134, SetGame2},  {135, _save_snapshot0_raw},
};
extern const CommandGroup SaveCommandGroup = {SaveCommands, BuildsAll};
