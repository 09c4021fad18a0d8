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

// A broken header at `pc` is fatal: the box, the quit, -1.
int32_t BrokenInstruction(uint32_t pc);

// Executing the instruction at `ScriptPc` is reading its header and running
// it; both halves are inline, since the run loop steps every instruction
// through them. They stand apart for a run loop that must know whether an
// instruction is quick before it runs it, and reads its header only once.
//
// The header at `pc`: false when it is broken (cut by the text's end, a
// length below 4 or past the end).
[[gnu::always_inline]] inline bool ReadInstructionHeader(uint32_t pc, uint16_t& code, uint16_t& length) {
  uint64_t size = ScriptTextSize;
  if ((uint64_t)pc + 4 > size) return false;
  code = ReadWordAt(ScriptText + pc);
  length = ReadWordAt(ScriptText + pc + 2);
  return length >= 4 && (uint64_t)pc + length <= size;
}
// Whether an opcode's handler is a quick one (opcodes past the table are
// skipped, which is quick too).
[[gnu::always_inline]] inline bool IsQuickOpcode(uint16_t code) {
  return code >= FirstSkippedOpcode || CommandQuick[code] != 0;
}
// Runs the instruction at `pc` (`ScriptPc`) whose whole header was read and
// returns the handler's result; leaves `pc` (and `ScriptPc`) at the next.
// The fast paths of the hot statements read nothing of the current
// instruction, so it is recorded only for the handlers and skipped ones.
[[gnu::always_inline]] inline int32_t RunInstruction(uint32_t& pc, uint16_t code, uint16_t length) {
  if (code >= FirstSkippedOpcode) {
    CommandCode = code;
    CommandLength = length;
    CommandStart = pc;
    pc += length;
    ScriptPc = pc;
    return 0;
  }
  CommandHandler handler = CommandTable[code];
  int32_t result = 0;
  if (!RunHotStatement(code, handler, pc, length)) {
    CommandCode = code;
    CommandLength = length;
    CommandStart = pc;
    result = handler ? handler() : UndefinedCommand();
    pc = ScriptPc;
  }
  // After -1 the engine has shut down; nothing more is touched.
  if (result == -1) return -1;
  if (RunAheadCount > 0) RunAheadCount--;
  return result;
}

// Whole passes of the while loop whose whole header `code` was read at `pc`
// (see `RunWhilePasses`), within `budget` instructions and counted as the
// instructions they are; 0 when it is no such loop or no pass fits.
[[gnu::always_inline]] inline uint32_t RunLoopPasses(uint32_t& pc, uint16_t code, uint32_t budget) {
  if (code >= FirstSkippedOpcode || HotKindOf(code, CommandTable[code]) != HotWhile) return 0;
  uint32_t ran = RunWhilePasses(pc, budget);
  if (RunAheadCount > 0) RunAheadCount = (uint32_t)RunAheadCount > ran ? RunAheadCount - (int32_t)ran : 0;
  return ran;
}

// Both halves, a broken header included, for a caller that keeps `ScriptPc`
// in `pc` from one instruction to the next (it must be `ScriptPc` on
// entry); `quick` tells whether the instruction's handler is a quick one.
[[gnu::always_inline]] inline int32_t StepInstruction(uint32_t& pc, bool& quick) {
  uint16_t code, length;
  if (!ReadInstructionHeader(pc, code, length)) {
    quick = false;
    return BrokenInstruction(pc);
  }
  quick = IsQuickOpcode(code);
  return RunInstruction(pc, code, length);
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
