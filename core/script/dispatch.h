// The instruction dispatcher: reads the header of the instruction at
// `ScriptPc` (opcode and length), records it as the current instruction and
// runs its handler from the command table. The run loop (app/timer_pass)
// calls it; tests and tools step a script through it directly.
#pragma once
#include <cstdint>

#include "core/script/command_table.h"
#include "core/script/hot_statements.h"
#include "core/script/script_text.h"

// Instructions still to run before the timer pass may stop repeating: +1 per
// event entry and call, -1 per instruction run.
extern int32_t RunAheadCount;

// Executes the instruction at `ScriptPc` and returns the handler's result.
// A header that is cut by the text's end or a length below 4 or past the
// end is fatal: the box, the quit, -1. Inline: the run loop calls it for
// every instruction.
int32_t BrokenInstruction(uint32_t pc);
// The same for a caller that keeps `ScriptPc` in `pc` from one instruction
// to the next (it must be `ScriptPc` on entry); `quick` tells whether the
// instruction's handler is a quick one (opcodes past the table are skipped,
// which is quick too).
[[gnu::always_inline]] inline int32_t StepInstruction(uint32_t& pc, bool& quick) {
  quick = false;
  uint64_t size = ScriptTextSize;
  if ((uint64_t)pc + 4 > size) return BrokenInstruction(pc);
  uint16_t code = ReadWordAt(ScriptText + pc);
  uint16_t length = ReadWordAt(ScriptText + pc + 2);
  if (length < 4 || (uint64_t)pc + length > size) return BrokenInstruction(pc);
  CommandCode = code;
  CommandLength = length;
  CommandStart = pc;
  if (code >= FirstSkippedOpcode) {
    quick = true;
    pc += length;
    ScriptPc = pc;
    return 0;
  }
  quick = CommandQuick[code] != 0;
  CommandHandler handler = CommandTable[code];
  int32_t result = 0;
  if (!RunHotStatement(handler, pc, length)) {
    result = handler ? handler() : UndefinedCommand();
    pc = ScriptPc;
  }
  // After -1 the engine has shut down; nothing more is touched.
  if (result == -1) return -1;
  if (RunAheadCount > 0) RunAheadCount--;
  return result;
}
inline int32_t StepInstruction() {
  uint32_t pc = ScriptPc;
  bool quick;
  return StepInstruction(pc, quick);
}

// An event entry or a call: the instructions it starts run ahead of the
// timer's pace.
void CountRunAhead();
// A script adds `count` (negative: fewer); the count stays within 32 bits.
void AddRunAhead(int32_t count);
// The engine reset: nothing runs ahead.
void ClearRunAhead();
