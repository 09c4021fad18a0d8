// Placing and stacking the windows of shown records: client positions
// relative to the main window, the screen limits, z-order by key and record
// number, clamping, and resizing for the zoom.
#include "graphics/window_place.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/base/error.h"
#include "graphics/display.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "graphics/zoom.h"
#include "platform/windows/box.h"
#include "platform/windows/window.h"
#include "tests/support/graphics_env.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

// Checks where the windows of shown records stand, how they stack and how they follow the display
// scale. Positions are client origins relative to the main window's client area, so the tests
// measure both origins and compare the difference, which leaves frames and captions out. Stacking
// is read back from the window system's own order instead of the record keys. Several tests move
// windows by hand and then expect the engine's sort or resize to put them right. Any message box
// without a queued answer fails the test in TearDown.
class WindowPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override { main = ResetGraphics(); }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }

  static POINT ClientOrigin(HWND hwnd) {
    POINT p = {0, 0};
    ClientToScreen(hwnd, &p);
    return p;
  }
  // Record numbers of the given windows, top first.
  static std::vector<int> StackOf(std::initializer_list<int> records) {
    // Walks all top-level windows from the top down and keeps those asked for. Pass shown records
    // only: an off-screen record answers with the main window and would be listed at that window's
    // height.
    std::vector<int> order;
    for (HWND h = GetWindow(RecordWindow(0), GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT))
      for (int n : records)
        if (RecordWindow(n) == h) order.push_back(n);
    return order;
  }
  HWND main = 0;
};

TEST_F(WindowPlaceTest, ClientPositionIsRelativeToTheMainClientArea) {
  // The frames differ in thickness, yet the client area must land at (37, 21) and measure 60 x 40
  // each time, so the outer rectangle has to be worked out from the style.
  const DWORD styles[] = {0, WS_CAPTION, WS_THICKFRAME, WS_THICKFRAME | WS_CAPTION};
  for (DWORD style : styles) {
    ASSERT_TRUE(MakeRecord(5, 1, 37, 21, 60, 40, 8, style));
    POINT own = ClientOrigin(RecordWindow(5)), m = ClientOrigin(main);
    EXPECT_EQ(own.x - m.x, 37) << style;
    EXPECT_EQ(own.y - m.y, 21) << style;
    RECT client;
    GetClientRect(RecordWindow(5), &client);
    EXPECT_EQ(client.right, 60);
    EXPECT_EQ(client.bottom, 40);
    // The window's extra bytes at offset 0 hold its record number, which leads from a handle back
    // to the record.
    EXPECT_EQ(GetWindowLong(RecordWindow(5), 0), 5);
    char text[64];
    GetClassName(RecordWindow(5), text, sizeof text);
    EXPECT_STRCASEEQ(text, "TARVI_SubWin");  // class names compare without case
    GetWindowText(RecordWindow(5), text, sizeof text);
    EXPECT_STREQ(text, EngineCaption());
  }
}

TEST_F(WindowPlaceTest, OffScreenRecordsRememberTheirPlace) {
  ASSERT_TRUE(MakeRecord(6, 0, 123, 45, 10, 10, 8, 0, 0, 7));
  const WindowRecord& rec = WindowTable[6];
  EXPECT_EQ(rec.savedX, 123);
  EXPECT_EQ(rec.savedY, 45);
  EXPECT_EQ(rec.zOrder, 7);
  // Without a window of its own the record carries the main window's handle, so hwnd alone does
  // not tell who owns it.
  EXPECT_EQ(rec.hwnd, main);
  EXPECT_FALSE(RecordOwnsWindow(6));
}

TEST_F(WindowPlaceTest, WindowsStayOnTheUsableScreen) {
  int cx = GetSystemMetrics(SM_CXFULLSCREEN), cy = GetSystemMetrics(SM_CYFULLSCREEN);
  ASSERT_TRUE(MakeRecord(8, 1, 5000, 5000, 100, 80));
  RECT r;
  GetWindowRect(RecordWindow(8), &r);
  EXPECT_EQ(r.left, cx - 8);
  EXPECT_EQ(r.top, cy - 8);

  // Full screen: at least a quarter stays on the screen.
  FullScreenFlag = 1;
  ASSERT_TRUE(MakeRecord(8, 1, 5000, -5000, 100, 80));
  GetWindowRect(RecordWindow(8), &r);
  // For a 100 x 80 window the limits are cx - 33 on the right and -68 at the top, where three
  // quarters of the height, 60, may lie above the screen.
  EXPECT_EQ(r.left, cx - 100 / 4 - 8);
  EXPECT_EQ(r.top, -(3 * 80 / 4) - 8);
  FullScreenFlag = 0;
}

TEST_F(WindowPlaceTest, ClampKeepsAQuarterOnTheScreen) {
  // This record has no window: the clamp needs only the zoomed outer size, a quarter of which is
  // 25 x 20.
  WindowRecord& rec = WindowTable[20];
  rec.zoomOuterWidth = 100;
  rec.zoomOuterHeight = 80;
  // For 1024 x 738 the range is -83 to 991 across and -68 to 710 down. In the last case the upper
  // bound, -300 - 25 - 8 = -333, falls below the lower one, so the lower bound has to be applied
  // last.
  struct Case {
    POINT in;
    int w, h;
    POINT out;
  } cases[] = {
      {{10, 20}, 1024, 738, {10, 20}},
      {{2000, 2000}, 1024, 738, {1024 - 25 - 8, 738 - 20 - 8}},
      {{-1000, -1000}, 1024, 738, {-75 - 8, -60 - 8}},
      {{500, 500}, -300, -300, {-75 - 8, -60 - 8}},  // bounds crossed: the lower one wins
  };
  for (const Case& c : cases) {
    POINT p = c.in;
    ClampWindowPos(&p, 20, c.w, c.h);
    EXPECT_EQ(p.x, c.out.x);
    EXPECT_EQ(p.y, c.out.y);
  }
}

TEST_F(WindowPlaceTest, StackingByKeyThenRecordNumber) {
  ASSERT_TRUE(MakeRecord(3, 1, 0, 0, 10, 10, 8, 0, 0, 5));
  ASSERT_TRUE(MakeRecord(7, 1, 0, 0, 10, 10, 8, 0, 0, 5));
  ASSERT_TRUE(MakeRecord(2, 1, 0, 0, 10, 10, 8, 0, 0, 9));
  ASSERT_TRUE(MakeRecord(9, 1, 0, 0, 10, 10, 8, 0, 0, 1));
  ASSERT_TRUE(MakeRecord(4, 0, 0, 0, 10, 10, 8, 0, 0, 100));  // off-screen: not stacked
  // The higher key is on top, and of the two records with key 5 the higher number, 7, lies above
  // 3. No sort was called here, so making a record already leaves the stack in order.
  EXPECT_EQ(StackOf({2, 3, 7, 9}), (std::vector<int>{2, 7, 3, 9}));
  // Raising a window by hand is undone by the next sort.
  SetWindowPos(RecordWindow(9), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SortWindowZOrder();
  EXPECT_EQ(StackOf({2, 3, 7, 9}), (std::vector<int>{2, 7, 3, 9}));
  // Sorting moves windows itself, and this counter must be back at 0 when it is done.
  EXPECT_EQ(EngineMoveCounter, 0);
  // A new key takes effect at the next sort.
  WindowTable[9].zOrder = 50;
  SortWindowZOrder();
  EXPECT_EQ(StackOf({2, 3, 7, 9}), (std::vector<int>{9, 2, 7, 3}));
}

TEST_F(WindowPlaceTest, ZoomResizesEveryShownWindow) {
  ASSERT_TRUE(MakeRecord(5, 1, 50, 60, 100, 40, 8, WS_CAPTION));
  // Scales are percentages, one for each axis: the main client area becomes 800 * 150 / 100 = 1200
  // by 600 * 200 / 100 = 1200.
  ASSERT_TRUE(SetWindowPar(main, 150, 200));
  RECT client;
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, 1200);
  EXPECT_EQ(client.bottom, 1200);
  GetClientRect(RecordWindow(5), &client);
  // The client area is what scales, 100 x 40 to 150 x 80, even though this window has a caption.
  EXPECT_EQ(client.right, 150);
  EXPECT_EQ(client.bottom, 80);
  EXPECT_EQ(WindowTable[5].zoomClientWidth, 150);
  EXPECT_EQ(WindowTable[0].zoomClientHeight, 1200);
  ASSERT_TRUE(SetWindowPar(main, 100, 100));
  GetClientRect(RecordWindow(5), &client);
  EXPECT_EQ(client.right, 100);
}

TEST_F(WindowPlaceTest, RefusedZoomMovesNothingAndStoresNeither) {
  ASSERT_TRUE(MakeRecord(5, 1, 50, 60, 100, 40));
  RECT before, after;
  GetWindowRect(RecordWindow(5), &before);
  EXPECT_EQ(SetDisplayScale(99, 100), 0);
  // The width scale is valid here and only the height is refused. Both must be checked before
  // either is stored, or DisplayScaleX would be left at 150.
  EXPECT_EQ(SetDisplayScale(150, 99), 0);
  EXPECT_EQ(SetDisplayScale(100, MaxDisplayScale + 1), 0);
  EXPECT_EQ(DisplayScaleX, 100);
  EXPECT_EQ(DisplayScaleY, 100);
  GetWindowRect(RecordWindow(5), &after);
  EXPECT_EQ(before.right, after.right);
  EXPECT_EQ(before.left, after.left);
}

TEST_F(WindowPlaceTest, ZoomRefusedByTheScriptAsksAndQuitsOnCancel) {
  // Retry runs the same refused scale again and brings up a second box; Cancel then ends the loop
  // with 0. Hence two log entries.
  BoxQueueAnswer(IDRETRY);
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(SetWindowPar(main, 50, 50), 0);
  ASSERT_EQ(BoxLog().size(), 2u);
  EXPECT_EQ(BoxLog()[0].text, BoxText(u8"SetWindowParに失敗しました (INIT.SO4)"));
}

TEST_F(WindowPlaceTest, OffsetsSurviveAModeChange) {
  ASSERT_TRUE(MakeRecord(5, 1, 50, 60, 100, 40, 8, WS_CAPTION));
  POINT before = ClientOrigin(RecordWindow(5)), m = ClientOrigin(main);
  // Has to come before the windows are moved, since ResizeWin1 places them by the offsets stored
  // here.
  SaveWindowOffsets(main);
  // The two windows are moved to unrelated places, so the old distance can only come back from the
  // saved offsets.
  MoveWindow(main, 0, 0, WindowTable[0].outerWidth, WindowTable[0].outerHeight, 1);
  MoveWindow(RecordWindow(5), 700, 500, WindowTable[5].outerWidth, WindowTable[5].outerHeight, 1);
  ASSERT_TRUE(ResizeWin1(main));
  POINT after = ClientOrigin(RecordWindow(5)), m2 = ClientOrigin(main);
  EXPECT_EQ(after.x - m2.x, before.x - m.x);
  EXPECT_EQ(after.y - m2.y, before.y - m.y);
}

TEST_F(WindowPlaceTest, SizesScriptsWroteDoNotOverflow) {
  ASSERT_TRUE(MakeRecord(5, 1, 50, 60, 100, 40, 8, WS_CAPTION));
  WindowRecord& rec = WindowTable[5];
  // Opposite extremes make outer minus client as large as it can be, 4294967295 for the width,
  // which no 32-bit integer holds.
  rec.outerWidth = INT32_MAX;
  rec.width = INT32_MIN;
  rec.outerHeight = INT32_MIN;
  rec.height = INT32_MAX;
  UpdateZoomedWindowSize(5);
  SaveWindowOffsets(main);
  ResizeWin1(main);
  // Scaling by 100 pushes large sizes past 32 bits again, this time by multiplication.
  ASSERT_TRUE(SetWindowPar(main, 10000, 10000));
  ASSERT_TRUE(SetWindowPar(main, 100, 100));
  rec.zoomOuterWidth = INT32_MIN;
  POINT p = {INT32_MAX, INT32_MIN};
  ClampWindowPos(&p, 5, INT32_MAX, INT32_MIN);
  // No resulting size is checked; what counts is that the calls return and the window still
  // exists.
  EXPECT_TRUE(IsWindow(RecordWindow(5)));
}

TEST_F(WindowPlaceTest, UnmaximizeKeepsTheMaximisedTopLeft) {
  ShowWindow(main, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(main));
  RECT maxRect;
  GetWindowRect(main, &maxRect);
  UnmaximizeWindow(main);
  EXPECT_FALSE(IsZoomed(main));
  RECT r;
  GetWindowRect(main, &r);
  // A plain restore would return to the position from before maximising; here the maximised corner
  // must stay. The size is left unchecked.
  EXPECT_EQ(r.left, maxRect.left);
  EXPECT_EQ(r.top, maxRect.top);
}

}  // namespace
