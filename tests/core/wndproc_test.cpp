// The window procedures: the size snap, the close and maximise boxes and
// the caption double click as menu ids, activation, hit-test polling of the
// buttons, the hidden full-screen menu bar, the popups' drag band and the
// moved-popup rule, the wheel messages and the palette's focus rule.
#include "core/wndproc.h"

#include <gtest/gtest.h>

#include "core/events.h"
#include "core/frame.h"
#include "core/input.h"
#include "core/input_handlers.h"
#include "core/soc_stack.h"
#include "core/wait_state.h"
#include "core/wheel.h"
#include "graphics/display.h"
#include "graphics/display_mode.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/user_action.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"
#include "tests/support/window_env.h"

using namespace sb;

namespace {

class WndProc : public ::testing::Test {
 protected:
  HWND main = 0;
  void SetUp() override {
    main = ResetWindowedEngine();
    Script s;
    s.Label("loop");
    s.Op(0x21A).LabelRef("loop");
    RunText(s.Build());
  }
  SIZE Client() {
    RECT r;
    GetClientRect(main, &r);
    return SIZE{r.right, r.bottom};
  }
  // The left button's press as the key event reports it.
  void WatchLeftPress() {
    SetEventLabel(KeyEvent, 0);
    KeyModeTable[1] = 1;
  }
};

TEST_F(WndProc, SizeSnapsToWholePercentNeverBelowTheScriptArea) {
  struct {
    int w, h;
    int expectW, expectH, scaleX, scaleY;
  } cases[] = {
      {1003, 751, 1000, 750, 125, 125},
      {799, 300, 800, 600, 100, 100},
      {1600, 1200, 1600, 1200, 200, 200},
      {807, 605, 800, 600, 100, 100},
      {808, 606, 808, 606, 101, 101},
  };
  for (const auto& c : cases) {
    UserSizeWindow(main, c.w, c.h);
    Pump();
    SIZE s = Client();
    EXPECT_EQ(s.cx, c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(s.cy, c.expectH) << c.w << "x" << c.h;
    EXPECT_EQ(DisplayScaleX, c.scaleX);
    EXPECT_EQ(DisplayScaleY, c.scaleY);
  }
}

TEST_F(WndProc, FrameButtonsReachTheScriptAsMenuIds) {
  struct {
    void (*action)(HWND);
    int32_t id;
  } cases[] = {{UserCloseWindow, 0xFFFE}, {UserMaximiseWindow, 0xFFFD}};
  for (const auto& c : cases) {
    // With the menu event off nothing happens and the window stays.
    ClearEvent(MenuEvent);
    LastMenuId = 0;
    c.action(main);
    Pump();
    EXPECT_TRUE(IsWindow(main));
    EXPECT_FALSE(IsZoomed(main));
    EXPECT_EQ(SocStackDepth, 0);
    // With it on the handler runs with the id.
    SetEventLabel(MenuEvent, 0);
    c.action(main);
    Pump();
    EXPECT_EQ(LastMenuId, c.id);
    EXPECT_EQ(SocStackDepth, 1);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_FALSE(IsZoomed(main));
    SocStackDepth = 0;
    ResetWaitState();
  }
}

TEST_F(WndProc, CaptionDoubleClickIsTheMaximiseId) {
  SetEventLabel(MenuEvent, 0);
  MeasureCaptionBand();
  POINT caption{100, (CaptionBand.top + CaptionBand.bottom) / 2};
  ClientToScreen(main, &caption);
  SendMessage(main, WM_NCLBUTTONDBLCLK, HTCAPTION, (LPARAM)MakeLong((WORD)caption.x, (WORD)caption.y));
  Pump();
  EXPECT_EQ(LastMenuId, 0xFFFD);
  // Beside the script area (x past the width) it is not.
  // Nothing while the application is inactive.
  LastMenuId = 0;
  ActiveFlag = 0;
  SendMessage(main, WM_NCLBUTTONDBLCLK, HTCAPTION, (LPARAM)MakeLong((WORD)caption.x, (WORD)caption.y));
  Pump();
  EXPECT_EQ(LastMenuId, 0);
}

TEST_F(WndProc, ActivationKeepsTheActiveFlagAndTheMoveCounter) {
  EXPECT_EQ(ActiveFlag, 1);
  EXPECT_EQ(EngineMoveCounter, 0);
  HeadlessSetAppActive(FALSE);
  EXPECT_EQ(ActiveFlag, 0);
  EXPECT_EQ(EngineMoveCounter, -1);
  HeadlessSetAppActive(TRUE);
  EXPECT_EQ(ActiveFlag, 1);
  EXPECT_EQ(EngineMoveCounter, 0);
  // Without tracking the flag stays.
  ActiveTracking = 0;
  HeadlessSetAppActive(FALSE);
  EXPECT_EQ(ActiveFlag, 1);
}

// A press outside the script area marks the buttons, so pressing on the
// frame and moving in with the button held raises no down event.
TEST_F(WndProc, PressOutsideThenInsideRaisesNothing) {
  WatchLeftPress();
  RECT wr;
  GetWindowRect(main, &wr);
  InputMouseMoveEvent(wr.left + 1, (wr.top + wr.bottom) / 2);  // the left frame edge
  InputButtonEvent(VK_LBUTTON, TRUE);
  Pump();
  EXPECT_EQ(ButtonOwner[0], ButtonOwnerOutside);
  POINT in = ScreenPointOf(0, 50, 50);
  InputMouseMoveEvent(in.x, in.y);
  Pump();
  EXPECT_EQ(SocStackDepth, 0);
  InputButtonEvent(VK_LBUTTON, FALSE);
  Pump();
  EXPECT_EQ(ButtonOwner[0], 0u);
  InputButtonEvent(VK_LBUTTON, TRUE);
  Pump();
  EXPECT_EQ(SocStackDepth, 1);
  EXPECT_EQ(ButtonOwner[0], main);
}

// Hit-test points are signed: a point left of the screen is outside the
// script area, not far to its right.
TEST_F(WndProc, HitTestPointsAreSigned) {
  WatchLeftPress();
  InputButtonEvent(VK_LBUTTON, TRUE);
  LRESULT r = SendMessage(main, WM_NCHITTEST, 0, (LPARAM)MakeLong((WORD)-5, (WORD)40));
  EXPECT_NE(r, HTCLIENT);
  EXPECT_EQ(SocStackDepth, 0);
}

TEST_F(WndProc, HiddenMenuBarComesDownOnTheTopRow) {
  ASSERT_GT(MenuHeight, 0);
  FullScreenFlag = 1;
  FullScreenMenuMode = 2;
  const WindowRecord& rec = WindowTable[MainWindowRecord];
  MoveWindow(main, -GetFrameX(&rec), -GetFrameTop(&rec), rec.outerWidth, rec.outerHeight, TRUE);
  RECT wr;
  GetWindowRect(main, &wr);
  EXPECT_EQ(wr.top, -GetFrameTop(&rec));
  POINT top = ScreenPointOf(0, 100, 0);
  SendMessage(main, WM_NCHITTEST, 0, (LPARAM)MakeLong((WORD)top.x, (WORD)top.y));
  EXPECT_EQ(MenuRevealed, 1);
  GetWindowRect(main, &wr);
  EXPECT_EQ(wr.top, MenuHeight - GetFrameTop(&rec));
  POINT below = ScreenPointOf(0, 100, 40);
  SendMessage(main, WM_NCHITTEST, 0, (LPARAM)MakeLong((WORD)below.x, (WORD)below.y));
  EXPECT_EQ(MenuRevealed, 0);
  GetWindowRect(main, &wr);
  EXPECT_EQ(wr.top, -GetFrameTop(&rec));
  FullScreenFlag = 0;
}

TEST_F(WndProc, PopupDragBandShrinksToAQuarter) {
  ASSERT_TRUE(MakePopup(1, 100, 100, 160, 120));
  WindowRecord& rec = WindowTable[1];
  HWND popup = RecordWindow(1);
  rec.dragFlag = 1;
  rec.dragLeft = rec.dragRight = 100;  // wider than half: 40 each
  rec.dragTop = rec.dragBottom = 0;
  InputButtonEvent(VK_LBUTTON, TRUE);
  struct {
    int x;
    LRESULT hit;
  } cases[] = {{10, HTCAPTION}, {39, HTCAPTION}, {40, HTCLIENT}, {120, HTCLIENT}, {121, HTCAPTION}};
  for (const auto& c : cases) {
    ButtonOwner[0] = 0;
    SubWinDragFlag = 0;
    POINT p = ScreenPointOf(1, c.x, 60);
    EXPECT_EQ(SendMessage(popup, WM_NCHITTEST, 0, (LPARAM)MakeLong((WORD)p.x, (WORD)p.y)), c.hit) << c.x;
    EXPECT_EQ(SubWinDragFlag, c.hit == HTCAPTION ? 1 : 0) << c.x;
  }
  // A record without a band drags as a whole when its drag flag is set.
  rec.dragLeft = -1;
  ButtonOwner[0] = 0;
  POINT p = ScreenPointOf(1, 80, 60);
  EXPECT_EQ(SendMessage(popup, WM_NCHITTEST, 0, (LPARAM)MakeLong((WORD)p.x, (WORD)p.y)), HTCAPTION);
  InputButtonEvent(VK_LBUTTON, FALSE);
}

// A press in a popup that then moves more than 3 pixels is no click.
TEST_F(WndProc, PopupMovedBetweenPressAndReleaseIsNoClick) {
  ASSERT_TRUE(MakePopup(1, 100, 100, 160, 120));
  WindowTable[1].dragFlag = 0;
  HWND popup = RecordWindow(1);
  for (int shift : {2, 5}) {
    ResetWaitState();
    PushWaitState(WaitClick);
    POINT p = ScreenPointOf(1, 50, 50);
    InputMouseMoveEvent(p.x, p.y);
    InputButtonEvent(VK_LBUTTON, TRUE);
    Pump();
    ASSERT_EQ(ButtonOwner[0], popup);
    RECT wr;
    GetWindowRect(popup, &wr);
    SetWindowPos(popup, 0, wr.left + shift, wr.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InputButtonEvent(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(CurrentWaitState, shift > 3 ? WaitClick : WaitRun) << shift;
  }
}

TEST_F(WndProc, PopupHandsTheActivationBack) {
  ASSERT_TRUE(MakePopup(1, 100, 100, 160, 120));
  HWND popup = RecordWindow(1);
  SetActiveWindow(popup);
  EXPECT_EQ(GetActiveWindow(), main);
  // While it is dragged it keeps it, until the pointer moves over it with the
  // button up.
  SubWinDragFlag = 1;
  SetActiveWindow(popup);
  EXPECT_EQ(GetActiveWindow(), popup);
  SendMessage(popup, WM_MOUSEMOVE, 0, (LPARAM)MakeLong(5, 5));
  EXPECT_EQ(SubWinDragFlag, 0);
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(WndProc, WheelMessages) {
  WheelInit();
  WheelEnable();
  WheelSetUp(0, WM_USER + 1, 11, 12);
  WheelSetDown(3, WM_USER + 2, 21, 22);
  // WM_NULL goes on to the default procedure even with no wheel message
  // registered.
  WheelRollMsgId = 0;
  EXPECT_EQ(SendMessage(main, WM_NULL, 0, 0), 0);
  WheelRollMsgId = RegisterWindowMessage("MSWHEEL_ROLLMSG");
  struct {
    UINT msg;
    WPARAM w;
    UINT posted;
  } cases[] = {
      {WM_MOUSEWHEEL, (WPARAM)MakeLong(0, 120), WM_USER + 1},
      {WM_MOUSEWHEEL, (WPARAM)MakeLong(0, (WORD)-120), WM_USER + 2},
      {WM_MOUSEWHEEL, 0, WM_USER + 2},  // a turn of zero posts the backward table
      {WheelRollMsgId, 3, WM_USER + 1},
      {WheelRollMsgId, (WPARAM)(uint32_t)-1, WM_USER + 2},
  };
  for (const auto& c : cases) {
    SendMessage(main, c.msg, c.w, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, main, WM_USER, WM_USER + 10, PM_REMOVE));
    EXPECT_EQ(m.message, c.posted);
    EXPECT_FALSE(PeekMessage(&m, main, WM_USER, WM_USER + 10, PM_REMOVE));
  }
  WheelDisable();
  SendMessage(main, WM_MOUSEWHEEL, (WPARAM)MakeLong(0, 120), 0);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, main, WM_USER, WM_USER + 10, PM_REMOVE));
  WheelRollMsgId = 0;
}

TEST_F(WndProc, PaletteGoesToTheFocusWindowsRecord) {
  ASSERT_TRUE(MakePopup(1, 100, 100, 160, 120));
  for (WindowRecord& r : WindowTable) r.paletteRealised = 0;
  SetFocus(main);
  EXPECT_EQ(SendMessage(RecordWindow(1), WM_QUERYNEWPALETTE, 0, 0), 1);
  EXPECT_EQ(WindowTable[0].paletteRealised, 1);
  EXPECT_EQ(SendMessage(RecordWindow(1), WM_QUERYNEWPALETTE, 0, 0), 0);  // already realised
  SetFocus(0);
  EXPECT_EQ(SendMessage(RecordWindow(1), WM_QUERYNEWPALETTE, 0, 0), 1);
  EXPECT_EQ(WindowTable[0].paletteRealised, 0);
  EXPECT_EQ(WindowTable[1].paletteRealised, 1);
}

}  // namespace
