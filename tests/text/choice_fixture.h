// A choice screen on the engine's own window procedures for the choice,
// key and click-area tests: the text engine with the choice layers, an
// empty choice list, no fixed keys, no click areas, the target (record 0)
// filled with one colour and the pointer resting away from every choice;
// input goes through the headless backend and the window procedures.
#pragma once
#include <gtest/gtest.h>

#include "core/base/wait_state.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "platform/windows/input.h"
#include "tests/support/graphics_env.h"
#include "tests/support/text_env.h"
#include "tests/support/window_env.h"
#include "text/choices.h"
#include "text/click_areas.h"
#include "text/select_keys.h"
#include "text/text_attrs.h"

namespace sb {

constexpr int32_t Result = 100;
constexpr int32_t Back = 10;  // the target's background colour
constexpr int32_t On = 1, Async = 2;

class ChoiceScreen : public ::testing::Test {
 public:
  HWND main = 0;
  void SetUp() override {
    main = ResetTextEngine(true);
    RunIdleLoop();
    ASSERT_EQ(CreateSelectLayers(800, 600), 1);
    ClearChoices();
    ClearSelectKeys();
    for (int i = 0; i < ClickAreaCount; i++) ClearClickArea(i);
    SetSelectWarp(0);
    SetSelectStartMode(0);
    SetTextVertical(0);
    ClsWindow(0, Back, 0, 0, 0, 0, 800, 600, 0);
    // The pointer rests away from every choice.
    InputMouseMoveEvent(ScreenPointOf(0, 790, 590).x, ScreenPointOf(0, 790, 590).y);
    Pump();
  }
  void TearDown() override { SetTextVertical(0); }

  // Starts a waiting selection in record 0.
  void Start(int32_t flags, int x, int y, int w, int h) {
    ASSERT_EQ(Select(Result, flags | On | Async, EngineColourTable, 0, x, y, w, h), 1);
    PushWaitState(WaitSelect);
  }
  void MoveTo(int x, int y) {
    POINT p = ScreenPointOf(0, x, y);
    InputMouseMoveEvent(p.x, p.y);
    Pump();
  }
  void Button(bool down) {
    InputButtonEvent(VK_LBUTTON, down);
    // The buttons are polled by the hit test of the next pointer message.
    POINT p;
    GetCursorPos(&p);
    InputMouseMoveEvent(p.x, p.y);
    Pump();
  }
  void Click(int x, int y) {
    MoveTo(x, y);
    Button(true);
    Button(false);
  }
  static int Ink(int n, const ChoiceItem& c, int ox, int oy) {
    return CountInk(n, ox + c.x, oy + c.y, c.width, c.height, Back);
  }
};

// Pictures of the area choices' looks in record 1: normal colour 1, hover
// 2, pressed 3, each 200 x 40.
class AreaChoices : public ChoiceScreen {
 public:
  void SetUp() override {
    ChoiceScreen::SetUp();
    ASSERT_EQ(MakeRecord(1, 0, 0, 0, 200, 120, 8), 1);
    for (int k = 0; k < 3; k++) ClsWindow(0, 1 + k, 0, 1, 0, 40 * k, 200, 40, 0);
  }
  void AddArea(int32_t value, int x, int y, int32_t pressedX = 0) {
    AddAreaChoice(value, 0, x, y, 200, 40, 1, 0, 0, 1, 0, 40, 1, pressedX, 80);
  }
  uint32_t LookAt(int x, int y) { return RecordPixel(0, x, y); }
};


}  // namespace sb
