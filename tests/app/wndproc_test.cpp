// The window procedures: the size snap, the close and maximise boxes and
// the caption double click as menu ids, activation, hit-test polling of the
// buttons, the hidden full-screen menu bar, the popups' drag band and the
// moved-popup rule, the wheel messages and the palette's focus rule.
#include "app/wndproc.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/script/events.h"
#include "graphics/frame.h"
#include "core/base/input.h"
#include "app/input_handlers.h"
#include "app/shutdown.h"
#include "core/script/soc_stack.h"
#include "app/timer_pass.h"
#include "core/base/wait_state.h"
#include "core/base/wheel.h"
#include "graphics/display.h"
#include "graphics/display_mode.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"
#include "platform/kernel/clock.h"
#include "platform/windows/input.h"
#include "platform/windows/user_action.h"
#include "tests/support/script_builder.h"
#include "text/pending.h"
#include "tests/support/script_env.h"
#include "tests/support/window_env.h"

using namespace sb;

namespace {

class WndProc : public WindowedEngineTest {
 protected:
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

// A close of a popup from outside is the program's close: the popup and its
// record stay, and the script hears the close box's id.
TEST_F(WndProc, HostCloseOfAPopupIsTheProgramsClose) {
  ASSERT_EQ(MakePopup(3, 10, 20, 64, 48, WS_CAPTION), 1);
  HWND popup = RecordWindow(3);
  ASSERT_TRUE(IsWindow(popup));
  SetEventLabel(MenuEvent, 0);
  LastMenuId = 0;
  UserCloseWindow(popup);
  Pump();
  EXPECT_TRUE(IsWindow(popup));
  EXPECT_EQ(RecordWindow(3), popup);
  EXPECT_EQ(LastMenuId, 0xFFFE);
  SocStackDepth = 0;
  ResetWaitState();
}

// Under a box or dialog the close box is remembered but runs no handler.
TEST_F(WndProc, NoMenuEventUnderABox) {
  SetEventLabel(MenuEvent, 0);
  PushWaitState(WaitModal);
  UserCloseWindow(main);
  Pump();
  EXPECT_EQ(LastMenuId, 0xFFFE);
  EXPECT_EQ(SocStackDepth, 0);
  EXPECT_EQ(CurrentWaitState, WaitModal);
  EXPECT_TRUE(IsWindow(main));
}

TEST_F(WndProc, CaptionDoubleClickIsTheMaximiseId) {
  SetEventLabel(MenuEvent, 0);
  MeasureCaptionBand();
  POINT caption{100, (CaptionBand.top + CaptionBand.bottom) / 2};
  ClientToScreen(main, &caption);
  // The hit code is left out so that only the procedure's own band test
  // can answer (the default procedure maximises on a caption code).
  auto doubleClick = [&](POINT client) {
    LastMenuId = 0;
    ClientToScreen(main, &client);
    SendMessage(main, WM_NCLBUTTONDBLCLK, HTNOWHERE, (LPARAM)MakeLong((WORD)client.x, (WORD)client.y));
    Pump();
    return LastMenuId;
  };
  // The caption's rows, both bounds included, inside the script area's width.
  struct {
    POINT at;
    int32_t id;
  } cases[] = {
      {{100, (CaptionBand.top + CaptionBand.bottom) / 2}, 0xFFFD},
      {{0, CaptionBand.top}, 0xFFFD},
      {{799, CaptionBand.bottom}, 0xFFFD},
      {{800, CaptionBand.top}, 0},      // beside the script area
      {{-1, CaptionBand.top}, 0},
      {{100, CaptionBand.bottom + 1}, 0},  // the menu bar
      {{100, CaptionBand.top - 1}, 0},     // the frame above
  };
  for (const auto& c : cases) EXPECT_EQ(doubleClick(c.at), c.id) << c.at.x << "," << c.at.y;
  // Nothing while the application is inactive, nor with the menu event off.
  ActiveFlag = 0;
  EXPECT_EQ(doubleClick(cases[0].at), 0);
  ActiveFlag = 1;
  SocStackDepth = 0;
  ClearEvent(MenuEvent);
  doubleClick(cases[0].at);
  EXPECT_EQ(SocStackDepth, 0);
  EXPECT_TRUE(IsWindow(main));
  EXPECT_FALSE(IsZoomed(main));
}

// The window menu's About item opens the box and then waits for the
// release of the input keys; it is no menu event.
TEST_F(WndProc, AboutItemEndsInTheReleaseWait) {
  SetEventLabel(MenuEvent, 0);
  LastMenuId = 7;
  InputReleaseBits = 5;
  SendMessage(main, WM_COMMAND, 0xFFFF, 0);
  EXPECT_EQ(CurrentWaitState, WaitRelease);
  EXPECT_EQ(InputReleaseBits, 0);
  EXPECT_EQ(LastMenuId, 7);
  EXPECT_EQ(SocStackDepth, 0);
  // Any other id is stored, even with the menu event off.
  ClearEvent(MenuEvent);
  SendMessage(main, WM_COMMAND, MakeLong(1234, 1), 0);
  EXPECT_EQ(LastMenuId, 1234);
  EXPECT_EQ(SocStackDepth, 0);
}

// A press of the primary or secondary button on the main window ends a
// skippable movie; other states leave the press alone.
TEST_F(WndProc, PressEndsASkippableMovie) {
  struct {
    int32_t state;
    UINT msg;
    bool pops;
  } cases[] = {
      {WaitMciMovieSkippable, WM_LBUTTONDOWN, true}, {WaitDShowMovieSkippable, WM_RBUTTONDOWN, true},
      {WaitMciMovie, WM_LBUTTONDOWN, false},         {WaitDShowMovie, WM_RBUTTONDOWN, false},
      {WaitClick, WM_LBUTTONDOWN, false},
  };
  for (const auto& c : cases) {
    ResetWaitState();
    PushWaitState(c.state);
    SendMessage(main, c.msg, 0, (LPARAM)MakeLong(10, 10));
    EXPECT_EQ(CurrentWaitState, c.pops ? WaitRun : c.state) << c.state;
  }
}

// The activation that follows a quit's own deactivation only marks the
// program active again; nothing else of the activation runs.
TEST_F(WndProc, ActivationAfterAQuitsDeactivation) {
  HeadlessSetAppActive(FALSE);
  ActiveFlag = 0;
  int32_t counter = EngineMoveCounter;
  QuitFlag = 2;
  HeadlessSetAppActive(TRUE);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(ActiveFlag, 1);
  EXPECT_EQ(EngineMoveCounter, counter);
}

// With the choice screen's pointer warp a press is a whole click at once.
TEST_F(WndProc, PressWithTheWarpIsAWholeClick) {
  SetEventLabel(KeyEvent, 0);
  KeyModeTable[1] = 3;
  SelectKeyWarp = 1;
  InputButtonEvent(VK_LBUTTON, TRUE);
  POINT p = ScreenPointOf(0, 50, 50);
  SendMessage(main, WM_NCHITTEST, 0, (LPARAM)MakeLong((WORD)p.x, (WORD)p.y));
  EXPECT_EQ(SocStackDepth, 2);
  EXPECT_EQ(KeyEventKind, 2);
  EXPECT_EQ(ButtonOwner[0], 0u);
  SelectKeyWarp = 0;
  InputButtonEvent(VK_LBUTTON, FALSE);
}

// Outside the script area: the caption drags the main window only while its
// drag flag is set; a caption hit refused that way leaves the buttons alone.
TEST_F(WndProc, CaptionDragsOnlyWithTheDragFlag) {
  MeasureCaptionBand();
  POINT caption{100, (CaptionBand.top + CaptionBand.bottom) / 2};
  ClientToScreen(main, &caption);
  LPARAM at = (LPARAM)MakeLong((WORD)caption.x, (WORD)caption.y);
  WindowTable[MainWindowRecord].dragFlag = 0;
  ButtonOwner[1] = main;
  EXPECT_EQ(SendMessage(main, WM_NCHITTEST, 0, at), HTCLIENT);
  EXPECT_EQ(ButtonOwner[1], main);
  WindowTable[MainWindowRecord].dragFlag = 1;
  EXPECT_EQ(SendMessage(main, WM_NCHITTEST, 0, at), HTCAPTION);
  for (HWND owner : ButtonOwner) EXPECT_EQ(owner, ButtonOwnerOutside);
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

// A move and a press that arrive before the program takes either are hit
// tested as they arrive: the move with the button still up, so a draggable
// popup hears the press once.
TEST_F(WndProc, MoveAndPressQueuedTogetherOnADraggablePopupPressOnce) {
  ASSERT_TRUE(MakePopup(1, 100, 100, 160, 120));
  WindowTable[1].dragFlag = 1;
  WatchLeftPress();
  // Fed directly, and from the timeline at one moment (the hit test's own
  // look at the key state must not feed the press early).
  for (bool scheduled : {false, true}) {
    POINT p = ScreenPointOf(1, 50, 50);
    if (scheduled) {
      DWORD now = timeGetTime();
      HeadlessScheduleMouseMove(now, p.x, p.y);
      HeadlessScheduleButton(now, VK_LBUTTON, TRUE);
    } else {
      InputMouseMoveEvent(p.x, p.y);
      InputButtonEvent(VK_LBUTTON, TRUE);
    }
    std::vector<UINT> got;
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      if (m.message == WM_TIMER) continue;
      if (m.hwnd == RecordWindow(1) && m.message != WM_PAINT) got.push_back(m.message);
      DispatchMessage(&m);
    }
    EXPECT_EQ(SocStackDepth, 1) << scheduled;
    EXPECT_EQ(got, (std::vector<UINT>{WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN})) << scheduled;
    InputButtonEvent(VK_LBUTTON, FALSE);
    Pump();
    SocStackDepth = 0;
    ResetWaitState();
    ButtonOwner[0] = 0;
    HeadlessAdvanceClock(1000);  // no double click
  }
}

// A popup dragged by the pointer ends exactly where the pointer went,
// however the moves and the press fall between the program's looks at the
// queue.
TEST_F(WndProc, DraggedPopupFollowsThePointerExactly) {
  // 1: the program looks after this step.
  struct {
    bool afterPress, afterFirst;
  } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(MakePopup(1, 100, 100, 160, 120));
    WindowTable[1].dragFlag = 1;
    HWND popup = RecordWindow(1);
    RECT before;
    GetWindowRect(popup, &before);
    POINT p = ScreenPointOf(1, 50, 50);
    InputMouseMoveEvent(p.x, p.y);
    Pump();
    InputButtonEvent(VK_LBUTTON, TRUE);
    if (c.afterPress) Pump();
    InputMouseMoveEvent(p.x + 40, p.y + 20);
    if (c.afterFirst) Pump();
    InputMouseMoveEvent(p.x + 80, p.y + 50);
    Pump();
    InputButtonEvent(VK_LBUTTON, FALSE);
    Pump();
    RECT after;
    GetWindowRect(popup, &after);
    EXPECT_EQ(after.left - before.left, 80) << c.afterPress << c.afterFirst;
    EXPECT_EQ(after.top - before.top, 50) << c.afterPress << c.afterFirst;
    SocStackDepth = 0;
    ResetWaitState();
  }
}

// A press in a popup that then moves more than the slop (3 pixels unless a
// script sets it) either way is no click.
TEST_F(WndProc, PopupMovedBetweenPressAndReleaseIsNoClick) {
  ASSERT_TRUE(MakePopup(1, 100, 100, 160, 120));
  WindowTable[1].dragFlag = 0;
  HWND popup = RecordWindow(1);
  struct {
    int dx, dy, slop;
    bool click;
  } cases[] = {{2, 0, 3, true}, {5, 0, 3, false}, {-4, 0, 3, false}, {0, 3, 3, true},
               {0, -4, 3, false}, {5, 5, 10, true}, {0, 11, 10, false}};
  for (const auto& c : cases) {
    ClickMoveSlopX = ClickMoveSlopY = c.slop;
    ResetWaitState();
    PushWaitState(WaitClick);
    POINT p = ScreenPointOf(1, 50, 50);
    InputMouseMoveEvent(p.x, p.y);
    InputButtonEvent(VK_LBUTTON, TRUE);
    Pump();
    ASSERT_EQ(ButtonOwner[0], popup);
    RECT wr;
    GetWindowRect(popup, &wr);
    SetWindowPos(popup, 0, wr.left + c.dx, wr.top + c.dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InputButtonEvent(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(CurrentWaitState, c.click ? WaitRun : WaitClick) << c.dx << "," << c.dy << " slop " << c.slop;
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

// A popup keeps its z-order against the user only when it has a z-order
// key; its system keys go to the main window; a pointer over a popup without
// a band cancels the pending press.
TEST_F(WndProc, PopupOrderSystemKeysAndFrameMoves) {
  ASSERT_TRUE(MakePopup(1, 100, 100, 160, 120));
  HWND popup = RecordWindow(1);
  struct {
    int32_t counter, zKey;
    bool kept;
  } cases[] = {{0, 1, true}, {0, 0, false}, {1, 1, false}};
  for (const auto& c : cases) {
    EngineMoveCounter = c.counter;
    WindowTable[1].zOrder = c.zKey;
    WINDOWPOS wp{popup, 0, 0, 0, 0, 0, 0};
    SendMessage(popup, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
    EXPECT_EQ((wp.flags & SWP_NOZORDER) != 0, c.kept) << c.counter << " " << c.zKey;
  }
  EngineMoveCounter = 0;

  SetFocus(popup);
  EXPECT_EQ(SendMessage(popup, WM_SYSKEYDOWN, VK_MENU, 0), 0);
  EXPECT_EQ(GetFocus(), main);

  ButtonOwner[0] = popup;
  WindowTable[1].dragLeft = 0;  // a band: the frame move is the drag's
  POINT p = ScreenPointOf(1, 5, 5);
  SendMessage(popup, WM_NCMOUSEMOVE, HTCAPTION, (LPARAM)MakeLong((WORD)p.x, (WORD)p.y));
  EXPECT_EQ(ButtonOwner[0], popup);
  WindowTable[1].dragLeft = -1;
  SendMessage(popup, WM_NCMOUSEMOVE, HTCAPTION, (LPARAM)MakeLong((WORD)p.x, (WORD)p.y));
  EXPECT_EQ(ButtonOwner[0], 0u);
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
