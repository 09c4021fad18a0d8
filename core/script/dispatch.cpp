// The instruction dispatcher (see dispatch.h). The current instruction's
// opcode, length and start are kept here: the dispatcher is their only writer.
#include "core/script/dispatch.h"

#include <cstdio>

#include "core/base/error.h"
#include "core/script/command_table.h"
#include "core/script/script_text.h"
#include "platform/windows/box.h"

int32_t RunAheadCount = 0;
uint16_t CommandCode;
uint16_t CommandLength;
uint32_t CommandStart;

static int32_t BrokenInstruction(uint32_t pc) {
  char text[64];
  std::snprintf(text, sizeof text, "命令が壊れています(%d)", (int)pc);
  ErrorBox(text, MB_ICONEXCLAMATION);
  QuitProgram();
  return -1;
}

int32_t StepInstruction() {
  uint32_t pc = ScriptPc;
  if (pc > ScriptTextSize || ScriptTextSize - pc < 4) return BrokenInstruction(pc);
  uint16_t code = ReadWordAt(ScriptText + pc);
  uint16_t length = ReadWordAt(ScriptText + pc + 2);
  if (length < 4 || length > ScriptTextSize - pc) return BrokenInstruction(pc);
  CommandCode = code;
  CommandLength = length;
  CommandStart = pc;
  if (code >= FirstSkippedOpcode) {
    ScriptPc = pc + length;
    return 0;
  }
  CommandHandler handler = CommandTable[code];
  int32_t result = handler ? handler() : UndefinedCommand();
  // After -1 the engine has shut down; nothing more is touched.
  if (result == -1) return -1;
  if (RunAheadCount > 0) RunAheadCount--;
  return result;
}

void CountRunAhead() { RunAheadCount++; }

void ClearRunAhead() { RunAheadCount = 0; }
