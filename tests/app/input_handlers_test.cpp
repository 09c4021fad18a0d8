// The key and button handlers by wait state: the key table's rows, the
// click wait's wait-key table with its stand-ins, the key-mode table of the
// key event, the hot keys and the input flush.
#include "app/input_handlers.h"

#include <gtest/gtest.h>

#include "core/script/events.h"
#include "core/script/soc_stack.h"
#include "app/timer_pass.h"
#include "core/base/wait_state.h"
#include "app/wndproc.h"
#include "graphics/window_surface.h"
#include "platform/host/backend.h"
#include "platform/windows/input.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"
#include "tests/support/window_env.h"

using namespace sb;

namespace {

constexpr int32_t Skippable = WaitMciMovieSkippable;

class InputHandlers : public WindowedEngineTest {
 protected:
  void Wait(int32_t state) {
    ResetWaitState();
    if (state != WaitRun) PushWaitState(state);
  }
  void KeyEventOn() {
    SetEventLabel(KeyEvent, 0);
  }
};

struct KeyCase {
  UINT vk;
  int32_t state;
  UINT listed;       // wait-key entry set to 1 (0: none)
  bool pops;         // the state ends
  int32_t clickKey;  // WaitClickKey afterwards (when the state ends in a click wait)
  int32_t selectKey; // SelectKey afterwards
};

TEST_F(InputHandlers, KeyDownByState) {
  const KeyCase cases[] = {
      // Tab: only the choice screen.
      {VK_TAB, WaitClick, 0, false, 0, 0},
      {VK_TAB, WaitClick, VK_TAB, false, 0, 0},
      {VK_TAB, WaitAnyInput, 0, false, 0, 0},
      {VK_TAB, WaitSelect, 0, false, 0, VK_TAB},
      // Return and Space end a click wait whatever the table holds.
      {VK_RETURN, WaitClick, 0, true, VK_RETURN, 0},
      {VK_SPACE, WaitClick, 0, true, VK_SPACE, 0},
      {VK_RETURN, WaitAnyInput, 0, true, 0, 0},
      {VK_SPACE, Skippable, 0, true, 0, 0},
      {VK_RETURN, WaitDShowMovieSkippable, 0, true, 0, 0},
      {VK_SPACE, WaitSelect, 0, false, 0, VK_SPACE},
      {VK_RETURN, WaitRun, 0, false, 0, 0},
      // Arrows need their wait-key entry; movies ignore them.
      {VK_LEFT, WaitClick, 0, false, 0, 0},
      {VK_LEFT, WaitClick, VK_LEFT, true, VK_LEFT, 0},
      {VK_DOWN, WaitClick, VK_UP, false, 0, 0},
      {VK_UP, WaitAnyInput, 0, true, 0, 0},
      {VK_RIGHT, Skippable, 0, false, 0, 0},
      {VK_DOWN, WaitSelect, 0, false, 0, VK_DOWN},
      // Keypad 0 stands for Escape.
      {VK_NUMPAD0, WaitClick, 0, false, 0, 0},
      {VK_NUMPAD0, WaitClick, VK_ESCAPE, true, 0x60, 0},
      {VK_NUMPAD0, WaitClick, VK_NUMPAD0, true, 0x60, 0},
      {VK_NUMPAD0, Skippable, 0, true, 0, 0},
      {VK_NUMPAD0, WaitSelect, 0, false, 0, VK_NUMPAD0},
      // The keypad arrows stand for the arrows.
      {VK_NUMPAD4, WaitClick, VK_LEFT, true, 0x64, 0},
      {VK_NUMPAD4, WaitClick, VK_NUMPAD4, true, 0x64, 0},
      {VK_NUMPAD4, WaitClick, VK_RIGHT, false, 0, 0},
      {VK_NUMPAD8, WaitClick, VK_UP, true, 0x68, 0},
      {VK_NUMPAD2, WaitClick, VK_DOWN, true, 0x62, 0},
      {VK_NUMPAD6, WaitClick, VK_RIGHT, true, 0x66, 0},
      {VK_NUMPAD6, Skippable, 0, false, 0, 0},
      {VK_NUMPAD8, WaitAnyInput, 0, true, 0, 0},
      // Escape.
      {VK_ESCAPE, WaitClick, 0, false, 0, 0},
      {VK_ESCAPE, WaitClick, VK_ESCAPE, true, VK_ESCAPE, 0},
      {VK_ESCAPE, Skippable, 0, true, 0, 0},
      {VK_ESCAPE, WaitSelect, 0, false, 0, VK_ESCAPE},
      // The hot-key letters and any other key.
      {'D', WaitClick, 'D', true, 'D', 0},
      {'D', WaitClick, 0, false, 0, 0},
      {'W', WaitAnyInput, 0, true, 0, 0},
      {'R', WaitSelect, 0, false, 0, 0},  // not a choice key: the hot key, SelectKey untouched
      {'A', WaitClick, 'A', true, 'A', 0},
      {'A', WaitClick, 0, false, 0, 0},
      {'A', WaitAnyInput, 0, true, 0, 0},
      {'A', Skippable, 0, false, 0, 0},
      {'A', WaitSelect, 0, false, 0, 'A'},
      {VK_F1, WaitTime, 0, false, 0, 0},
  };
  for (const KeyCase& c : cases) {
    ClearWaitKeys();
    if (c.listed) WaitKeyTable[c.listed] = 1;
    Wait(c.state);
    OnKeyDown(main, c.vk, 0);
    EXPECT_EQ(CurrentWaitState, c.pops ? WaitRun : c.state) << c.vk << " in " << c.state;
    EXPECT_EQ(WaitClickKey, c.clickKey) << c.vk << " in " << c.state;
    EXPECT_EQ(SelectKey, c.selectKey) << c.vk << " in " << c.state;
  }
}

// In a click wait with an empty wait-key table Return, Space and the left
// button end the wait; the right button, the arrows and the keypad do not.
TEST_F(InputHandlers, ClickWaitWithEmptyTable) {
  struct {
    int kind;  // 0 key, 1 left button, 2 right button, 3 middle button
    UINT vk;
    bool ends;
    int32_t code;
  } cases[] = {
      {0, VK_RETURN, true, VK_RETURN}, {0, VK_SPACE, true, VK_SPACE}, {1, 0, true, 1},
      {2, 0, false, 0},                {3, 0, false, 0},              {0, VK_UP, false, 0},
      {0, VK_NUMPAD8, false, 0},       {0, VK_NUMPAD0, false, 0},
  };
  for (const auto& c : cases) {
    ClearWaitKeys();
    Wait(WaitClick);
    if (c.kind == 0) OnKeyDown(main, c.vk, 0);
    if (c.kind == 1) OnLButtonUp(0, 10, 10);
    if (c.kind == 2) OnRButtonUp(0, 10, 10);
    if (c.kind == 3) OnMButtonUp(0, 10, 10);
    EXPECT_EQ(CurrentWaitState, c.ends ? WaitRun : WaitClick) << c.kind << " " << c.vk;
    EXPECT_EQ(WaitClickKey, c.code);
  }
  // The secondary and middle buttons count when their entries are set.
  WaitKeyTable[2] = WaitKeyTable[4] = 1;
  Wait(WaitClick);
  OnRButtonUp(0, 0, 0);
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(WaitClickKey, 2);
  Wait(WaitClick);
  OnMButtonUp(0, 0, 0);
  EXPECT_EQ(WaitClickKey, 4);
}

TEST_F(InputHandlers, ButtonsByState) {
  struct {
    int32_t state;
    bool leftEnds, rightEnds;
    int32_t selectAfterLeft, selectAfterRight;
  } cases[] = {
      {WaitAnyInput, true, true, 0, 0},
      {Skippable, true, true, 0, 0},
      {WaitDShowMovieSkippable, true, true, 0, 0},
      {WaitSelect, false, false, 1, 2},
      {WaitRelease, false, false, 0, 0},
      {WaitReleaseTick, false, false, 0, 0},
      {WaitTime, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    ClearWaitKeys();
    Wait(c.state);
    OnLButtonDown(0, 5, 5);
    EXPECT_EQ(CurrentWaitState, c.state);
    OnLButtonUp(0, 5, 5);
    EXPECT_EQ(CurrentWaitState, c.leftEnds ? WaitRun : c.state) << c.state;
    EXPECT_EQ(SelectKey, c.selectAfterLeft);
    Wait(c.state);
    OnRButtonDown(0, 5, 5);
    OnRButtonUp(0, 5, 5);
    EXPECT_EQ(CurrentWaitState, c.rightEnds ? WaitRun : c.state) << c.state;
    EXPECT_EQ(SelectKey, c.selectAfterRight ? c.selectAfterRight : c.selectAfterLeft);
  }
}

// A key registered for its release only: the press does nothing at all,
// the release raises the key event with kind 2.
TEST_F(InputHandlers, KeyModeReleaseOnly) {
  KeyEventOn();
  KeyModeTable[VK_SPACE] = 2;
  Wait(WaitClick);
  OnKeyDown(main, VK_SPACE, 0);
  EXPECT_EQ(CurrentWaitState, WaitClick);
  EXPECT_EQ(SocStackDepth, 0);
  OnKeyUp(main, VK_SPACE, 0);
  EXPECT_EQ(SocStackDepth, 1);
  EXPECT_EQ(CurrentWaitState, WaitRun);  // the event runs over the click wait
  EXPECT_EQ(KeyEventCode, VK_SPACE);
  EXPECT_EQ(KeyEventKind, 2);
}

TEST_F(InputHandlers, KeyModeTableRows) {
  struct {
    uint8_t mode;
    int pressEvents, releaseEvents;
    bool pressActsOnWait;
  } cases[] = {
      {0, 0, 0, true}, {1, 1, 0, false}, {2, 0, 1, false}, {3, 1, 1, false}, {4, 0, 0, true},
  };
  for (const auto& c : cases) {
    ResetWaitState();
    SocStackDepth = 0;
    KeyEventOn();
    KeyModeTable['A'] = c.mode;
    WaitKeyTable['A'] = 1;
    Wait(WaitClick);
    OnKeyDown(main, 'A', 0);
    EXPECT_EQ(SocStackDepth, c.pressEvents) << (int)c.mode;
    bool clickEnded = c.pressEvents == 0 && CurrentWaitState == WaitRun;
    EXPECT_EQ(clickEnded, c.pressActsOnWait) << (int)c.mode;
    OnKeyUp(main, 'A', 0);
    EXPECT_EQ(SocStackDepth, c.pressEvents + c.releaseEvents) << (int)c.mode;
  }
  // With the key event off the table is not consulted.
  ClearEvent(KeyEvent);
  SocStackDepth = 0;
  KeyModeTable['A'] = 3;
  Wait(WaitClick);
  OnKeyDown(main, 'A', 0);
  EXPECT_EQ(SocStackDepth, 0);
  EXPECT_EQ(CurrentWaitState, WaitRun);
}

// Button 1 registered for both: a click raises the key event twice and
// never reaches the click wait.
TEST_F(InputHandlers, ButtonRegisteredForBoth) {
  KeyEventOn();
  KeyModeTable[1] = 3;
  Wait(WaitClick);
  OnLButtonDown(0, 1, 1);
  EXPECT_EQ(KeyEventKind, 1);
  EXPECT_EQ(KeyEventCode, 1);
  OnLButtonUp(0, 1, 1);
  EXPECT_EQ(KeyEventKind, 2);
  EXPECT_EQ(SocStackDepth, 2);
  PopWaitStateN(2);
  EXPECT_EQ(CurrentWaitState, WaitClick);
  EXPECT_EQ(WaitClickKey, 0);
  // Buttons 2 and 4 test their own bits.
  SocStackDepth = 0;
  ResetWaitState();
  KeyModeTable[2] = 1;
  KeyModeTable[4] = 2;
  OnRButtonDown(0, 0, 0);
  OnRButtonUp(0, 0, 0);
  OnMButtonDown(0, 0, 0);
  OnMButtonUp(0, 0, 0);
  EXPECT_EQ(SocStackDepth, 2);
  EXPECT_EQ(KeyEventCode, 4);
  EXPECT_EQ(KeyEventKind, 2);
}

// Nothing enters the key event while a box or dialog is up.
TEST_F(InputHandlers, NoEventUnderABox) {
  KeyEventOn();
  KeyModeTable[VK_RETURN] = 3;
  KeyModeTable[1] = 3;
  Wait(WaitModal);
  OnKeyDown(main, VK_RETURN, 0);
  OnKeyUp(main, VK_RETURN, 0);
  OnLButtonDown(0, 0, 0);
  OnLButtonUp(0, 0, 0);
  EXPECT_EQ(SocStackDepth, 0);
  EXPECT_EQ(CurrentWaitState, WaitModal);
}

// Shift+P opens the palette window from any state; P alone does nothing.
TEST_F(InputHandlers, HotKeysNeedShift) {
  Wait(WaitRun);
  OnKeyDown(main, 'P', 0);
  EXPECT_FALSE(RecordInUse(259));
  InputSetKeyState(VK_SHIFT, true);  // held since before these keys
  OnKeyDown(main, 'P', 0);
  EXPECT_TRUE(RecordInUse(259));
  // In a click wait the hot key acts (here closing the window again) only
  // when P does not end the wait.
  Wait(WaitClick);
  OnKeyDown(main, 'P', 0);
  EXPECT_FALSE(RecordInUse(259));
  EXPECT_EQ(CurrentWaitState, WaitClick);
  WaitKeyTable['P'] = 1;
  OnKeyDown(main, 'P', 0);
  EXPECT_FALSE(RecordInUse(259));
  EXPECT_EQ(WaitClickKey, 'P');
  // A skippable movie leaves the letters to the hot keys; the any-input wait
  // ends on them instead; the choice screen without a choice key for P
  // hands it to the hot key.
  struct {
    int32_t state;
    bool toggles, pops;
  } cases[] = {{Skippable, true, false}, {WaitDShowMovieSkippable, true, false}, {WaitAnyInput, false, true},
               {WaitSelect, true, false}, {WaitTime, true, false}, {WaitReleaseTick, true, false}};
  for (const auto& c : cases) {
    Wait(c.state);
    bool before = RecordInUse(259);
    OnKeyDown(main, 'P', 0);
    EXPECT_EQ(RecordInUse(259) != before, c.toggles) << c.state;
    EXPECT_EQ(CurrentWaitState, c.pops ? WaitRun : c.state) << c.state;
  }
  InputSetKeyState(VK_SHIFT, false);
}

TEST_F(InputHandlers, FlushTakesOneMessageOfEachKind) {
  for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_KEYUP, WM_MOUSEMOVE, WM_KEYDOWN})
    PostMessage(main, m, 0, 0);
  FlushInput();
  std::vector<UINT> left;
  MSG msg;
  while (PeekMessage(&msg, main, 0, 0, PM_REMOVE))
    if (msg.message != WM_PAINT && msg.message != WM_TIMER) left.push_back(msg.message);
  EXPECT_EQ(left, (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE}));
}

TEST_F(InputHandlers, CursorWarpWaitsWhileTheMenuBarIsDown) {
  EXPECT_EQ(SetCursorPosSafe(100, 120), 1);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100);
  MenuRevealed = 1;
  EXPECT_EQ(SetCursorPosSafe(5, 5), 0);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100);
}

}  // namespace
