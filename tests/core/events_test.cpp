// Script events: entry in label and text mode, the timer countdown, returns
// that resume the interrupted wait, and the reset of the script stacks.
#include "core/script/events.h"

#include <gtest/gtest.h>

#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "core/script/soc_stack.h"
#include "app/startup.h"
#include "app/timer_pass.h"
#include "core/script/dispatch.h"
#include "core/base/wait_state.h"
#include "tests/core/script_folder.h"

using namespace sb;

namespace {


class Events : public ScriptFolderTest {
 protected:
  void SetUp() override {
    ScriptFolderTest::SetUp();
    ResetEvents();
  }
  // A main text that counts in variable 10 forever, with a label handler
  // that counts in variable 20 and returns with `_event_return`.
  uint32_t RunCounterWithHandler() {
    Script s;
    s.Label("loop");
    Inc(s, 10);
    s.Op(0x21A).LabelRef("loop");
    uint32_t handler = s.Here();
    Inc(s, 20);
    s.Op(43);
    RunText(s.Build());
    return handler;
  }
  // Runs instructions until the slice would end (a handler result 1) or
  // `count` ran.
  void Steps(int count) {
    for (int i = 0; i < count; i++) {
      int32_t r = StepInstruction();
      ASSERT_NE(r, -1);
      if (r == 1) return;
    }
  }
};

// With interval 1 the handler is entered on every third tick.
TEST_F(Events, TimerEventInLabelMode) {
  uint32_t handler = RunCounterWithHandler();
  SetEventLabel(TimerEvent, handler);
  SetTimerEventInterval(1);
  for (int tick = 1; tick <= 9; tick++) {
    ASSERT_EQ(TimerTick(), 1);
    bool entered = CurrentWaitState == WaitRun && WaitStateDepth == 1;
    EXPECT_EQ(entered, tick % 3 == 0) << tick;
    Steps(10);
    EXPECT_EQ(WaitStateDepth, 0);
  }
  ExpectNoBox();
  EXPECT_EQ(GetVar(20), 3);
  EXPECT_EQ(SocStackDepth, 0);
  EXPECT_GT(GetVar(10), 20);
}

TEST_F(Events, TimerEventInTextMode) {
  Script handler;
  Inc(handler, 20);
  Set(handler, 21, Var(10));
  handler.Op(44);
  PutScript("TIMER.SO4", handler);
  RunCounterWithHandler();
  SetEventText(TimerEvent, "TIMER.SO4");
  SetTimerEventInterval(3);  // every fifth tick
  for (int tick = 1; tick <= 10; tick++) {
    ASSERT_EQ(TimerTick(), 1);
    EXPECT_EQ(GosubTextLevel, tick % 5 == 0 ? 1 : 0) << tick;
    Steps(10);
    EXPECT_EQ(GosubTextLevel, 0);
  }
  ExpectNoBox();
  EXPECT_EQ(GetVar(20), 2);
  EXPECT_GT(GetVar(21), 0);
  EXPECT_EQ(SocStackDepth, 0);
}

TEST_F(Events, MissingHandlerTextEndsTheProgram) {
  RunCounterWithHandler();
  SetEventText(TimerEvent, "NONE.SO4");
  TimerEventCountdown = 0;
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(TimerTick(), 0);
  ExpectLastBox(u8"so4 file が読み込めません (INIT.SO4)");
  EXPECT_EQ(SocStackDepth, 0);
  EXPECT_EQ(GosubTextLevel, 0);
  EXPECT_EQ(WaitStateDepth, 0);
}

// A key event entered while the script waits for a click runs at once;
// `_event_return` resumes the click wait where the script stood.
TEST_F(Events, KeyEventInterruptsAWait) {
  uint32_t handler = RunCounterWithHandler();
  SetEventLabel(KeyEvent, handler);
  Steps(3);
  uint32_t at = ScriptPc;
  PushWaitState(WaitClick);
  KeyEventCode = 0x20;
  KeyEventKind = 1;
  EXPECT_EQ(RaiseEvent(), 1);
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(ScriptPc, handler);
  EXPECT_GT(RunAheadCount, 0);
  Steps(5);
  EXPECT_EQ(GetVar(20), 1);
  EXPECT_EQ(CurrentWaitState, WaitClick);
  EXPECT_EQ(ScriptPc, at);
}

// Events nest: a handler can be interrupted by another event.
TEST_F(Events, EventsNest) {
  uint32_t handler = RunCounterWithHandler();
  SetEventLabel(KeyEvent, handler);
  SetEventLabel(MenuEvent, handler);
  EXPECT_EQ(RaiseEvent(), 1);
  EXPECT_EQ(RaiseMenuEvent(0x10005), 1);
  EXPECT_EQ(LastMenuId, 5);
  EXPECT_EQ(WaitStateDepth, 2);
  EXPECT_EQ(SocStackDepth, 2);
  Steps(5);
  Steps(5);
  EXPECT_EQ(GetVar(20), 2);
  EXPECT_EQ(WaitStateDepth, 0);
  EXPECT_EQ(SocStackDepth, 0);
}

TEST_F(Events, EventsThatAreNotEntered) {
  uint32_t handler = RunCounterWithHandler();
  // Off: the menu id is stored all the same.
  EXPECT_EQ(RaiseMenuEvent(0xFFFE), 0);
  EXPECT_EQ(LastMenuId, 0xFFFE);
  // The exit event is never raised; it is only set.
  SetEventLabel(ExitEvent, handler);
  EXPECT_EQ(ExitEventMode, EventLabel);
  // Under a box or dialog nothing is entered.
  SetEventLabel(KeyEvent, handler);
  PushWaitState(WaitModal);
  EXPECT_EQ(RaiseEvent(), 0);
  EXPECT_EQ(WaitStateDepth, 1);
  EXPECT_EQ(SocStackDepth, 0);
  ExpectNoBox();
}

// An event leaves room on the wait-state stack for its handler's own waits
// and a box: nesting stops, fatally, before that room is taken.
TEST_F(Events, NestingKeepsRoomForWaitsAndBoxes) {
  uint32_t handler = RunCounterWithHandler();
  SetEventLabel(KeyEvent, handler);
  int entered = 0;
  while (entered < WaitStateStackSize && RaiseEvent() == 1) entered++;
  EXPECT_EQ(entered, WaitStateStackSize - 1 - EventWaitStateReserve);
  ExpectLastBox(u8"WaitState の stack が足りません (INIT.SO4)");
  EXPECT_EQ(SocStackDepth, entered);
  EXPECT_EQ(WaitStateDepth, entered);
  // The deepest handler can still wait inside a message and show a box.
  EXPECT_EQ(PushWaitState(WaitMesDraw), 1);
  EXPECT_EQ(PushWaitState(WaitClick), 1);
  EXPECT_EQ(PushWaitState(WaitModal), 1);
}

TEST_F(Events, FullStacksAreFatal) {
  uint32_t handler = RunCounterWithHandler();
  SetEventLabel(KeyEvent, handler);
  for (int i = 1; i < WaitStateStackSize; i++) ASSERT_EQ(PushWaitState(WaitClick), 1);
  EXPECT_EQ(RaiseEvent(), -1);
  ExpectLastBox(u8"WaitState の stack が足りません (INIT.SO4)");
  EXPECT_EQ(SocStackDepth, 0);

  ResetEngine();
  handler = RunCounterWithHandler();
  SetEventLabel(KeyEvent, handler);
  SocStackDepth = SocStackSize;
  EXPECT_EQ(RaiseEvent(), -1);
  ExpectLastBox(u8"SocStack が overflow しました (INIT.SO4)");
  EXPECT_EQ(WaitStateDepth, 0);
}

// A label set in the main text and raised while a called text runs: the
// handler runs from the main text and its return comes back into the
// called text.
TEST_F(Events, LabelEventRaisedInAnotherText) {
  Script sub;
  sub.Label("loop");
  Inc(sub, 30);
  sub.Op(0x21A).LabelRef("loop");
  PutScript("SUB.SO4", sub);
  Script s;
  s.Op(29).Str("SUB.SO4");
  uint32_t handler = s.Here();
  Inc(s, 20);
  s.Op(0x21A).LabelRef("ret");  // a jump inside the handler stays in its text
  Set(s, 21, 1);
  s.Label("ret");
  s.Op(43);
  RunText(s.Build());
  SetEventLabel(KeyEvent, handler);
  Steps(4);
  ASSERT_EQ(GosubTextLevel, 1);
  uint32_t at = ScriptPc;
  EXPECT_EQ(RaiseEvent(), 1);
  EXPECT_EQ(GosubTextLevel, 2);
  Steps(5);
  ExpectNoBox();
  EXPECT_EQ(GetVar(20), 1);
  EXPECT_EQ(GetVar(21), 0);
  EXPECT_EQ(GosubTextLevel, 1);
  EXPECT_EQ(ScriptPc, at);
  Steps(4);
  EXPECT_GE(GetVar(30), 3);
}

TEST_F(Events, ResetScriptStacksDropsLabelEvents) {
  uint32_t handler = RunCounterWithHandler();
  SetEventLabel(MenuEvent, handler);
  SetEventText(TimerEvent, "T.SO4");
  SetEventLabel(KeyEvent, handler);
  SocPush(5);
  PushWaitState(WaitClick);
  ResetScriptStacks();
  EXPECT_EQ(MenuEventMode, EventOff);
  EXPECT_EQ(TimerEventMode, EventText);
  EXPECT_EQ(KeyEventMode, EventOff);
  EXPECT_EQ(SocStackDepth, 0);
  EXPECT_EQ(WaitStateDepth, 0);
  EXPECT_EQ(CurrentWaitState, WaitRun);
}

// The engine reset (start-up, loaded games) forgets every registered key
// along with the label events.
TEST_F(Events, ResetForgetsRegisteredKeys) {
  uint32_t handler = RunCounterWithHandler();
  SetEventLabel(KeyEvent, handler);
  const uint8_t keys[] = {0x01, 0x0D, 0x20, 0x41, 0xFF};
  for (uint8_t vk : keys) KeyModeTable[vk] = 3;
  ::ResetEngine();
  for (int vk = 0; vk < 256; vk++) EXPECT_EQ(KeyModeTable[vk], 0) << vk;
  EXPECT_EQ(KeyEventMode, EventOff);
}

// Clearing the key event keeps its mode for 0xEB to restore.
TEST_F(Events, RestoreKeyMode) {
  SetEventText(KeyEvent, "K.SO4");
  ClearEvent(KeyEvent);
  EXPECT_EQ(KeyEventMode, EventOff);
  Script s;
  s.Op(0xEB);
  RunText(s.Build());
  EXPECT_EQ(StepInstruction(), 0);
  EXPECT_EQ(KeyEventMode, EventText);
}

// The countdown restarts at interval + 1 when the interval or the event is set.
TEST_F(Events, CountdownRestarts) {
  EXPECT_EQ(TimerEventInterval, 1);
  EXPECT_EQ(TimerEventCountdown, 2);
  SetTimerEventInterval(3);
  EXPECT_EQ(TimerEventCountdown, 4);
  TimerEventCountdown = 0;
  SetEventText(TimerEvent, "T.SO4");
  EXPECT_EQ(TimerEventCountdown, 4);
  // While the event is off the countdown still runs and reloads.
  ClearEvent(TimerEvent);
  for (int i = 0; i < 5; i++) EXPECT_EQ(TimerEventTick(), 1);
  EXPECT_EQ(TimerEventCountdown, 4);
}

}  // namespace
