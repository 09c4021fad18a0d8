// The scroll through a tall picture: which rows each frame shows, the
// ending in both directions, input and the odd steps and ends.
#include <gtest/gtest.h>

#include "graphics/screen_effect.h"
#include "platform/windows/input.h"
#include "tests/graphics/transition_fixture.h"

using namespace sb;

namespace {

class ScrollEffectTest : public TransitionTest {
 protected:
  void SetUp() override { Open(64, 48, 3); }
};

TEST_F(ScrollEffectTest, FramesFollowTheStepAndTheEndingShowsTheLastFrame) {
  struct Case {
    int32_t step, end;
    int frames;
    int firstRow, lastShownRow;  // of the frames; then the ending's rows
  } cases[] = {
      {2, 144, 49, 0, 96},   // down to the bottom frame
      {-8, 144, 13, 96, 0},  // up from the bottom frame; the ending shows the top
      {5, 100, 11, 0, 52},   // (100 - 48) / 5 + 1 frames; the ending at row 52
      {3, 48, 1, 0, 0},      // the end is one frame: shown once
  };
  for (const Case& c : cases) {
    Open(64, 48, 3);
    EXPECT_EQ(ScrollEffect(main, RecordA, RecordB, 30, c.step, c.end), 0);
    auto steps = ShownSteps();
    ASSERT_EQ((int)steps.size(), c.frames + 1) << c.step;
    for (int f = 0; f < c.frames; f++)
      EXPECT_EQ(steps[f][0].corner, PatternColour(TagB, 0, c.firstRow + f * c.step)) << c.step << " " << f;
    EXPECT_EQ(steps.back()[0].corner, PatternColour(TagB, 0, c.lastShownRow)) << c.step;
    EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, c.lastShownRow, 64, 48)) << c.step;
    EXPECT_TRUE(ScreenShows(RecordA, 64, 48)) << c.step;
    for (size_t i = 1; i < steps.size(); i++) {
      int32_t gap = (int32_t)(steps[i][0].time - steps[i - 1][0].time);
      EXPECT_TRUE(gap >= 31 && gap <= 32) << gap;
    }
  }
}

TEST_F(ScrollEffectTest, InputEndsTheFramesWithMinusOneAfterTheEnding) {
  DWORD t0 = ClockNow();
  HeadlessScheduleKey(t0 + 100, VK_SPACE, 1);
  EXPECT_EQ(ScrollEffect(main, RecordA, RecordB, 30, 2, 144), -1);
  EXPECT_EQ(ShownSteps().size(), 4u + 1);  // frames at 0, 31, 62, 93
  // The ending still puts the bottom frame in place.
  EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 96, 64, 48));
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, main, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
}

TEST_F(ScrollEffectTest, OddStepsAndEndsStayInsideTheSurfaces) {
  // Step 0 shows one frame; an end above A's height shows none; frames
  // past B's bottom are left out.
  struct Case {
    int32_t step, end;
    size_t shown;
  } cases[] = {
      {0, 144, 2}, {4, 10, 1}, {-4, 10, 1}, {INT32_MIN, 400, 1}, {40, 100000, 4 + 1}, {-1, INT32_MIN, 1},
  };
  for (const Case& c : cases) {
    Open(64, 48, 3);
    EXPECT_EQ(ScrollEffect(main, RecordA, RecordB, 0, c.step, c.end), 0);
    EXPECT_EQ(ShownSteps().size(), c.shown) << c.step << " " << c.end;
  }
}

}  // namespace
