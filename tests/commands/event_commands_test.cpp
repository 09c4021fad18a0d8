// Event, wait, time and input commands on the virtual clock: the waits and
// their resumption times, the clocks, the key state, the release wait, the
// nonstop switch, the event handlers' set and clear commands, the key-mode
// table and tables read from the script text.
#include <gtest/gtest.h>

#include "core/script/command_table.h"
#include "core/script/events.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "core/script/soc_stack.h"
#include "core/base/text_names.h"
#include "app/timer_pass.h"
#include "core/script/dispatch.h"
#include "core/base/wait_state.h"
#include "platform/windows/box.h"
#include "platform/kernel/clock.h"
#include "platform/host/headless.h"
#include "platform/windows/input.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

enum : uint16_t {
  OpWait = 8,
  OpSetMenuEvent = 39,
  OpSetMenuEventText = 40,
  OpClearMenuEvent = 41,
  OpGetMenuId = 42,
  OpGetLocalTime = 50,
  OpSetExitEvent = 79,
  OpSetExitEventText = 80,
  OpClearExitEvent = 81,
  OpGetExitValue = 82,
  OpGetTime = 83,
  OpWaitUntil = 84,
  OpWaitUntilBusy = 85,
  OpGetKey = 103,
  OpNonstopOff = 142,
  OpNonstopOn = 143,
  OpSetTimerEvent = 145,
  OpSetTimerEventText = 146,
  OpClearTimerEvent = 147,
  OpSetTimerInterval = 148,
  OpSetKeyEvent = 168,
  OpSetKeyEventText = 169,
  OpClearKeyEvent = 170,
  OpGetKeyEvent = 171,
  OpSetKeyMode = 172,
  OpGetKeyMode = 173,
  OpReadTable = 175,
  OpInputWait = 214,
  OpSet = 0x200,
  OpRestoreKeyMode = 0xEB,
};

class EventCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptEngine();
    ResetEvents();
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
  // Runs instructions until one yields or the script stops; the handler's
  // last result.
  int32_t RunUntilYield(int limit = 100) {
    int32_t r = 0;
    for (int i = 0; i < limit; i++) {
      r = StepInstruction();
      if (r != 0) return r;
    }
    return r;
  }
};

TEST_F(EventCommands, WaitResumesAtTheFirstPassAfterTheDeadline) {
  Script s;
  s.Op(OpWait).Value(0);
  s.Op(OpSet).Ref(10).Value(1);
  s.Op(OpWait).Value(100);
  s.Op(OpGetTime).Ref(11);
  s.Op(OpWait).Value(1000000);
  RunText(s.Build());
  DWORD start = timeGetTime();
  TimerPass(0);
  EXPECT_EQ(GetVar(10), 1);  // _wait 0 went on in the same slice
  EXPECT_EQ(CurrentWaitState, WaitTime);
  for (int pass = 0; pass < 10 && GetVar(11) == 0; pass++) {
    HeadlessAdvanceClock(55);
    TimerPass(0);
  }
  EXPECT_GE((int32_t)((DWORD)GetVar(11) - start), 100);
  EXPECT_LT((int32_t)((DWORD)GetVar(11) - start), 100 + 2 * 55);
}

TEST_F(EventCommands, WaitUntil) {
  struct {
    int32_t ahead;
    int32_t firstResult;  // of the command itself
  } cases[] = {{5000, 1}, {300, 0}, {-50, 0}};
  for (const auto& c : cases) {
    ResetScriptEngine();
    DWORD start = timeGetTime();
    DWORD target = start + (DWORD)c.ahead;
    Script s;
    s.Op(OpWaitUntil).Value((int32_t)target);
    s.Op(OpGetTime).Ref(10);
    s.Op(OpWait).Value(1000000);
    RunText(s.Build());
    EXPECT_EQ(StepInstruction(), c.firstResult) << c.ahead;
    if (c.firstResult == 0) {
      // Held in the command until the target (or not at all when it passed).
      EXPECT_TRUE(TimeReached(timeGetTime(), target));
      if (c.ahead < 0) EXPECT_LT((int32_t)(timeGetTime() - start), 10);
      continue;
    }
    EXPECT_EQ(CurrentWaitState, WaitUntil);
    // The run loop waits in passes until a second before, then waits out
    // the rest and goes on in the same pass.
    int passes = 0;
    while (GetVar(10) == 0 && passes < 200) {
      HeadlessAdvanceClock(55);
      TimerPass(0);
      passes++;
    }
    EXPECT_TRUE(TimeReached((DWORD)GetVar(10), target));
    EXPECT_LT((int32_t)((DWORD)GetVar(10) - target), 10);
    EXPECT_GE(passes, 4000 / 55);
  }
}

TEST_F(EventCommands, WaitUntilBusyHoldsTheScript) {
  DWORD target = timeGetTime() + 700;
  Script s;
  s.Op(OpWaitUntilBusy).Value((int32_t)target);
  RunText(s.Build());
  EXPECT_EQ(StepInstruction(), 0);
  EXPECT_TRUE(TimeReached(timeGetTime(), target));
}

TEST_F(EventCommands, LocalTime) {
  SYSTEMTIME t{2024, 2, 4, 29, 23, 58, 59, 999};
  HeadlessSetLocalTime(&t);
  Script s;
  s.Op(OpGetLocalTime).Ref(10).Ref(11).Ref(12).Ref(13).Ref(14).Ref(15).Ref(16).Ref(17);
  RunText(s.Build());
  StepInstruction();
  const int32_t expect[8] = {2024, 2, 4, 29, 23, 58, 59, 999};
  for (int i = 0; i < 8; i++) EXPECT_EQ(GetVar(10 + i), expect[i]) << i;
  HeadlessSetLocalTime(nullptr);
}

TEST_F(EventCommands, KeyState) {
  InputButtonEvent(VK_LBUTTON, TRUE);
  InputKeyEvent('A', TRUE);
  Script s;
  s.Op(OpGetKey).Ref(10).Value(1);   // the primary button
  s.Op(OpGetKey).Ref(11).Value(2);   // the secondary button
  s.Op(OpGetKey).Ref(12).Value('A');
  s.Op(OpGetKey).Ref(13).Value('B');
  s.Op(OpGetKey).Ref(14).Value(999);  // no such key
  RunText(s.Build());
  for (int i = 0; i < 5; i++) StepInstruction();
  EXPECT_EQ(GetVar(10), 128);
  EXPECT_EQ(GetVar(11), 0);
  EXPECT_EQ(GetVar(12), 128);
  EXPECT_EQ(GetVar(13), 0);
  EXPECT_EQ(GetVar(14), 0);
}

TEST_F(EventCommands, InputWait) {
  struct {
    bool withFlags;
    int32_t flags;
    bool pushes, flushes;
  } cases[] = {{false, 0, true, true}, {true, 3, true, true}, {true, 2, false, true},
               {true, 1, true, false}, {true, 0, false, false}};
  for (const auto& c : cases) {
    ResetScriptEngine();
    HWND none = 0;
    ScriptHwnd = none;
    PostMessage(0, WM_KEYDOWN, VK_SPACE, 0);
    InputReleaseBits = 1;
    Script s;
    s.Op(OpInputWait);
    if (c.withFlags) s.Value(c.flags);
    RunText(s.Build());
    EXPECT_EQ(StepInstruction(), 1);  // yields in every case
    EXPECT_EQ(CurrentWaitState, c.pushes ? WaitReleaseTick : WaitRun) << c.flags;
    if (c.pushes) EXPECT_EQ(InputReleaseBits, 0u);
    MSG m;
    EXPECT_EQ(PeekMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) != 0, !c.flushes) << c.flags;
  }
}

TEST_F(EventCommands, Nonstop) {
  Script s;
  s.Op(OpNonstopOn);
  s.Op(OpNonstopOff);
  RunText(s.Build());
  StepInstruction();
  EXPECT_EQ(NonstopFlag, 1);
  StepInstruction();
  EXPECT_EQ(NonstopFlag, 0);
}

TEST_F(EventCommands, SetAndClearEveryEvent) {
  struct {
    ScriptEvent event;
    uint16_t setLabel, setText, clear;
    int slot;
  } cases[] = {
      {MenuEvent, OpSetMenuEvent, OpSetMenuEventText, OpClearMenuEvent, NameMenuEvent},
      {ExitEvent, OpSetExitEvent, OpSetExitEventText, OpClearExitEvent, NameExitEvent},
      {TimerEvent, OpSetTimerEvent, OpSetTimerEventText, OpClearTimerEvent, NameTimerEvent},
      {KeyEvent, OpSetKeyEvent, OpSetKeyEventText, OpClearKeyEvent, NameKeyEvent},
  };
  for (const auto& c : cases) {
    ResetEvents();
    SetVar(20, 7);
    Script s;
    s.Op(c.setLabel).LabelRef("handler");
    s.Op(c.setText).Str("EV$AR20.SO4");
    s.Op(c.clear);
    s.Label("handler");
    s.Op(OpSet).Ref(10).Value(1);
    RunText(s.Build());
    StepInstruction();
    EXPECT_EQ(EventModeOf(c.event), EventLabel);
    StepInstruction();
    EXPECT_EQ(EventModeOf(c.event), EventText);
    EXPECT_STREQ(TextNameSlots[c.slot], "EV7.SO4");
    StepInstruction();
    EXPECT_EQ(EventModeOf(c.event), EventOff);
  }
}

TEST_F(EventCommands, LabelHandlersPointAtTheirLabel) {
  Script s;
  s.Op(OpSetMenuEvent).LabelRef("handler");
  s.Op(OpWait).Value(1000000);
  s.Label("handler");
  s.Op(OpSet).Ref(10).Value(1);
  s.Op(43);  // _event_return
  RunText(s.Build());
  TimerPass(0);
  ASSERT_EQ(CurrentWaitState, WaitTime);
  EXPECT_EQ(RaiseMenuEvent(0xFFFE), 1);
  TimerPass(0);
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(CurrentWaitState, WaitTime);  // the handler returned into the wait
}

TEST_F(EventCommands, ValuesOfTheEvents) {
  LastMenuId = 0xFFFE;
  KeyEventCode = VK_ESCAPE;
  KeyEventKind = 2;
  Script s;
  s.Op(OpGetMenuId).Ref(10);
  s.Op(OpGetExitValue).Ref(11);
  s.Op(OpGetKeyEvent).Ref(12).Ref(13);
  RunText(s.Build());
  SetVar(11, 55);
  for (int i = 0; i < 3; i++) StepInstruction();
  EXPECT_EQ(GetVar(10), 0xFFFE);
  EXPECT_EQ(GetVar(11), 0);
  EXPECT_EQ(GetVar(12), VK_ESCAPE);
  EXPECT_EQ(GetVar(13), 2);
}

// Clearing the key event keeps its mode for the restore statement.
TEST_F(EventCommands, ClearKeyEventThenRestore) {
  Script s;
  s.Op(OpSetKeyEventText).Str("KEY.SO4");
  s.Op(OpClearKeyEvent);
  s.Op(OpRestoreKeyMode);
  RunText(s.Build());
  StepInstruction();
  StepInstruction();
  EXPECT_EQ(KeyEventMode, EventOff);
  StepInstruction();
  EXPECT_EQ(KeyEventMode, EventText);
}

// Interval 3: the event comes every fifth timer pass.
TEST_F(EventCommands, TimerInterval) {
  Script s;
  s.Op(OpSetTimerEvent).LabelRef("handler");
  s.Op(OpSetTimerInterval).Value(3);
  s.Label("handler");
  s.Op(OpWait).Value(1000000);
  RunText(s.Build());
  StepInstruction();
  StepInstruction();
  EXPECT_EQ(TimerEventCountdown, 4);
  int entered = 0;
  for (int tick = 1; tick <= 15; tick++) {
    int depth = SocStackDepth;
    ASSERT_EQ(TimerTick(), 1);
    if (SocStackDepth > depth) {
      entered++;
      EXPECT_EQ(tick % 5, 0) << tick;
    }
  }
  EXPECT_EQ(entered, 3);
}

TEST_F(EventCommands, KeyModeTable) {
  Script s;
  s.Op(OpSetKeyMode).Value(VK_SPACE).Value(0x102);  // the low byte is kept
  s.Op(OpSetKeyMode).Value('A').Value(0xFF);
  s.Op(OpSetKeyMode).Value(300).Value(1);           // outside the table: ignored
  s.Op(OpGetKeyMode).Ref(10).Value(VK_SPACE);
  s.Op(OpGetKeyMode).Ref(11).Value('A');            // read as a signed byte
  s.Op(OpGetKeyMode).Ref(12).Value(-5);
  RunText(s.Build());
  SetVar(12, 9);
  for (int i = 0; i < 6; i++) StepInstruction();
  EXPECT_EQ(KeyModeTable[VK_SPACE], 2);
  EXPECT_EQ(GetVar(10), 2);
  EXPECT_EQ(GetVar(11), -1);
  EXPECT_EQ(GetVar(12), 0);
}

TEST_F(EventCommands, ReadTable) {
  Script s;
  s.Op(OpReadTable).Ref(10).LabelRef("table");
  s.Op(OpReadTable).Ref(11).LabelRef("table").Value(1).Value(1);
  s.Op(OpReadTable).Ref(12).LabelRef("table").Value(3).Value(-1);
  s.Op(OpReadTable).Ref(13).LabelRef("table").Value(4);  // the word after the table: the next header
  s.Op(OpWait).Value(1000000);
  s.Label("table");
  s.Op(0x7FF).Dword(111).Dword(222).Dword(333);
  RunText(s.Build());
  for (int i = 0; i < 4; i++) StepInstruction();
  // The table's first word is the instruction header of opcode 0x7FF.
  EXPECT_EQ((uint32_t)GetVar(10), 0x7FFu | (16u << 16));
  EXPECT_EQ(GetVar(11), 222);
  EXPECT_EQ(GetVar(12), 222);
  EXPECT_EQ((uint32_t)GetVar(13), 1u | (4u << 16));  // the end statement: opcode 1, length 4
}

// A position outside the text is a broken script: the box, then the end.
TEST_F(EventCommands, ReadTableOutsideTheText) {
  for (int32_t index : {1000000, -1000000, 0x40000000}) {
    ResetScriptEngine();
    BoxQueueAnswer(IDOK);
    Script s;
    s.Op(OpReadTable).Ref(10).LabelRef("end").Value(index);
    s.Label("end");
    RunText(s.Build());
    EXPECT_EQ(StepInstruction(), -1);
    ASSERT_EQ(BoxLog().size(), 1u);
    EXPECT_NE(BoxLog()[0].text.find("_read_table"), std::string::npos);
  }
}

}  // namespace
