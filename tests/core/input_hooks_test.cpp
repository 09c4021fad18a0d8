// The input hooks and the wheel mapping's switches: while the hooks are in,
// the keypad arrives as the arrows, keypad 0 as Escape, Space as Return and
// the secondary button also as Escape; the wheel's enabled flag follows its
// mode.
#include "core/base/input_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/wheel.h"
#include "platform/host/headless.h"
#include "platform/windows/input.h"
#include "tests/support/test_window.h"

namespace {

struct Key {
  UINT msg;
  WPARAM vk;
};
std::vector<Key> Keys;

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN || m == WM_KEYUP) Keys.push_back({m, w});
  return DefWindowProc(h, m, w, l);
}

class InputHooks : public ::testing::Test {
 protected:
  HWND main = 0;
  void SetUp() override {
    main = sb::OpenTestWindow("HOOKS", Proc, 10, 10, 300, 200);
    Keys.clear();
  }
  void TearDown() override { RemoveInputHooks(); }
};

TEST_F(InputHooks, KeysAreReplaced) {
  InstallInputHooks();
  EXPECT_EQ(InputHooksInstalled(), 1);
  struct {
    UINT pressed, arrives;
  } cases[] = {{VK_NUMPAD8, VK_UP},     {VK_NUMPAD2, VK_DOWN},    {VK_NUMPAD4, VK_LEFT}, {VK_NUMPAD6, VK_RIGHT},
               {VK_NUMPAD0, VK_ESCAPE}, {VK_SPACE, VK_RETURN},    {'A', 'A'},            {VK_NUMPAD5, VK_NUMPAD5}};
  for (const auto& c : cases) {
    Keys.clear();
    InputKeyEvent(c.pressed, TRUE);
    InputKeyEvent(c.pressed, FALSE);
    sb::DrainMessages();
    ASSERT_EQ(Keys.size(), 2u) << c.pressed;
    EXPECT_EQ(Keys[0].msg, (UINT)WM_KEYDOWN);
    EXPECT_EQ(Keys[0].vk, c.arrives) << c.pressed;
    EXPECT_EQ(Keys[1].msg, (UINT)WM_KEYUP);
    EXPECT_EQ(Keys[1].vk, c.arrives) << c.pressed;
  }
  // Out again: keys arrive as they are.
  RemoveInputHooks();
  EXPECT_EQ(InputHooksInstalled(), 0);
  Keys.clear();
  InputKeyEvent(VK_NUMPAD8, TRUE);
  sb::DrainMessages();
  ASSERT_EQ(Keys.size(), 1u);
  EXPECT_EQ(Keys[0].vk, VK_NUMPAD8);
}

TEST_F(InputHooks, SecondaryButtonAlsoActsAsEscape) {
  InstallInputHooks();
  InstallInputHooks();  // installing again replaces the hooks
  POINT p{100, 100};
  ClientToScreen(main, &p);
  InputMouseMoveEvent(p.x, p.y);
  InputButtonEvent(VK_RBUTTON, TRUE);
  InputButtonEvent(VK_RBUTTON, FALSE);
  sb::DrainMessages();
  ASSERT_EQ(Keys.size(), 2u);
  EXPECT_EQ(Keys[0].msg, (UINT)WM_KEYDOWN);
  EXPECT_EQ(Keys[0].vk, VK_ESCAPE);
  EXPECT_EQ(Keys[1].msg, (UINT)WM_KEYUP);
}

TEST(Wheel, EnabledFlagFollowsTheMode) {
  WheelOff();
  // Before the mode is set nothing switches it on.
  if (WheelGetMode() == 0) {
    WheelEnable();
    EXPECT_EQ(WheelIsEnabled(), 0);
  }
  WheelInit();
  EXPECT_EQ(WheelGetMode(), 1);
  EXPECT_EQ(WheelIsEnabled(), 0);
  WheelEnable();
  EXPECT_EQ(WheelIsEnabled(), 1);
  WheelShutdown();
  EXPECT_EQ(WheelIsEnabled(), 0);
  WheelEnable();
  WheelDisable();
  EXPECT_EQ(WheelIsEnabled(), 0);
  WheelEnable();
  WheelOff();
  EXPECT_EQ(WheelIsEnabled(), 0);
  EXPECT_EQ(WheelGetMode(), 1);  // for good
  // Entries outside 0-7 are ignored.
  WheelClearUp();
  WheelSetUp(8, WM_USER, 1, 2);
  WheelSetUp(-1, WM_USER, 1, 2);
  for (const WheelEntry& e : WheelUpTable) EXPECT_EQ(e.message, 0u);
  WheelSetUp(7, WM_USER, 1, 2);
  EXPECT_EQ(WheelUpTable[7].message, (UINT)WM_USER);
  WheelClearUp();
  EXPECT_EQ(WheelUpTable[7].message, 0u);
}

}  // namespace
