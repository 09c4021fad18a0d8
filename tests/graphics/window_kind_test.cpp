// Switching records between shown and off-screen: place, size, depth,
// pixels, text state, drag band and z-order key survive the round trip.
#include "graphics/window_kind.h"

#include <gtest/gtest.h>

#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "platform/windows/window.h"
#include "tests/support/graphics_env.h"

using namespace sb;

namespace {

// Exercises change_window, which turns a shown record into an off-screen one and back. The window
// is given up on the way out and made anew on the way back, so its place has to wait in savedX and
// savedY, while the other state must outlive the re-creation. A scratch record has to be free
// again after each switch. An unexpected message box fails the test in TearDown.
class WindowKindTest : public ::testing::Test {
 protected:
  void SetUp() override { main = ResetGraphics(); }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
  // Subtracting the main window's client origin makes the result comparable with savedX and
  // savedY, wherever the main window stands and whatever frame either window has.
  static POINT ClientOf(int n) {
    POINT p = {0, 0}, m = {0, 0};
    ClientToScreen(RecordWindow(n), &p);
    ClientToScreen(RecordWindow(0), &m);
    return {p.x - m.x, p.y - m.y};
  }
  HWND main = 0;
};

TEST_F(WindowKindTest, RoundTripKeepsEverything) {
  ASSERT_TRUE(MakeRecord(6, 1, 30, 40, 20, 10, 24, WS_CAPTION, 0, 3));
  // Fills columns 2 to 6 and rows 3 to 6, the area the pixel loop tests for at the end. The colour
  // has red in its low byte, so 0x123456 is blue 0x12, green 0x34, red 0x56.
  ClsWindow(0, 0x123456, 1, 6, 2, 3, 5, 4, 0);
  WindowRecord& rec = WindowTable[6];
  rec.textX = 11;
  rec.areaY = 2;
  rec.wrapReserve = 4;
  rec.clearMode = 1;
  rec.clearColour = 99;
  rec.clearKey = 8;
  rec.dragLeft = 3;
  rec.dragBottom = 6;
  rec.dragFlag = 0;
  rec.mesChar = 0x82A0;
  // The user moved it.
  RECT r;
  GetWindowRect(RecordWindow(6), &r);
  MoveWindow(RecordWindow(6), r.left + 15, r.top + 25, r.right - r.left, r.bottom - r.top, 1);

  ASSERT_EQ(change_window(6, main, 0), 1);
  EXPECT_EQ(rec.kind, 0);
  EXPECT_FALSE(RecordOwnsWindow(6));
  // Taken from where the window stands now, not where it was created: 30 + 15 = 45 and 40 + 25 =
  // 65.
  EXPECT_EQ(rec.savedX, 45);
  EXPECT_EQ(rec.savedY, 65);
  EXPECT_FALSE(RecordInUse(ScratchWindowRecord));

  ASSERT_EQ(change_window(6, main, 1), 1);
  EXPECT_EQ(rec.kind, 1);
  EXPECT_TRUE(RecordOwnsWindow(6));
  POINT at = ClientOf(6);
  EXPECT_EQ(at.x, 45);
  EXPECT_EQ(at.y, 65);
  EXPECT_EQ(rec.width, 20);
  EXPECT_EQ(rec.height, 10);
  EXPECT_EQ(rec.bitsPerPixel, 24);
  EXPECT_EQ(rec.zOrder, 3);
  // The window style gains WS_POPUP beside the style asked for.
  EXPECT_EQ((DWORD)rec.style, WS_CAPTION | WS_POPUP);
  EXPECT_EQ(rec.textX, 11);
  EXPECT_EQ(rec.areaY, 2);
  EXPECT_EQ(rec.wrapReserve, 4);
  EXPECT_EQ(rec.clearMode, 1);
  EXPECT_EQ(rec.clearKey, 8);
  EXPECT_EQ(rec.dragLeft, 3);
  EXPECT_EQ(rec.dragBottom, 6);
  EXPECT_EQ(rec.mesChar, 0x82A0);
  // These two are made anew.
  EXPECT_EQ(rec.clearColour, 0);
  EXPECT_EQ(rec.dragFlag, 1);
  const WindowSurface* s = RecordSurface(6);
  ASSERT_EQ(s->bitsPerPixel, 24);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 20; x++) {
      bool in = x >= 2 && x < 7 && y >= 3 && y < 7;
      // Rows are padded to a multiple of 8 pixels, so 20 pixels take 24 * 3 = 72 bytes; stepping
      // by width would drift.
      const BYTE* p = s->bits + y * s->rowBytes + 3 * x;
      ASSERT_EQ(p[0], in ? 0x12 : 0) << x << "," << y;  // blue
      ASSERT_EQ(p[2], in ? 0x56 : 0);                   // red
    }
  // Shown again: the window shows the pixels.
  EXPECT_EQ(ScreenPixel(6, 3, 4), 0x563412u);
  EXPECT_FALSE(RecordInUse(ScratchWindowRecord));
}

TEST_F(WindowKindTest, CreatedOffScreenAppearsAtItsGivenPlace) {
  ASSERT_TRUE(MakeRecord(8, 0, 70, 80, 16, 16));
  // An off-screen record uses the main window, for which ClientOf gives (0, 0), so finding (70,
  // 80) also proves that it got its own window.
  ASSERT_EQ(change_window(8, main, 5), 1);
  POINT at = ClientOf(8);
  EXPECT_EQ(at.x, 70);
  EXPECT_EQ(at.y, 80);
}

TEST_F(WindowKindTest, SameKindOrFreeRecordChangesNothing) {
  ASSERT_TRUE(MakeRecord(8, 1, 70, 80, 16, 16));
  HWND own = RecordWindow(8);
  EXPECT_EQ(change_window(8, main, 1), 1);
  EXPECT_EQ(RecordWindow(8), own);
  ASSERT_TRUE(MakeRecord(9, 0, 0, 0, 16, 16));
  HBITMAP b = RecordSurface(9)->bitmap;
  EXPECT_EQ(change_window(9, main, 0), 1);
  EXPECT_EQ(RecordSurface(9)->bitmap, b);
  // Switching a free record counts as success but must not create it.
  EXPECT_EQ(change_window(30, main, 1), 1);
  EXPECT_FALSE(RecordInUse(30));
}

TEST_F(WindowKindTest, ScratchRecordInUseIsReplaced) {
  ASSERT_TRUE(MakeRecord(ScratchWindowRecord, 0, 0, 0, 4, 4));
  ASSERT_TRUE(MakeRecord(8, 1, 70, 80, 16, 16));
  // The switch takes the scratch record even when it is occupied and leaves it free, so nothing
  // kept there survives a change_window.
  ASSERT_EQ(change_window(8, main, 0), 1);
  EXPECT_FALSE(RecordInUse(ScratchWindowRecord));
  EXPECT_TRUE(RecordInUse(8));
}

}  // namespace
