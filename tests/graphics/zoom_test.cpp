// Zoom modes and the scaled blit: modes, factors and blocks per
// percentage, the worked example of a seamless blit at 150%, and drawing
// at whole multiples.
#include "graphics/zoom.h"

#include <gtest/gtest.h>

#include "graphics/display.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "tests/support/graphics_env.h"

using namespace sb;

namespace {

// Scale and zoom modes are globals that outlive a test, so each test sets its own scale and the
// teardown returns both axes to 100. The teardown also fails a test in which a message box came up
// without a scripted answer.
class ZoomTest : public ::testing::Test {
 protected:
  void SetUp() override { main = ResetGraphics(); }
  void TearDown() override {
    SetDisplayScale(100, 100);
    EXPECT_EQ(BoxUnscriptedCount(), 0);
  }
  HWND main = 0;
};

TEST_F(ZoomTest, ModesFactorsAndBlocks) {
  struct Case {
    // The block is the smallest run of source pixels that lands on whole screen pixels: 125% is
    // 5/4, so 4 pixels become 5, while 101% needs all 100. In mode 2 the factor is just the 7
    // passed in below.
    int percent, mode, factor, block;
  } cases[] = {{100, 0, 1, 1}, {200, 1, 2, 1}, {300, 1, 3, 1}, {150, 2, 7, 2},
               {125, 2, 7, 4}, {101, 2, 7, 100}, {110, 2, 7, 10}, {250, 2, 7, 2}};
  for (const Case& c : cases) {
    ZoomAxis a = ComputeZoomAxis(c.percent, 7);
    EXPECT_EQ(a.mode, c.mode) << c.percent;
    EXPECT_EQ(a.factor, c.factor) << c.percent;
    EXPECT_EQ(a.block, c.block) << c.percent;
  }
}

TEST_F(ZoomTest, WorkedExampleAtOneHundredFiftyPercent) {
  ASSERT_TRUE(SetDisplayScale(150, 100));
  EXPECT_EQ(ZoomModeX, 2);
  EXPECT_EQ(ZoomBlockX, 2);
  EXPECT_EQ(ZoomModeY, 0);
  // Left edge 3 falls inside a block of 2, so source and destination both step back to 2, which
  // lands on screen pixel 2 * 3/2 = 3. The width grows from 10 to 14, seven whole blocks, giving
  // 21 screen pixels. The rows grow to 12 although Y is at 100%.
  ScaledBlit b = ScaledBlitRects(3, 0, 10, 10, 3, 0);
  EXPECT_EQ(b.stretch, 1);
  EXPECT_EQ(b.sx, 2);
  EXPECT_EQ(b.sy, 0);
  EXPECT_EQ(b.sw, 14);
  EXPECT_EQ(b.sh, 12);
  EXPECT_EQ(b.x, 3);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.w, 21);
  EXPECT_EQ(b.h, 12);
}

TEST_F(ZoomTest, WholeMultiplesStretch) {
  ASSERT_TRUE(SetDisplayScale(200, 300));
  EXPECT_EQ(ZoomModeX, 1);
  EXPECT_EQ(ZoomModeY, 1);
  // Whole multiples need no block alignment: the source rectangle stays as asked and only the
  // destination is multiplied, by 2 across and 3 down.
  ScaledBlit b = ScaledBlitRects(4, 5, 6, 7, 1, 2);
  EXPECT_EQ(b.stretch, 1);
  EXPECT_EQ(b.x, 8);
  EXPECT_EQ(b.y, 15);
  EXPECT_EQ(b.w, 12);
  EXPECT_EQ(b.h, 21);
  EXPECT_EQ(b.sx, 1);
  EXPECT_EQ(b.sw, 6);

  // Drawn: one source pixel covers 2 x 3 screen pixels.
  SetPaletteEntryFaded(30, 0x00FF00);
  ApplyPalette();
  ClsWindow(0, 30, 0, 0, 1, 1, 1, 1, 0);
  ScaledBitBlt(main, 0, 0, 3, 3, RecordSurface(0)->bitmap, 0, 0, SRCCOPY);
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < 6; x++) {
      bool lit = x >= 2 && x < 4 && y >= 3 && y < 6;
      EXPECT_EQ(ScreenPixel(0, x, y), lit ? 0x00FF00u : 0u) << x << "," << y;
    }
}

TEST_F(ZoomTest, OneHundredPercentIsAPlainCopy) {
  ASSERT_TRUE(SetDisplayScale(100, 100));
  ScaledBlit b = ScaledBlitRects(4, 5, 6, 7, 1, 2);
  EXPECT_EQ(b.stretch, 0);
  EXPECT_EQ(b.x, 4);
  EXPECT_EQ(b.sx, 1);
  EXPECT_EQ(b.w, 6);
}

TEST_F(ZoomTest, RefusedPercentagesLeaveTheModes) {
  ASSERT_TRUE(SetDisplayScale(150, 100));
  // Each call pairs a refused value with a usable 200, so a setter that applied one axis before
  // checking the other would show up here.
  EXPECT_FALSE(SetDisplayScale(99, 200));
  EXPECT_FALSE(SetDisplayScale(200, 0));
  EXPECT_EQ(ZoomModeX, 2);
  EXPECT_EQ(DisplayScaleX, 150);
  EXPECT_EQ(DisplayScaleY, 100);
}

}  // namespace

// Every way a picture reaches the screen draws at the zoom: a rectangle
// update, a palette repaint and a window-to-window blit.
TEST_F(ZoomTest, ScreenUpdatesDrawAtTheZoom) {
  ASSERT_TRUE(SetDisplayScale(200, 200));
  SetPaletteEntryFaded(30, 0x00FF00);
  ApplyPalette();
  ClsWindow(0, 30, 0, 0, 4, 4, 2, 2, 0);
  UpdateWindowRect(0, 4, 4, 2, 2);
  // The scan starts two screen pixels outside the lit square, so a spill past its edges fails too.
  for (int y = 6; y < 14; y++)
    for (int x = 6; x < 14; x++) {
      bool lit = x >= 8 && x < 12 && y >= 8 && y < 12;
      EXPECT_EQ(ScreenPixel(0, x, y), lit ? 0x00FF00u : 0u) << x << "," << y;
    }
  SetPaletteEntryFaded(30, 0x0000FF);
  // No rectangle update follows the colour change: the repaint alone must recolour the square,
  // whose last lit pixel is 11.
  ApplyPalette();
  EXPECT_EQ(ScreenPixel(0, 11, 11), 0x0000FFu);
  EXPECT_EQ(ScreenPixel(0, 12, 12), 0u);
  BlitWindowToWindow(0, 4, 4, 2, 2, 0, 20, 20);
  EXPECT_EQ(ScreenPixel(0, 40, 40), 0x0000FFu);
  EXPECT_EQ(ScreenPixel(0, 43, 43), 0x0000FFu);
  EXPECT_EQ(ScreenPixel(0, 44, 44), 0u);
}
