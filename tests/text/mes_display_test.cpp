// The message display on the headless engine: characters per timer pass by
// the speed rule on the virtual clock, click stops ended by an injected
// click or wait key, full pages, timed waits, skipping, and the page drawn
// at once; the drawing is checked on the window's screen image.
#include "text/mes_display.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "app/input_handlers.h"
#include "app/timer_pass.h"
#include "core/base/wait_state.h"
#include "core/script/command_table.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "graphics/anime.h"
#include "graphics/window_record.h"
#include "platform/host/headless.h"
#include "platform/kernel/clock.h"
#include "platform/windows/box.h"
#include "platform/windows/input.h"
#include "tests/support/graphics_env.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"
#include "tests/support/text_env.h"
#include "tests/support/window_env.h"
#include "text/mes_layout.h"
#include "text/text_attrs.h"
#include "text/wait_mark.h"

using namespace sb;

namespace {

constexpr uint16_t OpDone = 0x7F0;  // variable 1 := 1: the script went past the message

int32_t DoneHandler() {
  ScriptPc += 4;
  SetVar(1, 1);
  return 0;
}

class MesDisplayTest : public ::testing::Test {
 protected:
  HWND main = 0;
  void SetUp() override {
    main = ResetTextEngine(true);
    CommandTable[OpDone] = DoneHandler;
    SetVar(VarTextFlags, 0);
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }

  // Runs `_set_text_area 0, 10, 10, w, h`, `_mes 0, text`, the done marker,
  // then waits for ever; the first pass runs the slice.
  void Start(const std::string& text, int32_t speed, int w = 640, int h = 400) {
    SetVar(VarMesSpeed, speed);
    Script s;
    s.Op(10).Value(0).Value(10).Value(10).Value(w).Value(h);
    s.Op(9).Value(0).Str(text);
    s.Op(OpDone);
    s.Label("idle");
    s.Op(0x21A).LabelRef("idle");
    RunText(s.Build());
    Pass();
  }
  void Pass() {
    HeadlessAdvanceClock(55);
    TimerPass(main);
  }
  // Characters drawn so far on the first line (`cell` wide each).
  int Drawn() const { return (WindowTable[0].textX - 10) / cell; }
  int cell = 16;
  bool Done() const { return GetVar(1) == 1; }
  void Click() {
    POINT p = ScreenPointOf(0, 700, 500);
    InputMouseMoveEvent(p.x, p.y);
    InputButtonEvent(VK_LBUTTON, TRUE);
    Pump();
    InputButtonEvent(VK_LBUTTON, FALSE);
    Pump();
  }
  void Key(UINT vk) {
    InputKeyEvent(vk, TRUE);
    Pump();
    InputKeyEvent(vk, FALSE);
    Pump();
  }
};

std::string Repeat(const char* ch, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += ch;
  return s;
}

TEST_F(MesDisplayTest, CharactersPerPassFollowTheSpeedRule) {
  struct {
    int32_t speed;
    int first;            // drawn by the command itself
    int perPeriod, period;  // then so many every so many passes
  } cases[] = {{0, 30, 0, 1}, {1, 7, 7, 1}, {3, 5, 5, 1}, {7, 1, 1, 1}, {8, 1, 1, 2}, {10, 1, 1, 4}, {-2, 10, 10, 1}};
  // Plain cells, and the attributes every program starts with (bold and
  // shadow: 18-pixel cells), which must not change the pace.
  const int n = (int)std::size(cases);
  for (int round = 0; round < 2 * n; round++) {
    bool startAttrs = round >= n;
    auto& c = cases[round % n];
    SetUp();
    cell = 16;
    if (startAttrs) {
      SetSystemVarStartValues();
      cell = 18;
    }
    SCOPED_TRACE(startAttrs ? "start attributes" : "plain");
    Start(Repeat("あ", 30), c.speed);
    EXPECT_EQ(Drawn(), std::min(c.first, 30)) << "speed " << c.speed;
    if (c.speed == 0) {
      EXPECT_TRUE(Done());
      EXPECT_EQ(CurrentWaitState, WaitRun);
      continue;
    }
    EXPECT_EQ(CurrentWaitState, WaitMesDraw);
    int expected = c.first;
    for (int pass = 1; pass <= 2 * c.period; pass++) {
      Pass();
      if (pass % c.period == 0) expected += c.perPeriod;
      EXPECT_EQ(Drawn(), expected) << "speed " << c.speed << " pass " << pass;
    }
  }
}

TEST_F(MesDisplayTest, NewLineIsConsumedWithTheNextCharacter) {
  Start("あいう-えおかき", 3);
  // Five drawn characters: あいう on the first line, えお on the second.
  EXPECT_EQ(WindowTable[0].textY, 26);
  EXPECT_EQ(WindowTable[0].textX, 10 + 32);
}

TEST_F(MesDisplayTest, SpeedChangeInsideTheMessageAndItsRestore) {
  Start("あい$C6=0" + Repeat("う", 20), 7);
  EXPECT_EQ(Drawn(), 1);
  Pass();
  EXPECT_EQ(Drawn(), 2);
  Pass();  // the escape is consumed with the next character of this step
  EXPECT_EQ(Drawn(), 3);
  Pass();  // from the next character on the new speed: the rest at once
  EXPECT_EQ(Drawn(), 22);
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(GetVar(VarMesSpeed), 7);
  Pass();
  EXPECT_TRUE(Done());
}

TEST_F(MesDisplayTest, FullPageStopsClickClearsAndTheNextPageFollows) {
  SetMesOverflowWarning(1);
  BoxQueueAnswer(IDOK);
  // Two lines of four per page.
  Start(Repeat("あ", 10), 0, 64, 32);
  EXPECT_EQ(BoxUnscriptedCount(), 0);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].text, BoxText(u8"メッセージのオーバーフローです。(_mes) (INIT.SO4)"));
  EXPECT_EQ(CurrentWaitState, WaitClick);
  EXPECT_EQ(MesPageFull, 1);
  EXPECT_GT(CountInk(0, 10, 26, 64, 16, 0), 0);
  Pass();
  EXPECT_EQ(CurrentWaitState, WaitClick);  // still waiting
  Click();
  EXPECT_EQ(CurrentWaitState, WaitMesDraw);
  EXPECT_EQ(CountInk(0, 10, 10, 64, 32, 0), 0);  // the page was cleared
  Pass();
  EXPECT_EQ(WindowTable[0].textY, 10);
  EXPECT_EQ(Drawn(), 2);
  EXPECT_GT(CountInk(0, 10, 10, 32, 16, 0), 0);
  EXPECT_EQ(CurrentWaitState, WaitRun);
  // What the window shows is what the surface holds.
  uint32_t ink = ScreenPixel(0, 0, 0);
  EXPECT_NE(ink, 0xFFFFFFFFu);
  int shown = 0;
  for (int y = 10; y < 26; y++)
    for (int x = 10; x < 42; x++) shown += ScreenPixel(0, x, y) != ink;
  EXPECT_GT(shown, 0);
}

TEST_F(MesDisplayTest, ClickStopKeepsThePageAndAWaitKeyEndsIt) {
  Start("あい$H0う", 0);
  EXPECT_EQ(CurrentWaitState, WaitClick);
  EXPECT_EQ(MesPageFull, 0);
  SetWaitKey(VK_F1, 1);
  Key(VK_F1 + 1);  // not a wait key
  EXPECT_EQ(CurrentWaitState, WaitClick);
  Key(VK_F1);
  EXPECT_EQ(WaitClickKey, (int32_t)VK_F1);
  EXPECT_EQ(CurrentWaitState, WaitMesDraw);
  EXPECT_GT(CountInk(0, 10, 10, 32, 16, 0), 0);  // not cleared
  Pass();
  EXPECT_EQ(Drawn(), 3);
  Pass();
  EXPECT_TRUE(Done());
}

TEST_F(MesDisplayTest, ClickWaitMarkRunsOnlyWhileTheClickIsAwaited) {
  SetWaitMarkResume(3, 4);
  SetAnimeSlot(4, 1, 0, 0);
  Start("あ$H0い", 0);
  EXPECT_EQ(AnimeSlots[3].active, 1);
  EXPECT_EQ(AnimeSlots[4].active, 0);  // the resume slot rests meanwhile
  Click();
  EXPECT_EQ(AnimeSlots[3].active, 0);
  EXPECT_EQ(AnimeSlots[4].active, 1);
  ResetWaitMark();
}

TEST_F(MesDisplayTest, TimedWaitGoesOnWithoutInput) {
  Start("あ$W500い", 0);
  EXPECT_EQ(CurrentWaitState, WaitTime);
  DWORD start = timeGetTime();
  while (CurrentWaitState == WaitTime && timeGetTime() - start < 5000) Pass();
  EXPECT_GE(timeGetTime() - start, 500u);
  EXPECT_LT(timeGetTime() - start, 700u);
  Pass();
  EXPECT_EQ(Drawn(), 2);
}

TEST_F(MesDisplayTest, SkipWaitsForTheDelayButTheButtonAlwaysSkips) {
  SetMesSkip(1, 300);
  Start("あ$H0" + Repeat("い", 20), 7);
  Pass();  // one character a step: the stop comes with the second
  EXPECT_EQ(CurrentWaitState, WaitClick);
  Click();  // ends the click wait; the deadline was renewed by the wait
  EXPECT_EQ(CurrentWaitState, WaitMesDraw);
  Key(VK_SPACE);  // within 300 ms: no skip
  Pass();
  EXPECT_EQ(Drawn(), 2);
  HeadlessAdvanceClock(400);
  Key(VK_SPACE);
  Pass();
  EXPECT_EQ(Drawn(), 21);

  SetUp();
  SetMesSkip(1, 300);
  Start(Repeat("い", 20), 7);
  Click();  // the button skips at once
  Pass();
  EXPECT_EQ(Drawn(), 20);
}

TEST_F(MesDisplayTest, ShowMesAllDrawsThroughTimedWaitsAndStopsAtAFullPage) {
  SetTextArea(0, 10, 10, 64, 32);
  std::string text = "あ$W500い" + Repeat("う", 10);
  const char* p = text.c_str();
  ShowMesAll(0, p);
  EXPECT_EQ(std::string(p), Repeat("う", 4));
  EXPECT_EQ(WaitDeadline, 500u);
}

TEST_F(MesDisplayTest, ClickWaitCommandDoesNotClearThePage) {
  Script s;
  s.Op(10).Value(0).Value(10).Value(10).Value(64).Value(32);
  s.Op(9).Value(0).Str(Repeat("あ", 8));
  s.Op(17).Value(0);
  s.Op(OpDone);
  s.Label("idle");
  s.Op(0x21A).LabelRef("idle");
  SetVar(VarMesSpeed, 0);
  RunText(s.Build());
  Pass();
  EXPECT_EQ(CurrentWaitState, WaitClick);
  Click();
  EXPECT_GT(CountInk(0, 10, 10, 64, 32, 0), 0);
  Pass();
  EXPECT_TRUE(Done());
}

TEST_F(MesDisplayTest, AutoClickEndsClickWaits) {
  Script s;
  s.Op(18);
  s.Op(9).Value(0).Str("あ$H0い");
  s.Op(OpDone);
  s.Label("idle");
  s.Op(0x21A).LabelRef("idle");
  SetVar(VarMesSpeed, 0);
  RunText(s.Build());
  for (int i = 0; i < 5 && !Done(); i++) Pass();
  EXPECT_TRUE(Done());
  SetAutoClick(0);
}

TEST_F(MesDisplayTest, MessageLongerThanTheBufferIsCut) {
  std::string text = Repeat("あ", 20000);  // 40000 bytes
  StartMes(0, text.c_str());
  EXPECT_LT(std::string(MesText).size(), MesBufferSize);
}

}  // namespace
