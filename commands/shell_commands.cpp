// Main commands that reach outside the engine: starting programs, the
// shell's open verbs, Program Manager groups, shortcuts and self-removal.
#include <string>

#include "core/script/command_frame.h"
#include "commands/command_util.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/base/text_names.h"
#include "core/base/run_state.h"
#include "core/base/wait_state.h"
#include "files/progman.h"
#include "files/self_delete.h"
#include "files/shortcut.h"
#include "platform/kernel/process.h"
#include "platform/kernel/system.h"
#include "platform/shell/shell.h"

// 59: command line, folder. Both are expanded again before every try, so a
// retry uses what the variables hold then.
static int32_t _create_process() {
  SkipCommandHeader();
  OperandMark mark;
  mark.Mark();
  for (;;) {
    mark.Rewind();
    char* line = FetchText(WorkText);
    char* dir = FetchText(WorkText2);
    SetTextName(NameCreateProcess1, line);
    SetTextName(NameCreateProcess2, dir);
    PROCESS_INFORMATION info;
    if (CreateProcess(line, dir[0] ? dir : nullptr, &info, nullptr)) {
      CloseHandle(info.hProcess);
      return 0;
    }
    if (!CommandRetry((std::string(line) + " の起動に失敗しました dir:" + dir).c_str())) return -1;
  }
}

// 221: verb, file, show. The result is not examined.
static int32_t _shell_execute() {
  SkipCommandHeader();
  char* verb = FetchText(WorkText);
  char* file = FetchText(WorkText2);
  int32_t show = EvalExpr();
  ShellExecuteA(ScriptHwnd, verb, file, nullptr, nullptr, show);
  return 0;
}

// 71.
static int32_t _self_delete() {
  SkipCommandHeader();
  CreateSelfDeleteBatch();
  return 0;
}

// 74: command text, sent whole.
static int32_t _progman() {
  SkipCommandHeader();
  // Command strings may be longer than the name kept for the debug window.
  char* command = FetchText(WorkText);
  SetTextName(NameProgramManager, command);
  for (;;) {
    PushWaitState(WaitModal);
    int ok = ProgmanExecute(command);
    PopWaitState();
    if (ok) return 0;
    if (!CommandRetry("Program Manager の起動に失敗しました")) return -1;
  }
}

// 220: target, shortcut file.
static int32_t _create_shortcut() {
  SkipCommandHeader();
  char* target = FetchText(WorkText);
  char* link = FetchText(WorkText2);
  while (!CreateShortcut(target, link))
    if (!CommandRetry("short cut の作成に失敗しました")) return -1;
  return 0;
}

static const CommandEntry ShellCommands[] = {
    {59, _create_process}, {221, _shell_execute}, {71, _self_delete}, {74, _progman}, {220, _create_shortcut},
};
extern const CommandGroup ShellCommandGroup = {ShellCommands, BuildsAll};
