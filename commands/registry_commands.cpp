// Main commands for the registry, win.ini and the system parameters. A
// registry routine that fails has shown its own box; Cancel there ends the
// program. Variable blocks are clamped to the array.
#include <string>

#include "core/script/command_frame.h"
#include "commands/command_util.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/base/script_vars.h"
#include "files/registry.h"
#include "platform/shell/profile.h"
#include "platform/shell/shell.h"

static int32_t QuitUnless(int ok) {
  if (ok) return 0;
  QuitProgram();
  return -1;
}

// 53: &var, count, path.
static int32_t _reg_write_bin() {
  SkipCommandHeader();
  int32_t first = EvalExprRef(), count = EvalExpr();
  char* path = FetchText(WorkText);
  uint32_t n = ClampVarCount(first, count);
  const void* data = n ? (const void*)(ScriptVars + first) : (const void*)"";
  return QuitUnless(RegWriteBinary(path, data, 4 * n));
}

// 54: path, value.
static int32_t _reg_write_dword() {
  SkipCommandHeader();
  char* path = FetchText(WorkText);
  return QuitUnless(RegWriteDword(path, (DWORD)EvalExpr()));
}

// 55: path, text.
static int32_t _reg_write_str() {
  SkipCommandHeader();
  char* path = FetchText(WorkText);
  char* text = FetchText(WorkText2);
  return QuitUnless(RegWriteString(path, text));
}

// 56: &var, path. The value fills the variables from var on; one larger
// than the rest of the array is refused by the reader.
static int32_t _reg_read() {
  SkipCommandHeader();
  int32_t first = EvalExprRef();
  char* path = FetchText(WorkText);
  DWORD room;
  BYTE* dest = VarBytes(first, &room);
  if (!dest) {
    QuitProgram();
    return -1;
  }
  return QuitUnless(RegRead(path, dest, room));
}

// 57: &v, path.
static int32_t _reg_exists() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  SetVar(v, RegExists(FetchText(WorkText)));
  return 0;
}

// 58: path.
static int32_t _reg_delete() {
  SkipCommandHeader();
  return QuitUnless(RegDelete(FetchText(WorkText)));
}

static const char ProfileFailure[] = "win.ini file への書き込みが出来ません";

// 199: section, key, value.
static int32_t _write_profile() {
  SkipCommandHeader();
  char* section = FetchText(WorkText);
  char* key = FetchText(WorkText2);
  std::string value(WorkTextSize, '\0');
  FetchTextInto(value.data(), value.size());
  while (!WriteProfileStringA(section, key, value.c_str()))
    if (!CommandRetry(ProfileFailure)) return -1;
  return 0;
}

// 200: action, param, text, winini.
static int32_t _system_parameters() {
  SkipCommandHeader();
  int32_t action = EvalExpr(), param = EvalExpr();
  char* text = FetchText(WorkText);
  int32_t winIni = EvalExpr();
  while (!SystemParametersInfoA((UINT)action, (UINT)param, text, (UINT)winIni))
    if (!CommandRetry(ProfileFailure)) return -1;
  return 0;
}

static const CommandEntry RegistryCommands[] = {
    {53, _reg_write_bin}, {54, _reg_write_dword}, {55, _reg_write_str},   {56, _reg_read},
    {57, _reg_exists},    {58, _reg_delete},      {199, _write_profile},  {200, _system_parameters},
};
extern const CommandGroup RegistryCommandGroup = {RegistryCommands, BuildsAll};
