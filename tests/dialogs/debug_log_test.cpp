// The log window's store: lines logged by the script's debug print
// commands, the row text, and the restart when full.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/debug_log.h"
#include "tests/core/statement_run.h"

using namespace sb;

namespace {

class DebugLogTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    RegisterDebWin();
  }
  void TearDown() override { CloseDebWin(); }
};

TEST_F(DebugLogTest, DebugPrintOpensTheLogAndAppends) {
  Script s;
  s.Op(186).Str("first");
  s.Op(187).Str("v=").Value(Const(-1));
  s.Op(187).Str("w=").Value(Const(26));
  ASSERT_TRUE(RunScript(s));
  ASSERT_NE(DebWinWindow(), 0u);
  ASSERT_EQ(DebWinLineCount(), 3);
  EXPECT_STREQ(DebWinLine(0), "first");
  EXPECT_STREQ(DebWinLine(1), "v=-1(0XFFFFFFFF)");
  EXPECT_STREQ(DebWinLine(2), "w=26(0X0000001A)");
  char row[128];
  DebWinRowText(2, row, sizeof row);
  EXPECT_STREQ(row, "[00000000002]  w=26(0X0000001A)");
}

TEST_F(DebugLogTest, LogRestartsWhenFullOrWhenALineNoLongerFits) {
  std::string big(100000, 'x');
  DebWinPrint(big.c_str());
  DebWinPrint(big.c_str());  // would run past the store
  EXPECT_EQ(DebWinLineCount(), 1);
  for (int i = 1; i < DebWinMaxLines; i++) DebWinPrint("l");
  EXPECT_EQ(DebWinLineCount(), DebWinMaxLines);
  DebWinPrint("again");
  EXPECT_EQ(DebWinLineCount(), 1);
  EXPECT_STREQ(DebWinLine(0), "again");
}

}  // namespace
