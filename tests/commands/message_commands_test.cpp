// The message and text-window commands read their operands and reach the
// text state: the text area and its fields, the font, direction, wait keys,
// the click-wait mark, the user-character sheet and the click waits.
#include <gtest/gtest.h>

#include "app/input_handlers.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "app/timer_pass.h"
#include "core/script/dispatch.h"
#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "platform/windows/input.h"
#include "tests/core/statement_run.h"
#include "tests/support/graphics_env.h"
#include "tests/support/text_env.h"
#include "text/def_moji.h"
#include "text/kanji_window.h"
#include "text/mes_display.h"
#include "text/text_attrs.h"
#include "text/text_font.h"
#include "text/wait_mark.h"

using namespace sb;

namespace {

// Runs the message and text-window commands from built scripts and checks the state they leave:
// fields of record 1, the message font, the wait-key table, the click-wait mark and the
// user-character sheet. Set-up resets the text engine and makes one hidden 8-bit record of 300 by
// 200, which the scripts address as window 1. Several tests run scripts one after another on the
// same engine, so a later check may depend on what an earlier script set. Commands that yield are
// stepped singly, to see the result of each instruction.
class MessageCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTextEngine();
    ASSERT_EQ(MakeRecord(1, 0, 0, 0, 300, 200, 8), 1);
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
  // A reference into the live table: tests also write through it to place the text position by
  // hand.
  WindowRecord& R() { return WindowTable[1]; }
};

TEST_F(MessageCommandsTest, TextAreaFields) {
  Script s;
  s.Op(10).Value(1).Value(10).Value(20).Value(100).Value(50);  // _set_text_area
  s.Op(11).Value(1).Value(16);                                // _set_wrap_reserve
  // Moves the area set by op 10 from (10, 20) to (30, 40); the width stays 100, and the line start
  // follows to 30.
  s.Op(217).Value(1).Value(30).Value(40);                      // _move_text_area
  s.Op(12).Value(1).Value(40);                                // _set_tab_step
  s.Op(13).Value(1).Str("「あ");                              // _set_mes_char
  s.Op(93).Value(1).Value(1);                                 // _set_clear_mode
  s.Op(94).Value(1).Value(5);                                 // _set_clear_colour
  s.Op(95).Value(1).Value(2).Value(3).Value(4).Value(-1);      // _set_clear_source
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(R().areaX, 30);
  EXPECT_EQ(R().areaY, 40);
  EXPECT_EQ(R().areaWidth, 100);
  EXPECT_EQ(R().wrapReserve, 16);
  EXPECT_EQ(R().tabStep, 40);
  EXPECT_EQ(R().lineStart, 30);
  std::string open = "「";
  // The first character is kept, low byte first: in Shift-JIS its bytes 81 75 become 0x7581. The
  // casts stop a byte above 0x7F from being sign-extended over the other.
  EXPECT_EQ(R().mesChar, (unsigned char)open[0] | (unsigned char)open[1] << 8);
  EXPECT_EQ(R().clearMode, 1);
  EXPECT_EQ(R().clearColour, 5);
  EXPECT_EQ(R().clearSource, 2);
  EXPECT_EQ(R().clearSourceX, 3);
  EXPECT_EQ(R().clearSourceY, 4);
  EXPECT_EQ(R().clearKey, -1);

  Script e;
  e.Op(13).Value(1).Str("");
  ASSERT_TRUE(RunScript(e));
  EXPECT_EQ(R().mesChar, 0);
}

TEST_F(MessageCommandsTest, HomeAndClearCommands) {
  // clears tells whether the ink must be gone; x and y are the expected text position. The area
  // starts at (10, 20), and 26 is that x plus the 16 pixels of the character before the bar in the
  // message. Op 15 clears without moving the position.
  struct {
    uint16_t op;
    bool clears;
    int x, y;
  } cases[] = {{14, false, 10, 20}, {124, false, 26, 20}, {15, true, 50, 40}, {16, true, 10, 20}, {125, true, 26, 20}};
  for (auto& c : cases) {
    SetVar(VarTextFlags, 0);
    Script s;
    s.Op(10).Value(1).Value(10).Value(20).Value(100).Value(50);
    s.Op(9).Value(1).Str("あ|いう");
    ASSERT_TRUE(RunScript(s));
    // A position that neither home has, so a command that leaves it alone can be told from one
    // that moves it.
    R().textX = 50, R().textY = 40;
    // Without ink to begin with, a command that clears nothing would look like one that does.
    ASSERT_GT(CountInk(1, 10, 20, 100, 50, 0), 0);
    Script t;
    t.Op(c.op).Value(1);
    ASSERT_TRUE(RunScript(t));
    EXPECT_EQ(CountInk(1, 10, 20, 100, 50, 0) == 0, c.clears) << c.op;
    EXPECT_EQ(R().textX, c.x) << c.op;
    EXPECT_EQ(R().textY, c.y) << c.op;
    // Wipes the record for the next case, as the loop does not make a new one.
    ClsWindow(0, 0, 0, 1, 0, 0, 300, 200, 0);
  }
}

TEST_F(MessageCommandsTest, FontAndDirection) {
  SetKanjiPixel(3, 3, true);
  Script s;
  s.Op(174).Value(24).Value(7);  // face 7: no font, the surface cleared
  s.Op(206).Value(1);
  s.Op(207).Ref(10);
  ASSERT_TRUE(RunScript(s));
  // Not the requested 24, because face 7 makes no font.
  EXPECT_EQ(TextFontPixelSize(), 16);
  EXPECT_FALSE(KanjiPixel(3, 3));
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(TextVertical, 1);
  struct {
    int face;
    int pixels, dbl;
  } cases[] = {{0, 20, 0}, {1, 20, 0}, {2, 40, 1}, {3, 40, 1}};
  for (auto& c : cases) {
    Script f;
    f.Op(174).Value(20).Value(c.face);
    ASSERT_TRUE(RunScript(f));
    EXPECT_EQ(TextFontPixelSize(), c.pixels) << c.face;
    EXPECT_EQ(TextDoubleSize, c.dbl) << c.face;
  }
  Script f;
  // Runs straight after a doubled face, so the 0 expected below shows that a missing face operand
  // selects single size.
  f.Op(174).Value(18);  // no face operand
  ASSERT_TRUE(RunScript(f));
  EXPECT_EQ(TextFontPixelSize(), 18);
  EXPECT_EQ(TextDoubleSize, 0);
}

TEST_F(MessageCommandsTest, WaitKeys) {
  Script s;
  // The operand is a key number of the command's own, not a virtual-key code: 2 becomes VK_RETURN,
  // 12 VK_NUMPAD0 + 2 and 35 VK_F1 + 15.
  s.Op(216).Value(2).Value(1);    // Return
  s.Op(216).Value(12).Value(1);   // keypad 2
  s.Op(216).Value(35).Value(1);   // F16
  s.Op(216).Value(36).Value(1);   // ignored
  s.Op(216).Value(-1).Value(1);   // ignored
  s.Op(194).Value(1);             // cancel keys
  s.Op(193).Ref(10);
  s.Op(215).Ref(11);
  ASSERT_TRUE(RunScript(s));
  int listed = 0;
  for (int32_t v : WaitKeyTable) listed += v == 1;
  // Three keys listed one by one plus the two cancel keys; a stray write for 36 or -1 would raise
  // the count.
  EXPECT_EQ(listed, 5);
  EXPECT_EQ(WaitKeyTable[VK_RETURN], 1);
  EXPECT_EQ(WaitKeyTable[VK_NUMPAD0 + 2], 1);
  EXPECT_EQ(WaitKeyTable[VK_F1 + 15], 1);
  EXPECT_EQ(WaitKeyTable[VK_RBUTTON], 1);
  EXPECT_EQ(WaitKeyTable[VK_ESCAPE], 1);
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), WaitClickKey);
}

TEST_F(MessageCommandsTest, WaitMarkCommands) {
  Script s;
  s.Op(188).Value(4);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(WaitMark.mode, 0);
  EXPECT_EQ(WaitMark.slot, 4);
  Script c;
  // Of the nine operands, the first is the slot, the second the source, the sixth the height, the
  // seventh the window and the last two the position.
  c.Op(190).Value(5).Value(2).Value(1).Value(2).Value(8).Value(9).Value(1).Value(30).Value(40);
  ASSERT_TRUE(RunScript(c));
  EXPECT_EQ(WaitMark.mode, 2);
  EXPECT_EQ(WaitMark.source, 2);
  EXPECT_EQ(WaitMark.window, 1);
  EXPECT_EQ(WaitMark.x, 30);
  EXPECT_EQ(WaitMark.h, 9);
  Script f;
  f.Op(189).Value(6).Value(3).Value(1).Value(2).Value(3).Value(4);
  // Replaces slot 6 with 7 and adds a resume slot, while the fill mode and colour set by op 189
  // stay.
  f.Op(191).Value(7).Value(8);
  ASSERT_TRUE(RunScript(f));
  EXPECT_EQ(WaitMark.mode, 3);
  EXPECT_EQ(WaitMark.slot, 7);
  EXPECT_EQ(WaitMark.resumeSlot, 8);
  EXPECT_EQ(WaitMark.fillColour, 3);
  EXPECT_EQ(WaitMark.window, 1);  // a fill keeps the window the copy named
  Script o;
  o.Op(192);
  ASSERT_TRUE(RunScript(o));
  EXPECT_EQ(WaitMarkMode, -1);
  // Turning the mark off also drops the resume slot 8 set above.
  EXPECT_EQ(WaitMark.resumeSlot, -1);
}

TEST_F(MessageCommandsTest, ClickWaitAndAutoClickYield) {
  Script s;
  s.Op(17).Value(1);
  s.Op(18);
  // Stepped by hand, since the test needs the result of each instruction; 1 means the script
  // yields.
  RunText(s.Build());
  EXPECT_EQ(StepInstruction(), 1);
  EXPECT_EQ(CurrentWaitState, WaitClick);
  EXPECT_EQ(MesWindowIndex, 1);
  EXPECT_EQ(MesPageFull, 0);
  EXPECT_EQ(StepInstruction(), 1);  // yields though it pushes nothing
  EXPECT_EQ(AutoClickFlag, 1);
  // The flag is global, so it is switched off again before other tests run.
  SetAutoClick(0);
}

TEST_F(MessageCommandsTest, UserCharSheetCommand) {
  // Paints pixels 16 to 31 across. The sheet packs eight pixels into a byte, so this block starts
  // at byte 2 of the first row, while byte 0 covers pixels 0 to 7 and stays empty.
  ClsWindow(0, 1, 0, 1, 16, 0, 16, 16, 0);
  Script s;
  s.Op(100).Value(1);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(UserCharSheetOn, 1);
  EXPECT_EQ(UserCharSheet[0][2], 0xFF);
  EXPECT_EQ(UserCharSheet[0][0], 0x00);
}

}  // namespace
