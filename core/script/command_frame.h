// The instruction frame that statements and commands share: the header skip,
// optional trailing operands, text operands expanded into the work texts, the
// optional result variable, the error and retry boxes, and the protocol of
// commands that open a modal box or dialog.
//
// A main command reads like this:
//
//   int32_t _copy_file() {
//     SkipCommandHeader();
//     char* from = FetchText(WorkText);             // expanded, mode 0
//     char* to = FetchText(WorkText2);
//     ReadOptionalResultVar();                      // sets ErrorReportFlag / ResultVarIndex
//     return RunReportedCommand([&](int32_t report) { return CopyPlainFile(from, to, report); },
//                               "CopyFileに失敗しました");
//   }
//
// Lib rows are called after their dispatcher has read the sub-command; they
// skip no header and test optional operands against `CommandLimit`.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/script/command_table.h"
#include "core/base/error.h"
#include "core/script/script_text.h"

constexpr size_t WorkTextSize = 8192;
// The command work texts into which text operands are expanded.
extern char WorkText[WorkTextSize];
extern char WorkText2[WorkTextSize];

// 1 while the current command has no result variable (its worker may show
// its own boxes), 0 while it has one; both keep their values until the next
// command that takes one (a metered copy reads them when it ends).
extern int32_t ErrorReportFlag;
extern int32_t ResultVarIndex;
// End offset of the current instruction, kept by the dispatchers of the libs
// whose rows take optional operands (opcodes 209, 224, 226, 227 and 229).
extern uint32_t CommandLimit;
void SetCommandLimit(uint32_t limit);

inline void SkipCommandHeader() { ScriptPc += 4; }
// An optional trailing operand of a main command is present.
inline bool OperandPresent() { return ScriptPc < CommandEnd(); }
// An optional trailing operand of a lib row is present.
inline bool LibOperandPresent() { return ScriptPc < CommandLimit; }

// Reads an inline text operand and expands it into `buffer` (WorkTextSize
// bytes) in `mode`; returns `buffer`.
char* FetchText(char* buffer, int mode = 0);
// The same into a buffer of any size.
char* FetchTextInto(char* buffer, size_t size, int mode = 0);

// The optional result variable: ErrorReportFlag := 1; when an operand is
// left before `end`, ResultVarIndex := the variable it names and
// ErrorReportFlag := 0.
void ReadOptionalResultVar();               // main commands: end of the instruction
void ReadOptionalLibResultVar();            // lib rows: CommandLimit
// After the worker: with a result variable it receives 0 (success) or 1
// (failure) and the result is 0; a failure without one quits (-1).
int32_t FinishReportedCommand(int succeeded);

// Fatal failure: the box (flags 48), `QuitProgram`, -1.
int32_t CommandFatal(const char* text);
int32_t CommandFatal2(const char* text, const char* text2);
// Repeatable failure: the box (flags 53). 1 when the user chose Retry; on
// Cancel `QuitProgram` has run and the result is 0 (the handler returns -1).
int CommandRetry(const char* text);

// The whole protocol for a worker with a result variable read before:
// `worker(report)` returns 1 on success; without a result variable a failure
// shows `retryText` until the worker succeeds or the user cancels (no retry
// text: the program ends at once).
template <class Worker>
int32_t RunReportedCommand(Worker&& worker, const char* retryText) {
  for (;;) {
    int succeeded = worker(ErrorReportFlag);
    if (succeeded || ErrorReportFlag == 0 || !retryText) return FinishReportedCommand(succeeded);
    if (!CommandRetry(retryText)) return -1;
  }
}

// Around a modal box or dialog of a command: the modal wait state and, for
// text-input dialogs, the input method. The end waits for the primary button
// to be released, flushes input, pushes `WaitRelease` and returns 1 (the
// handler's result; the message-box command returns 0 instead).
void BeginDialogCommand(int textInput);
int32_t EndDialogCommand(int textInput);
