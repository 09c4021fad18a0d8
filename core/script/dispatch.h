// The instruction dispatcher: reads the header of the instruction at
// `ScriptPc` (opcode and length), records it as the current instruction and
// runs its handler from the command table. The run loop (app/timer_pass)
// calls it; tests and tools step a script through it directly.
#pragma once
#include <cstdint>

#include "core/script/command_table.h"
#include "core/script/records.h"
#include "core/script/script_text.h"

// Instructions still to run before the timer pass may stop repeating: +1 per
// event entry and call, -1 per instruction run.
extern int32_t RunAheadCount;

// A broken header at `pc` is fatal: the box, the quit, -1.
int32_t BrokenInstruction(uint32_t pc);

// Executing the instruction at `ScriptPc` is finding its record (decoded
// once, records.h) and running it; both halves are inline, since the run
// loop steps every instruction through them. They stand apart for a run
// loop that must know whether an instruction is quick before it runs it.
//
// Whether an opcode's handler is a quick one (opcodes past the table are
// skipped, which is quick too).
[[gnu::always_inline]] inline bool IsQuickOpcode(uint16_t code) {
  return code >= FirstSkippedOpcode || CommandQuick[code] != 0;
}

// The instruction at `pc`, which must be `ScriptPc` on entry, a broken
// header included, for a caller that keeps `ScriptPc` in `pc` from one
// instruction to the next; `quick` tells whether its handler is a quick one.
[[gnu::always_inline]] inline int32_t StepInstruction(uint32_t& pc, bool& quick) {
  const InstrRecord* rec = FindRecord(pc);
  if (!rec) {
    quick = false;
    return BrokenInstruction(pc);
  }
  quick = IsQuickOpcode(rec->code);
  return RunRecord(*rec, pc);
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
