// Loop cycles: a loop whose instructions all run from their records (and
// are quick) runs pass after pass from the list of those records, without
// the run loop finding each instruction's record or doing its count after
// each. See loop_cycles.cpp for how.
#pragma once
#include <cstdint>

#include "core/script/records.h"

// The most instructions a cycle lists, its last instruction included.
constexpr int CycleRecordMax = 32;

// Runs the cycle of the loop whose last instruction, the one that jumps
// back, is `last` at `pc` (`ScriptPc`), at most `budget` instructions. `ran`
// receives how many ran, `pc` and `ScriptPc` where they left the program
// counter. Returns the last statement's result (0 or -1); with `ran` 0
// nothing ran (the loop has no cycle), and the instruction is the run
// loop's.
int32_t RunLoopCycle(const InstrRecord& last, uint32_t& pc, uint32_t budget, uint32_t& ran);
