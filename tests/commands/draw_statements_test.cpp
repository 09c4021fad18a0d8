// The drawing statements run from scripts: each shape at each depth, the
// screen copies of the shown variants, the point list's bounds, and depth
// mismatches that draw nothing.
#include <gtest/gtest.h>

#include <vector>

#include "core/script/command_table.h"
#include "core/base/script_vars.h"
#include "app/timer_pass.h"
#include "graphics/window_record.h"
#include "platform/windows/box.h"
#include "platform/pixels/surface.h"
#include "tests/support/graphics_env.h"
#include "tests/support/record_pixels.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

enum : uint16_t {
  OpLine = 0x500, OpLineNr, OpLine24, OpLine24Nr,
  OpPolyline, OpPolylineNr, OpPolyline24, OpPolyline24Nr,
  OpLines, OpLinesNr, OpLines24, OpLines24Nr,
};
constexpr uint16_t OpHold = 0x7F1;  // ends the slice and stays

int32_t HoldHandler() { return 1; }

class DrawStatementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = ResetGraphics(64, 48);
    CommandTable[OpHold] = HoldHandler;
    ASSERT_TRUE(MakeRecord(40, 1, 0, 0, 16, 16, 8));
    ASSERT_TRUE(MakeRecord(41, 1, 0, 0, 16, 16, 24));
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
  void Run(Script& s) {
    s.Op(OpHold);
    RunText(s.Build());
    ClearPresented();
    TimerPass(main);
  }
  // One statement with the given operand values.
  void Statement(uint16_t op, std::vector<int32_t> operands) {
    Script s;
    s.Op(op);
    for (int32_t v : operands) s.Value(v);
    Run(s);
  }
  int Count(int n, uint32_t colour) {
    int count = 0;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) count += RecordPixel(n, x, y) == colour;
    return count;
  }
  HWND main = 0;
};

TEST_F(DrawStatementsTest, EachShapeAtEachDepth) {
  struct Case {
    uint16_t op;
    int record;
    std::vector<int32_t> coords;
    int pixels;     // pixels of the colour afterwards
    int presented;  // screen copies
  } cases[] = {
      {OpLine, 40, {0, 0, 15, 0}, 16, 1},
      {OpLineNr, 40, {0, 0, 0, 15}, 16, 0},
      {OpLine24, 41, {0, 0, 15, 15}, 16, 1},
      {OpLine24Nr, 41, {15, 0, 0, 0}, 16, 0},
      // a square outline: the shared corners are drawn twice
      {OpPolyline, 40, {0, 0, 3, 0, 3, 3, 0, 3, 0, 0}, 12, 4},
      {OpPolylineNr, 40, {0, 0, 3, 0, 3, 3}, 7, 0},
      // an odd word at the end is ignored
      {OpPolyline24, 41, {0, 0, 5, 0, 9}, 6, 1},
      {OpPolyline24Nr, 41, {0, 0, 5, 0, 5, 5}, 11, 0},
      {OpLines, 40, {0, 0, 2, 0, 0, 2, 2, 2}, 6, 2},
      {OpLinesNr, 40, {0, 0, 2, 0, 0, 2, 2, 2, 7}, 6, 0},
      {OpLines24, 41, {0, 0, 2, 0, 0, 2, 2, 2}, 6, 2},
      {OpLines24Nr, 41, {0, 0, 2, 0}, 3, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(MakeRecord(c.record, 1, 0, 0, 16, 16, c.record == 40 ? 8 : 24));
    std::vector<int32_t> operands = {c.record, c.record == 40 ? 0x1207 : 0x00563412};
    operands.insert(operands.end(), c.coords.begin(), c.coords.end());
    Statement(c.op, operands);
    uint32_t colour = c.record == 40 ? 0x07 : 0x123456;  // 24-bit: the full colour, red low
    EXPECT_EQ(Count(c.record, colour), c.pixels) << std::hex << c.op;
    EXPECT_EQ((int)PresentedCount(), c.presented) << std::hex << c.op;
  }
}

TEST_F(DrawStatementsTest, ScreenCopiesAreTheClampedSegmentBoxes) {
  Statement(OpLine, {40, 1, -5, 20, 9, 3});
  ASSERT_EQ(PresentedCount(), 1u);
  RECT r = PresentedAt(0).rect;
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 16);
  // Off-screen records draw without copying.
  ASSERT_TRUE(MakeRecord(42, 0, 0, 0, 16, 16, 8));
  Statement(OpLine, {42, 1, 0, 0, 5, 5});
  EXPECT_EQ(PresentedCount(), 0u);
  EXPECT_EQ(Count(42, 1), 6);
}

TEST_F(DrawStatementsTest, DepthMismatchesAndMissingRecordsDrawNothing) {
  Statement(OpLine24, {40, 1, 0, 0, 15, 15});
  Statement(OpLine, {41, 1, 0, 0, 15, 15});
  Statement(OpLine, {250, 1, 0, 0, 15, 15});
  Statement(OpLines, {-1, 1, 0, 0, 15, 15});
  EXPECT_EQ(Count(40, 1), 0);
  EXPECT_EQ(Count(41, 1), 0);
  EXPECT_EQ(PresentedCount(), 0u);
}

// A segment list of 40 segments (160 words) keeps the first 32 segments
// that fit the 128-word point list; every operand is still evaluated.
TEST_F(DrawStatementsTest, PointListIsBounded) {
  Script s;
  s.Op(OpLinesNr).Value(40).Value(1);
  for (int i = 0; i < 40; i++) s.Value(i % 16).Value(i / 16).Value(i % 16).Value(i / 16);
  s.Value(Assign(Var(100), 77));
  s.Op(OpPolylineNr).Value(40).Value(2).Value(0).Value(15);
  for (int i = 1; i < 100; i++) s.Value(i % 16).Value(15);
  Run(s);
  EXPECT_EQ(Count(40, 1), 32);
  EXPECT_EQ(GetVar(100), 77);
  EXPECT_EQ(Count(40, 2), 16);
  EXPECT_EQ(ScriptPc, s.Build().size() - 8);  // at the hold
}

}  // namespace
