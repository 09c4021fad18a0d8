// The command frame: result variables, retry boxes, text operands, dialogs.
#include "core/script/command_frame.h"

#include <gtest/gtest.h>

#include "core/base/script_vars.h"
#include "app/timer_pass.h"
#include "core/base/wait_state.h"
#include "platform/windows/box.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

class CommandFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScriptEngine(); }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }

  // Positions the machine at the operands of a one-instruction text, as a
  // handler sees them after its header.
  void Enter(Script& s) {
    RunText(s.Build());
    CommandStart = 0;
    CommandLength = (uint16_t)(ScriptText[2] | ScriptText[3] << 8);
    SkipCommandHeader();
  }
};

struct ReportCase {
  bool withVar;
  std::vector<int> workerResults;  // what the worker answers, call by call
  std::vector<int> boxAnswers;
  int32_t result;
  int32_t var;                     // variable 20 afterwards (preset to 9)
  size_t boxes;
};

TEST_F(CommandFrameTest, OptionalResultVariableAndRetry) {
  const ReportCase cases[] = {
      {true, {1}, {}, 0, 0, 0},                    // success stores 0
      {true, {0}, {}, 0, 1, 0},                    // failure stores 1, no box
      {false, {1}, {}, 0, 9, 0},                   // success without a variable
      {false, {0, 1}, {IDRETRY}, 0, 9, 1},         // the retry box until it works
      {false, {0, 0}, {IDRETRY, IDCANCEL}, -1, 9, 2},  // Cancel ends the program
  };
  for (const ReportCase& c : cases) {
    SetUp();
    SetVar(20, 9);
    Script s;
    s.Op(0x7F0).Str("name");
    if (c.withVar) s.Ref(20);
    Enter(s);
    EXPECT_STREQ(FetchText(WorkText), "name");
    ReadOptionalResultVar();
    EXPECT_EQ(ErrorReportFlag, c.withVar ? 0 : 1);
    for (int answer : c.boxAnswers) BoxQueueAnswer(answer);
    size_t call = 0;
    int32_t result = RunReportedCommand(
        [&](int32_t report) {
          EXPECT_EQ(report, ErrorReportFlag);
          return c.workerResults.at(call++);
        },
        "CopyFileに失敗しました");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(call, c.workerResults.size());
    EXPECT_EQ(GetVar(20), c.var);
    ASSERT_EQ(BoxLog().size(), c.boxes);
    for (const BoxLogEntry& box : BoxLog()) {
      EXPECT_EQ(box.text, BoxText(u8"CopyFileに失敗しました (INIT.SO4)"));
      EXPECT_EQ(box.flags, 53u);
    }
  }
}

TEST_F(CommandFrameTest, FailureWithoutRetryTextEndsTheProgram) {
  Script s;
  s.Op(0x7F0);
  Enter(s);
  ReadOptionalResultVar();
  EXPECT_EQ(RunReportedCommand([](int32_t) { return 0; }, nullptr), -1);
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(CommandFatal("x が読み込めません"), -1);
  EXPECT_EQ(BoxLog().at(0).flags, 48u);
}

TEST_F(CommandFrameTest, TextOperandsAreExpandedAndOptionalOperandsSeen) {
  SetVar(5, 12);
  Script s;
  s.Op(0x7F0).Str("file$AR5.txt").Value(3);
  Enter(s);
  EXPECT_STREQ(FetchText(WorkText), "file12.txt");
  EXPECT_TRUE(OperandPresent());
  ScriptPc = CommandEnd();
  EXPECT_FALSE(OperandPresent());
}

TEST_F(CommandFrameTest, DialogFrame) {
  BeginDialogCommand(1);
  EXPECT_EQ(CurrentWaitState, WaitModal);
  InputReleaseBits = 1;
  EXPECT_EQ(EndDialogCommand(1), 1);
  EXPECT_EQ(CurrentWaitState, WaitRelease);
  EXPECT_EQ(WaitStateDepth, 1);
  EXPECT_EQ(InputReleaseBits, 0u);
}

}  // namespace
