// A fresh script machine for tests: variables, string bases, wait states and
// a running text, without the rest of the engine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sb {

// The variable count the three builds configure.
constexpr uint32_t DefaultVarCount = 2000 + 42000 + 30096;

// Allocates (or clears) the variables with their start values, resets the
// string bases, the wait states, the script stack and the text levels.
void ResetScriptMachine(uint32_t varCount = DefaultVarCount);
// Makes `text` the main text, running from offset 0.
void RunText(const std::vector<uint8_t>& text);

// A headless engine around the script machine: the headless platform reset
// (virtual clock, empty box log), the player's build, the command table
// filled, the run-loop values cleared and the main text named "INIT.SO4".
void ResetScriptEngine();

// A Shift-JIS engine text as the box log shows it (UTF-8), for comparisons:
// BoxText(u8"未定義命令です(8) (INIT.SO4)").
std::string BoxText(const char8_t* utf8);

}  // namespace sb
