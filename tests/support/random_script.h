// Random well-formed script texts, for checks that run one text two ways
// (the run loop's records and loop cycles against the handlers alone) and
// compare what each leaves.
//
// A text is made from its seed alone. It nests while, do and for loops
// counting up and down (some never entered, some longer than a loop cycle
// holds), loops of gotos back, if/elseif/else, switches of constant,
// variable and assigning cases with fall-through and default, breaks,
// gotos forward, gosubs plain and computed, pushes and pops, every
// arithmetic and in-place statement (in-place ones whose operand assigns
// their own variable among them), expressions of several terms with
// division by zero and overflow, summed-index reads and writes in and out
// of the variables, fills, copies, string statements, waits inside loops,
// and an endfor whose cache words hold code that runs before its loop
// first does. Every loop counts with a variable no other statement writes,
// so every text ends.
#pragma once
#include <cstdint>
#include <vector>

namespace sb {

std::vector<uint8_t> RandomScriptText(uint64_t seed);

// The variables a random text's statements write (its loop counters and
// its arrays apart).
constexpr uint32_t RandomDataFirst = 1;
constexpr uint32_t RandomDataCount = 24;

}  // namespace sb
