// The palette statements run from scripts: colours in and out, flags,
// blocks, levels, the fade wait, and one apply per run of palette
// instructions.
#include <gtest/gtest.h>

#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "app/timer_pass.h"
#include "core/base/wait_state.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "platform/windows/box.h"
#include "platform/pixels/surface.h"
#include "tests/support/graphics_env.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

constexpr uint16_t OpApply = 0x100, OpSet = 0x101, OpSetRgb = 0x102, OpLevel = 0x103;
constexpr uint16_t OpFadeWait = 0x110, OpSetNr = 0x111, OpSetRgbNr = 0x112, OpGet = 0x113;
constexpr uint16_t OpGetRgb = 0x114, OpSetFlag = 0x115, OpGetFlag = 0x116, OpBlock = 0x117;
constexpr uint16_t OpBlockNr = 0x118, OpGetBlock = 0x119;
constexpr uint16_t OpLet = 0x7F0;  // a test statement: variable := value

constexpr uint16_t OpHold = 0x7F1;  // ends the slice and stays: the script never reaches its end

int32_t HoldHandler() { return 1; }

int32_t LetHandler() {
  ScriptPc += 4;
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, EvalExpr());
  return 0;
}

class PaletteStatementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = ResetGraphics();
    CommandTable[OpLet] = LetHandler;
    CommandTable[OpHold] = HoldHandler;
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
  // Runs the script up to its first yield (a hold is added at its end) and
  // counts how often the whole main window was redrawn by an apply.
  int Run(Script& s) {
    s.Op(OpHold);
    RunText(s.Build());
    ClearPresented();
    TimerPass(main);
    int count = 0;
    for (size_t i = 0; i < PresentedCount(); i++) {
      PresentedRect p = PresentedAt(i);
      if (p.hwnd == main && p.rect.left == 0 && p.rect.right == 800 && p.rect.bottom == 600) count++;
    }
    return count;
  }
  HWND main = 0;
};

TEST_F(PaletteStatementsTest, RgbColoursGoInAndOut) {
  Script s;
  s.Op(OpSetRgb).Value(20).Value(0x0000FF);
  s.Op(OpGetRgb).Ref(10).Value(20);
  s.Op(OpSet).Value(21).Value(1).Value(2).Value(3);
  s.Op(OpGet).Ref(11).Ref(12).Ref(13).Value(21);
  Run(s);
  EXPECT_EQ(BasePalette[20], 0x00FF0000u);
  EXPECT_EQ(GetVar(10), 0x0000FF);
  EXPECT_EQ(BasePalette[21], 0x010203u);
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(GetVar(12), 2);
  EXPECT_EQ(GetVar(13), 3);
}

TEST_F(PaletteStatementsTest, ARunOfPaletteInstructionsAppliesOnce) {
  Script a;
  a.Op(OpSet).Value(20).Value(1).Value(2).Value(3);
  a.Op(OpSet).Value(21).Value(1).Value(2).Value(3);
  a.Op(OpSet).Value(22).Value(1).Value(2).Value(3);
  a.Op(OpLet).Ref(1).Value(0);
  EXPECT_EQ(Run(a), 1);

  Script b;
  b.Op(OpSet).Value(20).Value(1).Value(2).Value(3);
  b.Op(OpBlock).Value(30).Value(100).Value(2);  // 0x117 is no palette op for the test
  b.Op(OpLet).Ref(1).Value(0);
  EXPECT_EQ(Run(b), 2);

  Script c;
  c.Op(OpSetNr).Value(20).Value(1).Value(2).Value(3);
  c.Op(OpSetRgbNr).Value(21).Value(0x0000FF);
  c.Op(OpBlockNr).Value(30).Value(100).Value(2);
  c.Op(OpLet).Ref(1).Value(0);
  EXPECT_EQ(Run(c), 0);

  Script d;
  d.Op(OpApply);
  d.Op(OpApply);
  EXPECT_EQ(Run(d), 2);
}

TEST_F(PaletteStatementsTest, BlocksAndFlags) {
  SetVar(100, 0x0000FF);
  SetVar(101, 0x00FF00);
  Script s;
  s.Op(OpBlock).Value(254).Value(100).Value(5);    // entries 254, 255; 256-258 skipped
  s.Op(OpGetBlock).Value(200).Value(254).Value(3); // 200, 201; entry 256 skipped
  s.Op(OpSetFlag).Value(254).Value(0x180);
  s.Op(OpGetFlag).Ref(210).Value(254);
  s.Op(OpSetFlag).Value(300).Value(1);
  SetVar(202, 77);
  Run(s);
  EXPECT_EQ(BasePalette[254], 0xFF0000u);
  EXPECT_EQ(BasePalette[255], 0x00FF00u);
  EXPECT_EQ(GetVar(200), 0x0000FF);
  EXPECT_EQ(GetVar(201), 0x00FF00);
  EXPECT_EQ(GetVar(202), 77);
  EXPECT_EQ(PaletteFadeFlags[254], 0x80);
  EXPECT_EQ(GetVar(210), -128);
}

TEST_F(PaletteStatementsTest, EntriesOutsideTheRangeAreSkipped) {
  SetVar(10, 55);
  Script s;
  s.Op(OpSet).Value(-1).Value(1).Value(2).Value(3);
  s.Op(OpSetRgb).Value(256).Value(0xFFFFFF);
  s.Op(OpGetRgb).Ref(10).Value(1000);
  s.Op(OpBlock).Value(-100).Value(5).Value(0x7FFFFFFF);
  s.Op(OpGetBlock).Value(-5).Value(0).Value(10);  // variables -5..-1 do not exist
  Run(s);
  EXPECT_EQ(GetVar(10), 55);
  EXPECT_EQ(GetVar(0), (int32_t)ScriptColourToRgb((int32_t)BasePalette[5]));
}

TEST_F(PaletteStatementsTest, LevelStatementFadesAtOnce) {
  SetPaletteEntryFaded(40, 0xFFFFFF);
  Script s;
  s.Op(OpLevel).Value(0);
  Run(s);
  EXPECT_EQ(GetVar(VarFadeLevel), 0);
  EXPECT_EQ(EngineColourTable[40].rgbRed, 0);
}

TEST_F(PaletteStatementsTest, FadeWaitHoldsUntilTheFadeIsDone) {
  // A white entry shown in the main window follows the fade on the screen.
  Script colour;
  colour.Op(OpSetRgb).Value(40).Value(0xFFFFFF);
  Run(colour);
  ClsWindow(0, 40, 0, 0, 0, 0, 4, 4, 1);
  ASSERT_EQ(ScreenPixel(0, 1, 1), 0xFFFFFFu);
  Script s;
  s.Op(OpLet).Ref(VarFadeTarget).Value(240);
  s.Op(OpFadeWait);
  s.Op(OpLet).Ref(1).Value(5);
  s.Op(OpHold);  // the end of the script would end the program
  RunText(s.Build());
  int passes = 0;
  while (GetVar(1) != 5 && passes < 10) TimerPass(main), passes++;
  // 256 to 240 in steps of 8: two ticks; the third pass leaves the wait and
  // ends its slice, the fourth goes on.
  EXPECT_EQ(GetVar(VarFadeLevel), 240);
  EXPECT_EQ(passes, 4);
  // Level 240 toward black: 255 x (256 - (256 x 15 >> 8)) >> 8 = 240.
  EXPECT_EQ(ScreenPixel(0, 1, 1), 0xF0F0F0u);
}

TEST_F(PaletteStatementsTest, FadeWaitPassesAtOnceWithoutAStep) {
  Script s;
  s.Op(OpLet).Ref(VarFadeTarget).Value(0);
  s.Op(OpLet).Ref(VarFadeStep).Value(0);
  s.Op(OpFadeWait);
  s.Op(OpLet).Ref(1).Value(5);
  RunText(s.Build());
  TimerPass(main);
  EXPECT_EQ(GetVar(1), 0);
  TimerPass(main);
  EXPECT_EQ(GetVar(VarFadeLevel), 256);
  EXPECT_EQ(GetVar(1), 5);
}

}  // namespace
