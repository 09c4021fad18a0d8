// Lib dispatch: sub-commands, rows, undefined rows and their boxes.
#include "commands/lib_dispatch.h"

#include <gtest/gtest.h>

#include "core/script/command_frame.h"
#include "core/script/expr.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "app/timer_pass.h"
#include "core/script/dispatch.h"
#include "platform/windows/box.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

// Builds small scripts that call the numbered libs and steps the engine through them, to check
// that dispatch leaves the script at the right place. A counting handler put into the command
// table follows the rows under test, so variable 1 reads 1 when the next instruction was reached.
// One test feeds sub-commands that have no row and compares the logged box; the other registers
// StoreRow and reads back the script variables it wrote.
constexpr uint16_t OpCount = 0x7F0;

int32_t CountHandler() {
  // The handler itself moves ScriptPc on; left where it is, the same instruction would run and
  // count again on the next step.
  ScriptPc += 4;
  SetVar(1, GetVar(1) + 1);
  return 0;
}

// A row: var[r] := value, and an optional second value into variable 3.
int32_t StoreRow() {
  // Operands are consumed in script order: first the reference, which gives a variable's number,
  // then the value to store there.
  int32_t r = EvalExprRef();
  SetVar((uint32_t)r, EvalExpr());
  // The test for a further operand has to come first, since evaluating one that is absent would
  // eat into the next instruction.
  if (LibOperandPresent()) SetVar(3, EvalExpr());
  SetVar(4, (int32_t)CommandLimit);
  return 0;
}

class LibDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptEngine();
    CommandTable[OpCount] = CountHandler;
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }

  // Runs `s` followed by a counted instruction and a far wait.
  void Run(Script& s) {
    s.Op(OpCount);
    RunText(s.Build());
    NonstopFlag = 1;
    // Four steps at most, so a dispatch that loses its place fails the checks instead of looping.
    for (int i = 0; i < 4 && ScriptPc < ScriptTextSize - 4; i++) StepInstruction();
  }
};

struct UndefinedCase {
  uint16_t lib;
  // True where the sub-command is written as a dword, as for 208 and 209; the other cases write
  // one byte.
  bool wordSub;
  uint32_t sub;
  const char8_t* box;  // null: skipped without a box
};

TEST_F(LibDispatchTest, UndefinedRowsShowTheLibsBoxAndGoOn) {
  const UndefinedCase cases[] = {
      {208, true, 1, u8"save grph:未定義命令です (INIT.SO4)"},
      {209, true, 49, nullptr},
      {209, true, 0xFFFFFFFF, nullptr},
      {224, false, 0xFF, u8"icon lib:未定義命令です (INIT.SO4)"},
      {224, false, 28, u8"icon lib:未定義命令です (INIT.SO4)"},
      {225, false, 0x80, u8"mixer lib:未定義命令です (INIT.SO4)"},
      {226, false, 15, u8"system status lib:未定義命令です (INIT.SO4)"},
      {227, false, 43, u8"file/time lib:未定義命令です (INIT.SO4)"},
      {228, false, 0xFF, u8"cdda/avi lib:未定義命令です (INIT.SO4)"},
      {229, false, 0xFF, u8"system/mouse lib:未定義命令です (INIT.SO4)"},
      {230, false, 11, u8"system/mouse lib:未定義命令です (INIT.SO4)"},
      {231, false, 0xFF, u8"mes lib:未定義命令です (INIT.SO4)"},
  };
  for (const UndefinedCase& c : cases) {
    // Every case needs a fresh engine, because the checks expect a count of exactly 1 and no boxes
    // from the case before.
    SetUp();
    Script s;
    s.Op(c.lib);
    if (c.wordSub) s.Dword(c.sub);
    else s.Byte((uint8_t)c.sub);
    // Operands with no row to read them: dispatch must step over these to reach the counted
    // instruction.
    s.Value(Var(5) + 1).Str("operands the row would read");
    if (c.box) BoxQueueAnswer(IDOK);
    Run(s);
    EXPECT_EQ(GetVar(1), 1) << c.lib << "/" << c.sub;  // the next instruction ran
    if (c.box) {
      ASSERT_EQ(BoxLog().size(), 1u) << c.lib;
      EXPECT_EQ(BoxLog()[0].text, BoxText(c.box));
      EXPECT_EQ(BoxLog()[0].flags, 48u);
    } else {
      EXPECT_TRUE(BoxLog().empty()) << c.lib;
    }
  }
}

TEST_F(LibDispatchTest, RegisteredRowsReadTheirOperandsAfterTheSubCommand) {
  static const LibRowEntry rows[] = {{3, StoreRow}, {200, StoreRow}, {-1, StoreRow}};
  StoreLibRows({LibIcon, rows, BuildsAll});
  StoreLibRows({LibGradationCopy, rows, BuildsAll});

  Script s;
  s.Op(LibIcon).Byte(3).Ref(10).Value(42).Value(7);  // with the optional operand
  uint32_t firstEnd = s.Here();
  s.Op(LibGradationCopy).Dword(3).Ref(11).Value(43);   // without
  uint32_t secondEnd = s.Here();
  Run(s);
  EXPECT_EQ(GetVar(10), 42);
  EXPECT_EQ(GetVar(11), 43);
  // Still the 7 from the first row: the second has no optional operand, and its presence test must
  // not take the following instruction for one.
  EXPECT_EQ(GetVar(3), 7);
  EXPECT_EQ(GetVar(4), (int32_t)secondEnd);  // both libs keep the instruction's end
  EXPECT_NE(firstEnd, secondEnd);
  EXPECT_EQ(GetVar(1), 1);

  // The mes lib keeps no limit: its rows see whatever the last lib left.
  SetUp();
  StoreLibRows({LibMes, rows, BuildsAll});
  CommandLimit = 0;
  Script m;
  m.Op(LibMes).Byte(3).Ref(12).Value(44);
  Run(m);
  EXPECT_EQ(GetVar(12), 44);
  EXPECT_EQ(GetVar(4), 0);
  EXPECT_EQ(GetVar(1), 1);
}

}  // namespace
