// The keys of a running choice screen, pressed through the main window's
// procedure: fixed values by logical key end the selection, the arrows and
// keypad follow the links, Tab and Shift+Tab the tab order, Enter presses
// and picks.
#include "text/select_keys.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/input_handlers.h"
#include "core/base/script_vars.h"
#include "tests/text/choice_fixture.h"

using namespace sb;

namespace {

class SelectKeys : public AreaChoices {
 public:
  // Three area choices one under the other, values 1, 2, 3, tab orders as
  // given; the first is current.
  void ThreeChoices(int32_t t0 = 0, int32_t t1 = 0, int32_t t2 = 0) {
    const int32_t orders[] = {t0, t1, t2};
    for (int i = 0; i < 3; i++)
      AddAreaChoice(i + 1, orders[i], 0, 50 * i, 200, 40, 1, 0, 0, 1, 0, 40, 1, 0, 80);
    SetChoiceLinks(0, 2, 1, 0, 0);
    SetChoiceLinks(1, 0, 2, 1, 1);
    SetChoiceLinks(2, 1, 0, 2, 2);
    SetVar(Result, -9);
    Start(0, 100, 100, 400, 300);
  }
  void Key(UINT vk, bool up = true) {
    InputKeyEvent(vk, TRUE);
    Pump();
    if (up) {
      InputKeyEvent(vk, FALSE);
      Pump();
    }
  }
  void RightClick() {
    InputButtonEvent(VK_RBUTTON, TRUE);
    MoveTo(600, 500);
    InputButtonEvent(VK_RBUTTON, FALSE);
    MoveTo(600, 501);
  }
  bool Ended() const { return CurrentWaitState != WaitSelect; }
};

TEST(LogicalKeys, TheThirtySixKeys) {
  struct {
    int32_t key;
    UINT vk;
  } cases[] = {{0, VK_LBUTTON}, {1, VK_RBUTTON}, {2, VK_RETURN}, {3, VK_ESCAPE}, {4, VK_UP},      {5, VK_DOWN},
               {6, VK_LEFT},    {7, VK_RIGHT},   {8, VK_PRIOR},  {9, VK_NEXT},    {10, VK_NUMPAD0}, {19, VK_NUMPAD9},
               {20, VK_F1},     {35, VK_F1 + 15},    {36, 0},        {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(LogicalKeyCode(c.key), c.vk) << c.key;
  ClearSelectKeys();
  SetSelectKey(20, 1, 7);
  EXPECT_EQ(SelectKeyEnable[VK_F1], 1);
  EXPECT_EQ(SelectKeyValue[VK_F1], 7);
  SetSelectKey(36, 1, 7);  // ignored
  SetSelectVKey(256, 1, 7);
  SetSelectVKey(-1, 1, 7);
  int enabled = 0;
  for (int32_t e : SelectKeyEnable) enabled += e != 0;
  EXPECT_EQ(enabled, 1);
  SetSelectKey(20, 0, 0);
  EXPECT_EQ(IsSelectVKeyAssigned(VK_F1), 0);
  EXPECT_EQ(IsSelectVKeyAssigned(300), 0);
}

// Each key with a fixed value ends the selection with it, whatever choice
// is current; the key that reached the selection is kept.
TEST_F(SelectKeys, FixedValuesEndTheSelection) {
  using Press = std::function<void(SelectKeys*)>;
  struct {
    std::function<void()> assign;
    Press press;
    int32_t value;
    int32_t reached;
  } cases[] = {
      {[] { SetSelectCancelKeys(1, -1); }, [](SelectKeys* t) { t->RightClick(); }, -1, 2},
      {[] { SetSelectCancelKeys(1, -1); }, [](SelectKeys* t) { t->Key(VK_ESCAPE); }, -1, VK_ESCAPE},
      {[] { SetSelectCancelKeys(1, -1); }, [](SelectKeys* t) { t->Key(VK_NUMPAD0); }, -1, VK_NUMPAD0},
      {[] { SetSelectDecideKeys(1, 5); }, [](SelectKeys* t) { t->Key(VK_RETURN); }, 5, VK_RETURN},
      {[] { SetSelectDecideKeys(1, 5); }, [](SelectKeys* t) { t->Key(VK_SPACE); }, 5, VK_SPACE},
      // The left button assigned: a click on a choice gives the fixed value.
      {[] { SetSelectDecideKeys(1, 5); }, [](SelectKeys* t) { t->Click(110, 160); }, 5, 1},
      {[] { SetSelectKey(4, 1, 3); }, [](SelectKeys* t) { t->Key(VK_NUMPAD8); }, 3, VK_NUMPAD8},
      {[] { SetSelectKey(18, 1, 8); }, [](SelectKeys* t) { t->Key(VK_NUMPAD8); }, 8, VK_NUMPAD8},
      {[] { SetSelectKey(5, 1, 4); }, [](SelectKeys* t) { t->Key(VK_DOWN); }, 4, VK_DOWN},
      {[] { SetSelectKey(20, 1, 11); }, [](SelectKeys* t) { t->Key(VK_F1); }, 11, VK_F1},
      {[] { SetSelectKey(8, 1, 13); }, [](SelectKeys* t) { t->Key(VK_PRIOR); }, 13, VK_PRIOR},
      {[] { SetSelectVKey('D', 1, 12); }, [](SelectKeys* t) { t->Key('D'); }, 12, 'D'},
      {[] { SetSelectVKey(VK_MBUTTON, 1, 14); },
       [](SelectKeys* t) {
         InputButtonEvent(VK_MBUTTON, TRUE);
         t->MoveTo(600, 500);
         InputButtonEvent(VK_MBUTTON, FALSE);
         t->MoveTo(600, 501);
       },
       14, 4},
  };
  int row = 0;
  for (const auto& c : cases) {
    ResetWaitState();
    ClearChoices();
    ClearSelectKeys();
    c.assign();
    ThreeChoices();
    c.press(this);
    EXPECT_TRUE(Ended()) << row;
    EXPECT_EQ(GetVar(Result), c.value) << row;
    EXPECT_EQ(SelectKey, c.reached) << row;
    row++;
  }
}

TEST_F(SelectKeys, KeysWithoutFixedValuesDoNothing) {
  ThreeChoices();
  for (UINT vk : {(UINT)VK_ESCAPE, (UINT)VK_F1, (UINT)VK_NUMPAD0, (UINT)VK_NUMPAD5}) Key(vk);
  RightClick();
  EXPECT_FALSE(Ended());
  EXPECT_EQ(GetCurrentChoice(), 0);
}

TEST_F(SelectKeys, EnterPressesThenPicksTheCurrentChoice) {
  ThreeChoices();
  Key(VK_DOWN);
  EXPECT_EQ(GetCurrentChoice(), 1);
  InputKeyEvent(VK_RETURN, TRUE);
  Pump();
  EXPECT_EQ(SelectState.look, LookPressed);
  EXPECT_EQ(LookAt(100, 150), 3u);
  EXPECT_FALSE(Ended());
  InputKeyEvent(VK_RETURN, FALSE);
  Pump();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(GetVar(Result), 2);
}

TEST_F(SelectKeys, ArrowsAndKeypadFollowTheLinks) {
  ThreeChoices();
  struct {
    UINT vk;
    int32_t current;
  } steps[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 0}, {VK_UP, 2},      {VK_NUMPAD8, 1},
               {VK_NUMPAD2, 2}, {VK_LEFT, 2}, {VK_NUMPAD4, 2}, {VK_NUMPAD6, 2}, {VK_UP, 1}};
  for (const auto& s : steps) {
    Key(s.vk);
    EXPECT_EQ(GetCurrentChoice(), s.current) << s.vk;
  }
  // The new current choice hovers, the old one is back to normal.
  EXPECT_EQ(LookAt(100, 150), 2u);
  EXPECT_EQ(LookAt(100, 200), 1u);
  EXPECT_EQ(SelectState.look, LookPressed);
  EXPECT_FALSE(Ended());
  // Links that name no choice are not followed.
  SetChoiceLinks(1, 99, -1, 0, 0);
  Key(VK_UP);
  Key(VK_DOWN);
  EXPECT_EQ(GetCurrentChoice(), 1);
}

TEST_F(SelectKeys, TabFollowsTheTabOrderAndWraps) {
  AddAreaChoice(10, 0, 0, 0, 200, 40, 1, 0, 0, 1, 0, 40, 1, 0, 80);
  AddAreaChoice(11, 2, 0, 50, 200, 40, 1, 0, 0, 1, 0, 40, 1, 0, 80);
  AddAreaChoice(12, 2, 0, 100, 200, 40, 1, 0, 0, 1, 0, 40, 1, 0, 80);
  AddAreaChoice(13, 5, 0, 150, 200, 40, 1, 0, 0, 1, 0, 40, 1, 0, 80);
  SetVar(Result, 11);
  Start(0, 100, 100, 400, 300);
  ASSERT_EQ(GetCurrentChoice(), 1);
  Key(VK_TAB);
  EXPECT_EQ(GetCurrentChoice(), 3);
  Key(VK_TAB);
  EXPECT_EQ(GetCurrentChoice(), 0);
  InputKeyEvent(VK_SHIFT, TRUE);
  Key(VK_TAB);
  EXPECT_EQ(GetCurrentChoice(), 3);
  Key(VK_TAB);
  EXPECT_EQ(GetCurrentChoice(), 1);  // the first of the equal orders
  InputKeyEvent(VK_SHIFT, FALSE);
  Pump();
  EXPECT_EQ(LookAt(100, 150), 2u);
  EXPECT_EQ(LookAt(100, 100), 1u);
}

// With no current choice nothing reads outside the list: Enter does
// nothing, an arrow brings the first choice, Tab the lowest order.
TEST_F(SelectKeys, NoCurrentChoice) {
  for (int i = 0; i < 2; i++) AddAreaChoice(i + 1, 4 - i, 0, 50 * i, 200, 40, 1, 0, 0, 1, 0, 40, 1, 0, 80);
  SetVar(Result, -9);
  Start(0x10000, 100, 100, 400, 300);
  Key(VK_RETURN);
  EXPECT_FALSE(Ended());
  Key(VK_DOWN);
  EXPECT_EQ(GetCurrentChoice(), 0);
  ResetWaitState();
  Start(0x10000, 100, 100, 400, 300);
  Key(VK_TAB);
  EXPECT_EQ(GetCurrentChoice(), 1);
  // An empty list.
  ResetWaitState();
  ClearChoices();
  Start(0, 100, 100, 400, 300);
  EXPECT_EQ(GetCurrentChoice(), -1);
  for (UINT vk : {(UINT)VK_RETURN, (UINT)VK_DOWN, (UINT)VK_TAB, (UINT)VK_NUMPAD4}) Key(vk);
  Click(150, 150);
  EXPECT_FALSE(Ended());
  EXPECT_EQ(GetVar(Result), -9);
}

}  // namespace
