// Running built scripts on the headless engine for the statement tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/timer_pass.h"
#include "platform/box.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"

namespace sb {

// Executes instructions from the current `ScriptPc` until a handler stops the
// script (its -1: the end statement or a fatal box). Returns the number of
// instructions run, or -1 when `limit` ran out first.
inline int RunUntilStop(int limit = 1000000) {
  for (int i = 1; i <= limit; i++)
    if (StepInstruction() == -1) return i;
  return -1;
}

// Runs `script` as the main text to its stop; true when it stopped within the
// limit.
inline bool RunScript(Script& script, int limit = 1000000) {
  RunText(script.Build());
  return RunUntilStop(limit) > 0;
}

// The texts of the boxes shown so far (UTF-8, with the main text's name).
inline std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const BoxLogEntry& e : BoxLog()) texts.push_back(e.text);
  return texts;
}

}  // namespace sb
