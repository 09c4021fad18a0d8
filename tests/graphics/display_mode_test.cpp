// Full screen against scripted display answers: the switch, the mode
// already on the screen, the restart question and the fallback depth, the
// refresh-rate choice, refusals, and every way back to the desktop.
#include "graphics/display_mode.h"

#include <gtest/gtest.h>

#include "graphics/frame.h"
#include "core/base/script_vars.h"
#include "app/shutdown.h"
#include "app/timer_pass.h"
#include "core/base/wait_state.h"
#include "app/wndproc.h"
#include "graphics/display.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "graphics/palette.h"
#include "platform/toolkit/menu.h"
#include "platform/windows/box.h"
#include "platform/host/headless.h"
#include "platform/kernel/system.h"
#include "tests/support/script_env.h"
#include "tests/support/window_env.h"

using namespace sb;

namespace {

class DisplayMode : public ::testing::Test {
 protected:
  HWND main = 0;
  void SetUp() override {
    main = ResetWindowedEngine();
    RefreshRateOption = 0;
    RefreshRateRemember = 0;
  }
  void TearDown() override {
    RestoreDisplayAtExit(main);
    FullScreenFlag = 0;
  }
  SIZE Client() {
    RECT r;
    GetClientRect(main, &r);
    return SIZE{r.right, r.bottom};
  }
  size_t Switches() { return HeadlessModeSwitches().size(); }
  // The main window covers the w x h screen with its frame above it.
  void ExpectCovers(int w, int h) {
    const WindowRecord& rec = WindowTable[MainWindowRecord];
    RECT wr;
    GetWindowRect(main, &wr);
    EXPECT_EQ(wr.left, -GetFrameX(&rec));
    EXPECT_EQ(wr.top, -GetFrameTop(&rec));  // menu mode 0 keeps no empty bar on the screen
    EXPECT_EQ(Client().cx, w);
    EXPECT_EQ(Client().cy, h);
    EXPECT_EQ(rec.width, w);
    EXPECT_EQ(rec.height, h);
    EXPECT_EQ(FullScreenFlag, 1);
  }
  void ExpectWindowed() {
    EXPECT_EQ(FullScreenFlag, 0);
    EXPECT_EQ(Client().cx, 800);
    EXPECT_EQ(Client().cy, 600);
    EXPECT_EQ(WindowTable[MainWindowRecord].width, 800);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  }
};

TEST_F(DisplayMode, TheModeOnTheScreenSwitchesNothing) {
  EXPECT_EQ(ChangeDisplayMode(main, 1024, 768, 32, 0, 0, -1), DisplaySwitched);
  EXPECT_EQ(Switches(), 0u);
  ExpectCovers(1024, 768);
  // The way back only places the window again.
  EXPECT_EQ(restore_display_setting(main, 0), 1);
  EXPECT_EQ(Switches(), 0u);
  ExpectWindowed();
  RECT wr;
  GetWindowRect(main, &wr);
  EXPECT_EQ(wr.left, (GetSystemMetrics(SM_CXFULLSCREEN) - (wr.right - wr.left)) / 2);
  EXPECT_EQ(restore_display_setting(main, 0), 0);  // nothing in force
}

// A 640 x 480 game switched to its own size: the window's client area is
// the whole screen.
TEST_F(DisplayMode, SwitchAndBack) {
  main = ResetWindowedEngine(640, 480);
  EXPECT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplaySwitched);
  ASSERT_EQ(Switches(), 1u);
  EXPECT_EQ(HeadlessModeSwitches()[0].width, 640u);
  EXPECT_EQ(HeadlessModeSwitches()[0].bitsPerPixel, 8u);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetDisplayCaps(BITSPIXEL), 8);
  ExpectCovers(640, 480);
  EXPECT_EQ(DesktopMode.dmPelsWidth, 1024u);
  EXPECT_EQ(DesktopMode.dmFields & DM_DISPLAYFREQUENCY, DM_DISPLAYFREQUENCY);  // the NT family
  EXPECT_EQ(DisplayScaleX, 100);
  EXPECT_EQ(restore_display_setting(main, 0), 1);
  ASSERT_EQ(Switches(), 2u);
  EXPECT_EQ(HeadlessModeSwitches()[1].width, 1024u);
  EXPECT_EQ(FullScreenFlag, 0);
  EXPECT_EQ(Client().cx, 640);
  EXPECT_EQ(Client().cy, 480);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

// A game larger than the mode keeps its script area; its window is larger
// than the screen but stays at a steady zoom.
TEST_F(DisplayMode, LargerGameInASmallerMode) {
  EXPECT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplaySwitched);
  EXPECT_EQ(FullScreenFlag, 1);
  EXPECT_LT(DisplayScaleX, 200);
  EXPECT_EQ(restore_display_setting(main, 0), 1);
  ExpectWindowed();
  EXPECT_EQ(DisplayScaleX, 100);
}

TEST_F(DisplayMode, RestartAndFallback) {
  struct {
    int restartMode;
    int answer;            // the box's answer when one is asked
    LONG secondAnswer;     // what the store or the fallback switch answers
    int result;
    int fullScreen;
    uint32_t switchedDepth;  // 0: no switch
  } cases[] = {
      {1, IDYES, DISP_CHANGE_RESTART, DisplayRestartStored, 0, 0},
      {1, IDYES, DISP_CHANGE_FAILED, DisplayNotSwitched, 0, 0},
      {2, 0, DISP_CHANGE_SUCCESSFUL, DisplayRestartStored, 0, 0},
      {1, IDNO, DISP_CHANGE_SUCCESSFUL, DisplayFallbackDepth, 1, 32},
      {0, 0, DISP_CHANGE_SUCCESSFUL, DisplayFallbackDepth, 1, 32},
      {0, 0, DISP_CHANGE_FAILED, DisplayNotSwitched, 0, 0},
      {5, 0, DISP_CHANGE_SUCCESSFUL, DisplaySwitched, 1, 0},
  };
  for (const auto& c : cases) {
    main = ResetWindowedEngine();
    HeadlessQueueDisplayAnswer(DISP_CHANGE_RESTART);
    HeadlessQueueDisplayAnswer(c.secondAnswer);
    if (c.answer) BoxQueueAnswer(c.answer);
    EXPECT_EQ(ChangeDisplayMode(main, 640, 480, 8, c.restartMode, 0, -1), c.result) << c.restartMode;
    EXPECT_EQ(FullScreenFlag, c.fullScreen) << c.restartMode;
    EXPECT_EQ(Switches(), c.switchedDepth ? 1u : 0u) << c.restartMode;
    if (c.switchedDepth) EXPECT_EQ(HeadlessModeSwitches()[0].bitsPerPixel, c.switchedDepth);
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    if (c.restartMode == 1) {
      ASSERT_FALSE(BoxLog().empty());
      EXPECT_EQ(BoxLog()[0].text, BoxText(u8"window を再スタートしてよいでしょうか"));
    }
    if (c.restartMode == 5) EXPECT_EQ(restore_display_setting(main, 0), 1);  // nothing to switch back
    EXPECT_EQ(HeadlessDisplayAnswersLeft(), c.restartMode == 5 ? 1 : 0);
    RestoreDisplayAtExit(main);
    FullScreenFlag = 0;
  }
}

// A test that passes followed by a switch that fails gives up windowed.
TEST_F(DisplayMode, SwitchFailingAfterItsTest) {
  HeadlessQueueDisplayAnswer(DISP_CHANGE_SUCCESSFUL);
  HeadlessQueueDisplayAnswer(DISP_CHANGE_FAILED);
  EXPECT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplayNotSwitched);
  EXPECT_EQ(Switches(), 0u);
  EXPECT_TRUE(BoxLog().empty());
  ExpectWindowed();
}

// The menu-bar argument: 0 keeps the bar on the screen, any other value
// puts it just above.
TEST_F(DisplayMode, MenuBarAboveTheScreen) {
  for (int menuMode : {1, 2}) {
    main = ResetWindowedEngine(640, 480);
    ASSERT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, menuMode, -1), DisplaySwitched);
    const WindowRecord& rec = WindowTable[MainWindowRecord];
    RECT wr;
    GetWindowRect(main, &wr);
    EXPECT_EQ(wr.top, -GetFrameTop(&rec)) << menuMode;
    EXPECT_EQ(wr.left, -GetFrameX(&rec));
    EXPECT_EQ(FullScreenMenuMode, menuMode);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    EXPECT_EQ(origin.y, 0);
    RestoreDisplayAtExit(main);
    FullScreenFlag = 0;
  }
}

// Menu mode 0 keeps a bar with items on the screen's top rows, the
// picture below it; an empty bar goes above the screen like the other
// modes', so the picture starts at the screen's top-left and none of its
// rows is pushed off the bottom.
TEST_F(DisplayMode, MenuModeZeroKeepsOnlyABarWithItems) {
  for (bool items : {false, true}) {
    main = ResetWindowedEngine(640, 480);
    if (items) {
      ASSERT_TRUE(AppendMenuA(GetMenu(main), MF_STRING, 201, "&Go"));
      DrawMenuBar(main);
    }
    ASSERT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplaySwitched);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    EXPECT_EQ(origin.x, 0) << items;
    EXPECT_EQ(origin.y, items ? MenuHeight : 0) << items;
    RestoreDisplayAtExit(main);
    FullScreenFlag = 0;
  }
}

// A switch while another is in force goes back to the desktop first.
TEST_F(DisplayMode, SecondSwitchRestoresFirst) {
  main = ResetWindowedEngine(640, 480);
  ASSERT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplaySwitched);
  ASSERT_EQ(ChangeDisplayMode(main, 800, 600, 16, 0, 0, -1), DisplaySwitched);
  ASSERT_EQ(Switches(), 3u);
  EXPECT_EQ(HeadlessModeSwitches()[1].width, 1024u);
  EXPECT_EQ(HeadlessModeSwitches()[2].width, 800u);
  EXPECT_EQ(HeadlessModeSwitches()[2].bitsPerPixel, 16u);
  EXPECT_EQ(DesktopMode.dmPelsWidth, 1024u);  // the desktop, not the first mode
  EXPECT_EQ(restore_display_setting(main, 0), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(Client().cx, 640);
  EXPECT_EQ(Client().cy, 480);
}

TEST_F(DisplayMode, RefusedModeShowsTheStatus) {
  HeadlessQueueDisplayAnswer(DISP_CHANGE_BADMODE);
  EXPECT_EQ(ChangeDisplayMode(main, 1280, 720, 16, 0, 0, -1), DisplayNotSwitched);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_NE(BoxLog()[0].text.find("1280 x 720 : 16 bit : status -2)"), std::string::npos) << BoxLog()[0].text;
  ExpectWindowed();
}

TEST_F(DisplayMode, RefreshRates) {
  const DisplayModeInfo modes[] = {{640, 480, 8, 60}, {640, 480, 8, 75}, {640, 480, 8, 1},
                                   {640, 480, 16, 85}, {800, 600, 8, 70}, {800, 600, 32, 1}};
  HeadlessSetDisplayModes(modes, 6);
  RefreshRateOption = 1;
  const uint32_t var = 500;
  struct {
    int32_t remembered;
    int boxAnswer;  // 0: no box expected
    int result;
    uint32_t frequency;  // of the switch (0: none)
  } cases[] = {
      {75, 0, DisplaySwitched, 75},                 // a listed rate is used silently
      {85, 0, DisplayNotSwitched, 0},               // not listed: the dialog, which cancels for now
      {0, 0, DisplayNotSwitched, 0},
  };
  for (const auto& c : cases) {
    main = ResetWindowedEngine();
    HeadlessSetDisplayModes(modes, 6);
    RefreshRateOption = 1;
    SetVar(var, c.remembered);
    InputReleaseBits = 3;
    EXPECT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, (int32_t)var), c.result) << c.remembered;
    // The dialog ends as every dialog does: in the release wait.
    bool dialog = c.result == DisplayNotSwitched;
    EXPECT_EQ(CurrentWaitState, dialog ? WaitRelease : WaitRun) << c.remembered;
    EXPECT_EQ(InputReleaseBits, dialog ? 0u : 3u);
    EXPECT_EQ(RefreshRateCount, 2);  // rates above 1 of exactly that mode
    EXPECT_EQ(Switches(), c.frequency ? 1u : 0u);
    if (c.frequency) EXPECT_EQ(HeadlessModeSwitches()[0].frequency, c.frequency);
    RestoreDisplayAtExit(main);
    FullScreenFlag = 0;
  }
  // No rate for the mode: the box; OK goes on without one, Cancel gives up.
  for (int answer : {IDOK, IDCANCEL}) {
    main = ResetWindowedEngine();
    HeadlessSetDisplayModes(modes, 6);
    RefreshRateOption = 1;
    BoxQueueAnswer(answer);
    EXPECT_EQ(ChangeDisplayMode(main, 800, 600, 32, 0, 0, -1), answer == IDOK ? DisplaySwitched : DisplayNotSwitched);
    ASSERT_EQ(BoxLog().size(), 1u);
    EXPECT_EQ(BoxLog()[0].text, BoxText(u8"画面の周波数の収得が出来ませんでした\n標準の周波数を使用します (INIT.SO4)"));
    RestoreDisplayAtExit(main);
    FullScreenFlag = 0;
  }
  // Off, or on the 9x family: no rate is ever chosen.
  main = ResetWindowedEngine();
  HeadlessSetDisplayModes(modes, 6);
  RefreshRateOption = 1;
  HeadlessSetVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222);
  EXPECT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplaySwitched);
  EXPECT_TRUE(BoxLog().empty());
  ASSERT_EQ(Switches(), 1u);
  EXPECT_EQ(HeadlessModeSwitches()[0].frequency, 60u);  // the mode in force keeps its rate
  // The 9x family keeps no rate of the desktop either.
  EXPECT_EQ(DesktopMode.dmFields, DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL);
}

TEST_F(DisplayMode, DeactivationAndDisplayChangesLeaveFullScreen) {
  ASSERT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplaySwitched);
  HeadlessSetAppActive(FALSE);
  ExpectWindowed();
  HeadlessSetAppActive(TRUE);
  ASSERT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplaySwitched);
  SendMessage(main, WM_DISPLAYCHANGE, 8, (LPARAM)MakeLong(640, 480));
  ExpectWindowed();
}

// A system that refuses to place the main window: Retry places it, Cancel
// gives up with -1 (the command then ends the program).
TEST_F(DisplayMode, RefusedPlacementAsksRetry) {
  const std::string text = BoxText(u8"画面のサイズの変更ができません(SetWindowPos/ChangeDisplaySettingsSub) (INIT.SO4)");
  main = ResetWindowedEngine(640, 480);
  // The window is placed at the zoom first, then over the screen.
  HeadlessRefuseWindowMoves(1, 1);
  BoxQueueAnswer(IDRETRY);
  EXPECT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplaySwitched);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].text, text);
  EXPECT_EQ(BoxLog()[0].flags, (UINT)(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
  ExpectCovers(640, 480);
  EXPECT_EQ(restore_display_setting(main, 0), 1);

  BoxLogClear();
  HeadlessRefuseWindowMoves(1, 1);
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplayWindowLost);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].text, text);
  // The program ends on this result; the exit still switches the mode back.
  EXPECT_EQ(FullScreenFlag, 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(RestoreDisplayAtExit(main), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(BoxUnscriptedCount(), 0);
}

// A way back that cannot place the window again, on deactivation or on a
// display change, reports it and ends the program; nothing of the engine
// runs after that, whatever messages still arrive.
TEST_F(DisplayMode, FailedWayBackEndsTheProgram) {
  const std::string failed = BoxText(u8"window の作り替えに失敗しました(restore_display_setting) (INIT.SO4)");
  for (int viaDisplayChange : {0, 1}) {
    main = ResetWindowedEngine(640, 480);
    ClearEngineStopped();
    ASSERT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplaySwitched);
    // The way back places the window at the zoom, then centred.
    HeadlessRefuseWindowMoves(1, 1);
    BoxQueueAnswer(IDCANCEL);  // the placement's retry box
    BoxQueueAnswer(IDOK);
    if (viaDisplayChange)
      SendMessage(main, WM_DISPLAYCHANGE, 8, (LPARAM)MakeLong(640, 480));
    else
      HeadlessSetAppActive(FALSE);
    ASSERT_EQ(BoxLog().size(), 2u) << viaDisplayChange;
    EXPECT_EQ(BoxLog()[1].text, failed);
    EXPECT_EQ(BoxLog()[1].flags, (UINT)MB_ICONEXCLAMATION);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(EngineStopped(), 1);
    EXPECT_EQ(FullScreenFlag, 0);
    MSG m;
    bool quit = false;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) quit = quit || m.message == WM_QUIT;
    EXPECT_TRUE(quit) << viaDisplayChange;
    // Coming back to the application, timer messages: nothing more happens.
    HeadlessSetAppActive(TRUE);
    HeadlessSetAppActive(FALSE);
    Pump();
    EXPECT_EQ(BoxLog().size(), 2u);
    EXPECT_EQ(BoxUnscriptedCount(), 0);
  }
  ClearEngineStopped();
}

TEST_F(DisplayMode, RestoreAtExit) {
  EXPECT_EQ(RestoreDisplayAtExit(main), 0);  // nothing in force
  ASSERT_EQ(ChangeDisplayMode(main, 640, 480, 16, 0, 0, -1), DisplaySwitched);
  EXPECT_EQ(RestoreDisplayAtExit(main), 1);
  EXPECT_EQ(FullScreenFlag, 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  ASSERT_EQ(ChangeDisplayMode(main, 1024, 768, 32, 0, 0, -1), DisplaySwitched);
  size_t before = Switches();
  EXPECT_EQ(RestoreDisplayAtExit(main), 1);
  EXPECT_EQ(Switches(), before);
}

// A surface made for record 0 while full screen is in force stays record 0's
// after the way back.
TEST_F(DisplayMode, RestoreKeepsTheCurrentSurface) {
  ASSERT_EQ(ChangeDisplayMode(main, 640, 480, 8, 0, 0, -1), DisplaySwitched);
  ASSERT_TRUE(CreateDIB(main, MainWindowRecord, EngineColourTable, 24));
  uint32_t bitmap = WindowTable[MainWindowRecord].bitmap;
  ASSERT_EQ(restore_display_setting(main, 0), 1);
  EXPECT_EQ(WindowTable[MainWindowRecord].bitmap, bitmap);
  EXPECT_EQ(WindowTable[MainWindowRecord].bitsPerPixel, 24);
  EXPECT_EQ(WindowTable[MainWindowRecord].width, 800);
}

}  // namespace
