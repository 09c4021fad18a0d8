// Frame sizes from window styles, and the main window's measured menu bar and
// caption band: a window sized from the frame routines gets exactly the
// script area as its client area.
#include <gtest/gtest.h>

#include "graphics/frame.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"
#include "platform/windows/window.h"

namespace {

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
HMENU SomeMenu(HINSTANCE, int) { return 1; }

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    SetClassMenuLoader(SomeMenu);
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.menuResource = 104;
    wc.lpszClassName = "FrameTestMain";
    ASSERT_NE(RegisterClass(&wc), 0);
    ResetWindowRecords();
    ReadFrameMetrics();
  }
  void TearDown() override {
    if (WindowTable[0].hwnd) DestroyWindow(WindowTable[0].hwnd);
    AttachMainWindow(0);
    WindowTable[0] = WindowRecord{};
    SetClassMenuLoader(nullptr);
  }

  // Creates record 0's window as start-up does, from the frame routines.
  HWND CreateMain(DWORD style) {
    WindowRecord* rec = &WindowTable[0];
    rec->style = (int32_t)style;
    rec->exStyle = 0;
    rec->width = 800;
    rec->height = 600;
    MeasureMenuHeight();  // no window yet: the system's menu height
    int w = rec->width + 2 * GetFrameX(rec);
    int h = rec->height + GetFrameTop(rec) + GetFrameY(rec);
    rec->hwnd = CreateWindowEx(0, "FrameTestMain", "t", style, 0, 0, w, h, 0, 0, 0, nullptr);
    AttachMainWindow(rec->hwnd);
    return rec->hwnd;
  }
};

}  // namespace

TEST_F(FrameTest, RoutinesFollowTheStyleBits) {
  struct Case {
    DWORD style, exStyle;
    int x, y;
  } cases[] = {
      {WS_THICKFRAME, 0, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)},
      {WS_DLGFRAME, 0, GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)},
      {0, WS_EX_DLGMODALFRAME, GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)},
      {WS_BORDER, 0, GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)},
      {WS_POPUP, 0, 0, 0},
  };
  for (const Case& c : cases) {
    WindowRecord rec{};
    rec.style = (int32_t)c.style;
    rec.exStyle = (int32_t)c.exStyle;
    EXPECT_EQ(GetFrameX(&rec), c.x) << std::hex << c.style;
    EXPECT_EQ(GetFrameY(&rec), c.y) << std::hex << c.style;
  }
  MeasureMenuHeight();
  WindowRecord rec{};
  rec.style = (int32_t)(WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(GetFrameTop(&rec), GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) + MenuHeight);
  // Either bit of WS_CAPTION counts as a caption.
  rec.style = (int32_t)WS_BORDER;
  EXPECT_EQ(GetFrameTop(&rec), GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION));
  rec.style = (int32_t)WS_POPUP;
  EXPECT_EQ(GetFrameTop(&rec), 0);
}

TEST_F(FrameTest, MainWindowSizedFromTheFramesHasTheScriptAreaAsClient) {
  for (DWORD style : {0x02CB0000u, 0x00C80000u}) {
    HWND hwnd = CreateMain(style);
    ASSERT_NE(hwnd, 0u);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right - client.left, 800) << std::hex << style;
    EXPECT_EQ(client.bottom - client.top, 600) << std::hex << style;
    int before = MenuHeight;
    MeasureMenuHeight();  // measured from the real window: the same bar
    EXPECT_EQ(MenuHeight, before);
    DestroyWindow(hwnd);
    AttachMainWindow(0);
    WindowTable[0].hwnd = 0;
  }
}

// Scripts may write record 0's handle field; the measurement keeps to the real window.
TEST_F(FrameTest, MenuBarIsMeasuredFromTheRealWindowWhateverTheFieldHolds) {
  ASSERT_NE(CreateMain(0x02CB0000), 0u);
  MeasureMenuHeight();
  int real = MenuHeight;
  HWND other = CreateWindowEx(0, "FrameTestMain", "o", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, nullptr);
  WindowTable[0].hwnd = other;
  MeasureMenuHeight();
  EXPECT_EQ(MenuHeight, real);
  DestroyWindow(other);
}

TEST_F(FrameTest, CaptionBandIsTheCaptionRowsAboveTheMenuBar) {
  ASSERT_NE(CreateMain(0x02CB0000), 0u);
  MeasureCaptionBand();
  EXPECT_EQ(CaptionBand.top, -(GetSystemMetrics(SM_CYCAPTION) + MenuHeight));
  EXPECT_EQ(CaptionBand.bottom, -MenuHeight);
}
