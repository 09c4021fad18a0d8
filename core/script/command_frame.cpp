// The command frame: operand helpers, result variables, boxes, dialogs.
#include "core/script/command_frame.h"

#include "core/base/expand.h"
#include "core/script/expr.h"
#include "core/base/input.h"
#include "core/base/pending.h"
#include "core/base/script_vars.h"
#include "core/base/run_state.h"
#include "core/base/wait_state.h"
#include "platform/windows/box.h"

char WorkText[WorkTextSize];
char WorkText2[WorkTextSize];
int32_t ErrorReportFlag = 1;
int32_t ResultVarIndex = 0;
uint32_t CommandLimit = 0;

void SetCommandLimit(uint32_t limit) { CommandLimit = limit; }

// The result is `buffer` itself, so a command with two text operands needs two buffers: a second
// fetch into `WorkText` would overwrite the first text.
char* FetchText(char* buffer, int mode) { return FetchTextInto(buffer, WorkTextSize, mode); }

char* FetchTextInto(char* buffer, size_t size, int mode) {
  return ExpandScriptString(buffer, size, FetchString(), mode);
}

// The flag is cleared only once an operand has been read. Without one, `ResultVarIndex` still
// holds an earlier command's variable, which `FinishReportedCommand` leaves alone because the flag
// is 1.
static void ReadResultVarBefore(uint32_t end) {
  ErrorReportFlag = 1;
  if (ScriptPc < end) {
    ResultVarIndex = EvalExprRef();
    ErrorReportFlag = 0;
  }
}

void ReadOptionalResultVar() { ReadResultVarBefore(CommandEnd()); }
// `CommandLimit` must already hold this instruction's end; while it is still 0, the unsigned test
// `ScriptPc < 0` fails and no operand is read.
void ReadOptionalLibResultVar() { ReadResultVarBefore(CommandLimit); }

int32_t FinishReportedCommand(int succeeded) {
  if (ErrorReportFlag == 0) {
    // Zero means success here, the reverse of `succeeded`.
    SetVar((uint32_t)ResultVarIndex, succeeded ? 0 : 1);
    return 0;
  }
  if (succeeded) return 0;
  QuitProgram();
  return -1;
}

int32_t CommandFatal(const char* text) {
  ErrorBox(text, MB_ICONEXCLAMATION);
  QuitProgram();
  return -1;
}

int32_t CommandFatal2(const char* text, const char* text2) {
  ErrorBox2(text, text2, MB_ICONEXCLAMATION);
  QuitProgram();
  return -1;
}

int CommandRetry(const char* text) {
  if (ErrorBox(text, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY) return 1;
  QuitProgram();
  return 0;
}

void BeginDialogCommand(int textInput) {
  PushWaitState(WaitModal);
  if (textInput) EnableImeForDialog();
}

int32_t EndDialogCommand(int textInput) {
  if (textInput) EnableIme(0);
  // The modal state is popped before `AfterDialog` pushes `WaitRelease`; in the other order the
  // pop would remove the new state.
  PopWaitState();
  AfterDialog(WaitThenFlush);
  return 1;
}
