// Menus built by scripts, the message-box command and the debug log lines.
#include <gtest/gtest.h>

#include "commands/menu_table.h"
#include "core/base/script_vars.h"
#include "dialogs/debug_log.h"
#include "platform/windows/box.h"
#include "tests/core/statement_run.h"

using namespace sb;

namespace {

// Runs scripts of menu and message-box commands and inspects the menu table, the box log and the
// script variables they leave. Scripts name menus by their number in MenuTable, where entry 0 is
// made during set-up and entry 5 comes into being when a script first inserts into it. Answers to
// boxes are queued before the script starts, because a box takes its answer while the command is
// still running. A variable set after a failing command tells whether the script got any further.
class MenuCommandsTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    DestroyMenus();
    ClearMenuTable();
    // Entry 0 plays the bar: the scripts hang pop-ups into it but never create it.
    MenuTable[0] = CreateMenu();
    RegisterDebWin();
  }
  void TearDown() override {
    DestroyMenus();
    CloseDebWin();
  }
};

TEST_F(MenuCommandsTest, PopupsAreMadeOnDemandAndHungIntoTheBar) {
  Script s;
  // Nothing has made menu 5 yet, so this insert has to. The second operand is the position and the
  // fourth the id, which is why position 1 reads back as 402 below.
  s.Op(31).Value(Const(5)).Value(Const(0)).Value(Const(0)).Value(Const(401)).Str("&Save");
  s.Op(31).Value(Const(5)).Value(Const(1)).Value(Const(0)).Value(Const(402)).Str("&Load");
  // The first operand is the menu that receives the item and the last is the pop-up hung into it.
  s.Op(33).Value(Const(0)).Value(Const(0)).Value(Const(0)).Value(Const(5)).Str("&File");
  s.Op(35).Value(Const(5)).Value(Const(1)).Value(Const(MF_CHECKED));
  s.Op(36).Value(Const(5)).Value(Const(0)).Value(Const(MF_GRAYED));
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  ASSERT_NE(MenuTable[5], 0u);
  EXPECT_EQ(GetMenuItemCount(MenuTable[5]), 2);
  EXPECT_EQ(GetSubMenu(MenuTable[0], 0), MenuTable[5]);
  EXPECT_EQ(GetMenuItemID(MenuTable[5], 1), 402u);
  EXPECT_EQ(GetMenuState(MenuTable[5], 1, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuState(MenuTable[5], 0, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
  // Letter case does not matter: 'f' finds the F marked in "&File" and gives that item's position,
  // 0.
  EXPECT_EQ(MenuAccessKey(MenuTable[0], 'f'), 0);

  // Removing the pop-up empties its entry; the next insert makes a new one.
  HMENU old = MenuTable[5];
  Script r;
  r.Op(34).Value(Const(0)).Value(Const(5));
  r.Op(31).Value(Const(5)).Value(Const(0)).Value(Const(0)).Value(Const(403)).Str("x");
  ASSERT_TRUE(RunScript(r));
  ExpectNoBox();
  // Removal destroys the pop-up itself as well as its place in the bar, so the old handle must not
  // be used again.
  EXPECT_FALSE(IsMenu(old));
  EXPECT_EQ(GetMenuItemCount(MenuTable[0]), 0);
  // One item, not three: the new pop-up inherits nothing from the destroyed one.
  EXPECT_EQ(GetMenuItemCount(MenuTable[5]), 1);
}

TEST_F(MenuCommandsTest, AMenuNumberOutsideTheTableEndsTheProgram) {
  Script s;
  s.Op(31).Value(Const(256)).Value(Const(0)).Value(Const(0)).Value(Const(1)).Str("x");
  s.Op(0x7FF);
  ASSERT_TRUE(RunScript(s));
  ASSERT_EQ(BoxLog().size(), 1u);
}

TEST_F(MenuCommandsTest, FailedCheckOffersRetry) {
  BoxQueueAnswer(IDCANCEL);
  Script s;
  s.Op(35).Value(Const(0)).Value(Const(9)).Value(Const(MF_CHECKED));
  s.Op(0x7FF);
  ASSERT_TRUE(RunScript(s));
  ASSERT_EQ(BoxLog().size(), 1u);
  // rfind with start 0 can match only at the beginning, so this compares a prefix and lets the box
  // add details after it.
  EXPECT_EQ(BoxLog()[0].text.rfind(BoxText(u8"CheckMenuItemに失敗しました"), 0), 0u);
}

TEST_F(MenuCommandsTest, EachFailedMenuCallAsksAgainUntilCancelEndsTheProgram) {
  struct Case {
    const char* what;
    void (*op)(Script&);
    const char8_t* box;
  } cases[] = {
      {"pop-up into itself",
       [](Script& s) { s.Op(33).Value(Const(5)).Value(Const(0)).Value(Const(0)).Value(Const(5)).Str("x"); },
       u8"InsertMenuに失敗しました"},
      {"delete past the end", [](Script& s) { s.Op(32).Value(Const(0)).Value(Const(9)); },
       u8"DeleteMenuに失敗しました"},
      {"remove a pop-up the menu does not hold", [](Script& s) { s.Op(34).Value(Const(0)).Value(Const(5)); },
       u8"DeleteMenuに失敗しました"},
      {"check past the end", [](Script& s) { s.Op(35).Value(Const(5)).Value(Const(9)).Value(Const(MF_CHECKED)); },
       u8"CheckMenuItemに失敗しました"},
      {"enable past the end", [](Script& s) { s.Op(36).Value(Const(5)).Value(Const(9)).Value(Const(MF_GRAYED)); },
       u8"EnableMenuItemに失敗しました"},
  };
  for (const Case& c : cases) {
    SetUp();
    Script s;
    // Pop-up 5 exists with one item and is not in the bar.
    s.Op(31).Value(Const(5)).Value(Const(0)).Value(Const(0)).Value(Const(401)).Str("a");
    c.op(s);
    // Comes after the failing command, so variable 11 stays 0 if Cancel really ended the program.
    Set(s, 11, Const(1));
    s.Op(0x7FF);
    // Retry repeats the failing call and brings up a second box, which Cancel answers; hence two
    // log entries.
    BoxQueueAnswer(IDRETRY);
    BoxQueueAnswer(IDCANCEL);
    ASSERT_TRUE(RunScript(s)) << c.what;
    ASSERT_EQ(BoxLog().size(), 2u) << c.what;
    for (const BoxLogEntry& e : BoxLog()) EXPECT_EQ(e.text.rfind(BoxText(c.box), 0), 0u) << c.what << ": " << e.text;
    EXPECT_EQ(GetVar(11), 0) << c.what;
  }
}

TEST_F(MenuCommandsTest, MessageBoxStoresTheAnswerAndGoesOn) {
  BoxQueueAnswer(IDYES);
  Script s;
  s.Op(51).Ref(10).Value(Const(MB_YESNO)).Str("sure?");
  Set(s, 11, Const(1));
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(10), IDYES);
}

}  // namespace
