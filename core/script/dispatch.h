// The instruction dispatcher: reads the header of the instruction at
// `ScriptPc` (opcode and length), records it as the current instruction and
// runs its handler from the command table. The run loop (core/app/timer_pass)
// calls it; tests and tools step a script through it directly.
#pragma once
#include <cstdint>

// Instructions still to run before the timer pass may stop repeating: +1 per
// event entry and call, -1 per instruction run.
extern int32_t RunAheadCount;

// Executes the instruction at `ScriptPc` and returns the handler's result.
// A header that is cut by the text's end or a length below 4 or past the
// end is fatal: the box, the quit, -1.
int32_t StepInstruction();

// An event entry or a call: the instructions it starts run ahead of the
// timer's pace.
void CountRunAhead();
// The engine reset: nothing runs ahead.
void ClearRunAhead();
