// Window records' surfaces: the geometry CreateDIB gives, re-creation,
// refused sizes and depths, and the record fields that scripts may write
// without reaching the real window or surface.
#include "graphics/window_surface.h"

#include <gtest/gtest.h>

#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "platform/windows/box.h"
#include "platform/pixels/surface.h"
#include "platform/windows/window.h"
#include "tests/support/graphics_env.h"

using namespace sb;

namespace {

class WindowSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { main = ResetGraphics(); }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
  HWND main = 0;
};

TEST_F(WindowSurfaceTest, GeometryFollowsWidthAndDepth) {
  struct Case {
    int w, h, bpp, rowPixels, rowBytes;
  } cases[] = {{1, 3, 8, 8, 8}, {1, 3, 24, 8, 24}, {8, 2, 8, 8, 8}, {9, 2, 8, 16, 16}, {17, 1, 24, 24, 72}};
  for (const Case& c : cases) {
    ASSERT_TRUE(MakeRecord(5, 0, 0, 0, c.w, c.h, c.bpp)) << c.w;
    const WindowRecord& rec = WindowTable[5];
    EXPECT_EQ(rec.rowPixels, c.rowPixels) << c.w;
    EXPECT_EQ(rec.rowBytes, c.rowBytes) << c.w;
    EXPECT_EQ(rec.surfaceRows, c.h);
    EXPECT_EQ(rec.byteRows, c.h);
    EXPECT_EQ(rec.bitsPerPixel, c.bpp);
    const WindowSurface* s = RecordSurface(5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rowBytes, c.rowBytes);
    EXPECT_EQ(s->width, c.w);
    EXPECT_EQ(s->height, c.h);
    EXPECT_NE(rec.bitmap, 0u);
    EXPECT_NE(rec.bits, 0u);
  }
}

TEST_F(WindowSurfaceTest, CreationResetsTheTextStateAndDragBand) {
  WindowRecord& rec = WindowTable[7];
  rec.textX = rec.textY = rec.areaX = rec.tabStep = rec.clearMode = rec.clearColour = 9;
  rec.clearSource = rec.clearKey = 4;
  rec.mesChar = 0x8140;
  rec.dragFlag = 0;
  ASSERT_TRUE(MakeRecord(7, 0, 0, 0, 30, 20));
  EXPECT_EQ(rec.textX, 0);
  EXPECT_EQ(rec.textY, 0);
  EXPECT_EQ(rec.areaX, 0);
  EXPECT_EQ(rec.areaWidth, 30);
  EXPECT_EQ(rec.areaHeight, 20);
  EXPECT_EQ(rec.tabStep, 0);
  EXPECT_EQ(rec.clearMode, 0);
  EXPECT_EQ(rec.clearColour, 0);
  EXPECT_EQ(rec.mesChar, 0);
  EXPECT_EQ(rec.clearSource, 4);  // not touched
  EXPECT_EQ(rec.clearKey, 4);
  EXPECT_EQ(rec.dragFlag, 1);
  EXPECT_EQ(rec.dragLeft, -1);
  EXPECT_EQ(rec.dragBottom, -1);
  EXPECT_EQ(WindowTable[0].dragLeft, 0);
}

// A depth no surface can have is a surface that cannot be made: the
// Retry/Cancel box, Retry tries again, Cancel fails. A size no surface can
// have fails at once.
TEST_F(WindowSurfaceTest, OtherDepthsAskRetryOrCancelAndBadSizesFailAtOnce) {
  WindowRecord& rec = WindowTable[9];
  rec.kind = 0;
  rec.width = 10;
  rec.height = 10;
  for (int bpp : {0, 1, 4, 16, 32, -8}) {
    BoxLogClear();
    BoxQueueAnswer(IDRETRY);
    BoxQueueAnswer(IDCANCEL);
    EXPECT_EQ(CreateDIB(main, 9, EngineColourTable, bpp), 0) << bpp;
    ASSERT_EQ(BoxLog().size(), 2u) << bpp;
    for (const BoxLogEntry& e : BoxLog()) {
      EXPECT_EQ(e.text.rfind((const char*)u8"画面が確保できません(CreateDIB)", 0), 0u) << e.text;
      EXPECT_EQ(e.flags, (UINT)(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
    }
    EXPECT_EQ(RecordSurface(9), nullptr) << bpp;
  }
  BoxLogClear();
  rec.width = 0;
  EXPECT_EQ(CreateDIB(main, 9, EngineColourTable, 8), 0);
  rec.width = -5;
  EXPECT_EQ(CreateDIB(main, 9, EngineColourTable, 8), 0);
  rec.width = 100000;
  EXPECT_EQ(CreateDIB(main, 9, EngineColourTable, 24), 0);
  EXPECT_FALSE(RecordInUse(9));
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(WindowSurfaceTest, RecreatingReplacesWindowAndSurface) {
  ASSERT_TRUE(MakeRecord(4, 1, 10, 10, 16, 8));
  HWND first = RecordWindow(4);
  ClsWindow(0, 249, 0, 4, 0, 0, 16, 8, 1);  // a static colour: red
  EXPECT_NE(ScreenPixel(4, 3, 3), 0u);
  ASSERT_TRUE(MakeRecord(4, 1, 10, 10, 16, 8));
  EXPECT_FALSE(IsWindow(first));
  const WindowSurface* s = RecordSurface(4);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 16; x++) ASSERT_EQ(s->bits[y * s->rowBytes + x], 0);
  // A new shown window shows its black surface at once.
  EXPECT_EQ(ScreenPixel(4, 3, 3), 0u);
}

TEST_F(WindowSurfaceTest, ScriptWritesToHandleFieldsSteerNothing) {
  ASSERT_TRUE(MakeRecord(3, 0, 0, 0, 8, 8));
  WindowRecord& rec = WindowTable[3];
  EXPECT_EQ(RecordWindow(3), main);  // an off-screen record draws into the main window
  // A script claims the record is shown and owns some window, with a bogus
  // surface and address.
  rec.kind = 1;
  rec.hwnd = main;
  rec.bitmap = 0;
  rec.bits = 0x12345678;
  rec.rowBytes = 1 << 30;
  EXPECT_TRUE(RecordInUse(3));
  ClsWindow(0, 5, 0, 3, 0, 0, 100, 100, 0);  // clipped to the real 8 x 8 surface
  EXPECT_EQ(RecordSurface(3)->bits[7 * RecordSurface(3)->rowBytes + 7], 5);
  DestroyWindowRecord(3);
  EXPECT_TRUE(IsWindow(main));
  EXPECT_FALSE(RecordInUse(3));
  EXPECT_EQ(rec.bitmap, 0u);
  EXPECT_EQ(rec.hwnd, 0u);

  // Writing a handle into a free record makes nothing of it.
  rec.bitmap = WindowTable[0].bitmap;
  EXPECT_FALSE(RecordInUse(3));
  EXPECT_EQ(ClsWindow(0, 5, 0, 3, 0, 0, 8, 8, 1), 0);
}

TEST_F(WindowSurfaceTest, ClosingRecordZeroKeepsTheMainWindow) {
  DestroyWindowRecord(0);
  EXPECT_TRUE(IsWindow(main));
  EXPECT_FALSE(RecordInUse(0));
  ASSERT_TRUE(CreateDIB(main, 0, EngineColourTable, 8));
  EXPECT_EQ(RecordWindow(0), main);
}

TEST_F(WindowSurfaceTest, SwappingExchangesSurfacesOnly) {
  ASSERT_TRUE(MakeRecord(10, 0, 0, 0, 8, 4, 8));
  ASSERT_TRUE(MakeRecord(11, 0, 0, 0, 16, 2, 24));
  HBITMAP a = RecordSurface(10)->bitmap, b = RecordSurface(11)->bitmap;
  SwapWindowSurfaces(10, 11);
  EXPECT_EQ(RecordSurface(10)->bitmap, b);
  EXPECT_EQ(RecordSurface(11)->bitmap, a);
  EXPECT_EQ(WindowTable[10].bitmap, b);
  EXPECT_EQ(WindowTable[10].width, 8);  // the record keeps its fields
  // Drawing follows the real surface: 24 bits, 16 x 2.
  EXPECT_EQ(RecordSurface(10)->bitsPerPixel, 24);
  ClsWindow(0, 0x0000FF, 1, 10, 0, 0, 100, 100, 0);
  EXPECT_EQ(RecordSurface(10)->bits[15 * 3 + 2 + RecordSurface(10)->rowBytes], 0xFF);
}

}  // namespace
