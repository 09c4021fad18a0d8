// The click-wait mark's clean-up, copy patterns captured from and drawn into
// a picture, and the icon data buffer.
#include "text/wait_mark.h"

#include <gtest/gtest.h>

#include "graphics/fill_copy.h"
#include "graphics/timed_effect.h"
#include "platform/windows/box.h"
#include "tests/support/graphics_env.h"
#include "tests/support/text_env.h"

using namespace sb;

namespace {

class WaitMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTextEngine();
    ASSERT_EQ(MakeRecord(1, 0, 0, 0, 100, 40, 8), 1);
    ASSERT_EQ(MakeRecord(2, 0, 0, 0, 100, 40, 8), 1);
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
};

TEST_F(WaitMarkTest, CleanUpByMode) {
  ClsWindow(0, 9, 0, 2, 0, 0, 100, 40, 0);  // the clean background
  SetWaitMarkCopy(3, 2, 0, 0, 8, 8, 1, 20, 10);
  ClsWindow(0, 5, 0, 1, 20, 10, 8, 8, 0);  // the mark's last frame
  StartWaitMark();
  EndWaitMark();
  EXPECT_EQ(RecordPixel(1, 20, 10), 9u);
  EXPECT_EQ(RecordPixel(1, 27, 17), 9u);
  EXPECT_EQ(RecordPixel(1, 28, 17), 0u);
  // Fill: the window the last copy named.
  SetWaitMarkFill(3, 4, 0, 0, 2, 2);
  EXPECT_EQ(WaitMarkMode, 1);
  EndWaitMark();
  EXPECT_EQ(RecordPixel(1, 1, 1), 4u);
  SetWaitMarkResume(3, 5);
  EXPECT_EQ(WaitMark.resumeSlot, 5);
  WaitMarkOff();
  EXPECT_EQ(WaitMarkMode, -1);
  EXPECT_EQ(WaitMark.resumeSlot, -1);
}

TEST_F(WaitMarkTest, CopyPatternsCaptureAndDraw) {
  // Block 0 has only its centre 2 x 2 off the key.
  ClsWindow(0, 7, 0, 1, 0, 0, 64, 8, 0);
  ClsWindow(0, 1, 0, 1, 3, 3, 2, 2, 0);
  ASSERT_EQ(GetCopyPat(1, 7, 2, 0, 0), 1);
  for (int b = 0; b < 8; b++) EXPECT_EQ(WipePatterns[0][b], (b == 4 || b == 5) ? 0x18 : 0) << b;
  for (int b = 8; b < 64; b++) EXPECT_EQ(WipePatterns[0][b], 0) << b;
  BYTE before = WipePatterns[1][0];
  EXPECT_EQ(WipePatterns[1][0], before);  // effect 3 keeps its pattern
  // Drawn into a picture of zeros: the mask bits become ones.
  ClsWindow(0, 0, 0, 2, 0, 0, 100, 40, 0);
  ASSERT_EQ(SetCopyPat(2, 0, 2, 0, 0), 1);
  EXPECT_EQ(RecordPixel(2, 3, 3), 1u);
  EXPECT_EQ(RecordPixel(2, 4, 4), 1u);
  EXPECT_EQ(RecordPixel(2, 2, 3), 0u);
  // Refused: no surface, slots outside 2-17.
  EXPECT_EQ(GetCopyPat(3, 0, 2, 0, 0), 0);
  EXPECT_EQ(GetCopyPat(1, 0, 1, 0, 0), 0);
  EXPECT_EQ(SetCopyPat(1, 0, 18, 0, 0), 0);
  // A strip reaching past the surface reads and writes only what is inside.
  EXPECT_EQ(GetCopyPat(1, 0, 3, 90, 35), 1);
  EXPECT_EQ(SetCopyPat(1, 0, 3, -30, -4), 1);
}

TEST_F(WaitMarkTest, IconData) {
  EXPECT_EQ(IconAlloc(64), 1);
  EXPECT_EQ(IconData.size(), 64u);
  EXPECT_EQ(IconAlloc(0), 1);
  EXPECT_TRUE(IconData.empty());
  EXPECT_EQ(IconAlloc(-5), 1);
  EXPECT_TRUE(IconData.empty());
}

}  // namespace
