// Running built scripts on the headless engine for the statement tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/timer_pass.h"
#include "core/script/dispatch.h"
#include "platform/windows/box.h"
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

// var[n] := value.
inline void Set(Script& s, uint32_t n, const Expr& value) { s.Op(0x200).Ref(n).Value(value); }
// var[n] := var[n] + 1.
inline void Inc(Script& s, uint32_t n) { s.Op(0x25C).Ref(n); }

// A fresh headless engine for each test, with checks on the boxes it showed.
class StatementTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScriptEngine(); }
  void ExpectNoBox() { EXPECT_TRUE(BoxLog().empty()) << BoxLog().front().text; }
  void ExpectBox(const char8_t* text) {
    ASSERT_EQ(BoxLog().size(), 1u);
    EXPECT_EQ(BoxLog()[0].text, BoxText(text));
  }
};

}  // namespace sb
