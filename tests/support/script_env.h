// A fresh script machine for tests: variables, string bases, wait states and
// a running text, without the rest of the engine.
#pragma once
#include <cstdint>
#include <vector>

namespace sb {

// The variable count the three builds configure.
constexpr uint32_t DefaultVarCount = 2000 + 42000 + 30096;

// Allocates (or clears) the variables with their start values, resets the
// string bases, the wait states, the script stack and the text levels.
void ResetScriptMachine(uint32_t varCount = DefaultVarCount);
// Makes `text` the main text, running from offset 0.
void RunText(const std::vector<uint8_t>& text);

}  // namespace sb
