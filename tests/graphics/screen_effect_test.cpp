// The stepwise transitions 1-17: where each ends, its steps on the virtual
// clock, what its bands show, input that cuts it short (or does not), the
// installer's differences, the clock's wrap and surfaces smaller than the
// frame.
#include "graphics/screen_effect.h"

#include <gtest/gtest.h>

#include "builds/build.h"
#include "graphics/transition_paths.h"
#include "platform/windows/input.h"
#include "tests/graphics/transition_fixture.h"

using namespace sb;

namespace {

class ScreenEffectTest : public TransitionTest {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override {
    CurrentBuild = &NavreBuild;
    TransitionTest::TearDown();
  }
  // Every step that drew lies `ms` to `ms` + 2 after the one before.
  static void ExpectSpacing(const std::vector<std::vector<ShownRect>>& steps, int ms, int effect) {
    for (size_t i = 1; i < steps.size(); i++) {
      int32_t gap = (int32_t)(steps[i][0].time - steps[i - 1][0].time);
      EXPECT_GE(gap, ms) << "effect " << effect << " step " << i;
      EXPECT_LE(gap, ms + 2) << "effect " << effect << " step " << i;
    }
  }
  bool NoInputLeft() {
    MSG m;
    return !PeekMessage(&m, main, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) &&
           !PeekMessage(&m, main, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE);
  }
};

TEST_F(ScreenEffectTest, EveryEffectEndsWithTheSourceShownAfterItsSteps) {
  struct Case {
    int effect;
    int drawnSteps;  // groups of rectangles drawn at one time, the ending included
    int ms;          // between them; 0: not checked
  } cases[] = {
      {0, 1, 0},    {1, 21, 20},  {2, 21, 20},  {3, 21, 20},   {4, 21, 20}, {5, 193, 5},
      {6, 21, 20},  {7, 21, 40},  {8, 12, 30},  {9, 17, 40},   {10, 49, 25}, {11, 43, 20},
      {13, 61, 20}, {15, 49, 25}, {18, 1, 0},   {100, 1, 0},
  };
  for (const Case& c : cases) {
    Open();
    ScreenEffect(main, RecordA, RecordB, c.effect);
    EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 0, 800, 600)) << c.effect;
    EXPECT_TRUE(ScreenShows(RecordA, 800, 600)) << c.effect;
    auto steps = ShownSteps();
    EXPECT_EQ((int)steps.size(), c.drawnSteps) << c.effect;
    if (c.ms) ExpectSpacing(steps, c.ms + 1, c.effect);
    // The ending shows the whole frame.
    const RECT& last = steps.back().back().rect;
    EXPECT_TRUE(last.left == 0 && last.top == 0 && last.right == 800 && last.bottom == 600) << c.effect;
  }
}

TEST_F(ScreenEffectTest, StepsDrawTheirOwnRectangles) {
  // Effect 1: bands 24 rows high downwards; effect 2: strips of 32 columns.
  ScreenEffect(main, RecordA, RecordB, 1);
  auto steps = ShownSteps();
  ASSERT_EQ(steps.size(), 21u);
  for (int k = 0; k < 20; k++) {
    ASSERT_EQ(steps[k].size(), 1u);
    EXPECT_EQ(steps[k][0].rect.top, 24 * k);
    EXPECT_EQ(steps[k][0].rect.bottom, 24 * k + 24);
  }
  Open();
  ScreenEffect(main, RecordA, RecordB, 2);
  steps = ShownSteps();
  for (int k = 0; k < 20; k++) {
    EXPECT_EQ(steps[k][0].rect.left, 32 * k);
    EXPECT_EQ(steps[k][0].rect.right, 32 * k + 32);
    EXPECT_EQ(steps[k][0].corner, PatternColour(TagB, 32 * k, 0));
  }
  // Effect 5: one 40 x 40 tile a step, clockwise inward, every tile once.
  Open();
  ScreenEffect(main, RecordA, RecordB, 5);
  steps = ShownSteps();
  ASSERT_EQ(steps.size(), 193u);
  bool seen[16][12] = {};
  for (int i = 0; i < 192; i++) {
    int col, row;
    SpiralTile(i, &col, &row);
    ASSERT_TRUE(col >= 0 && col < 16 && row >= 0 && row < 12);
    EXPECT_FALSE(seen[col][row]);
    seen[col][row] = true;
    EXPECT_EQ(steps[i][0].rect.left, 40 * col);
    EXPECT_EQ(steps[i][0].rect.top, 40 * row);
  }
  int col, row;
  SpiralTile(16, &col, &row);
  EXPECT_TRUE(col == 15 && row == 1);  // down the right edge after the top row
}

TEST_F(ScreenEffectTest, BandsShowTheOldPictureInThePlayerAndTheNewInTheInstaller) {
  for (const BuildConfig* build : {&NavreBuild, &SetupBuild})
    for (int effect : {1, 3, 8}) {
      Open();
      CurrentBuild = build;
      ScreenEffect(main, RecordA, RecordB, effect);
      auto steps = ShownSteps();
      ASSERT_GE(steps.size(), 2u);
      const ShownRect& band = steps[1][0];
      BYTE tag = build == &SetupBuild ? TagB : TagA;
      EXPECT_EQ(band.corner, PatternColour(tag, 0, band.rect.top)) << effect;
      EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 0, 800, 600));
    }
}

TEST_F(ScreenEffectTest, InstallerCopiesAtOnceForEffectsItDoesNotCarry) {
  for (int effect : {16, 17, 50}) {
    Open();
    CurrentBuild = &SetupBuild;
    DWORD t0 = GetTickCount();
    ScreenEffect(main, RecordA, RecordB, effect);
    EXPECT_LT((int32_t)(GetTickCount() - t0), 10) << effect;
    EXPECT_EQ(ShownSteps().size(), 1u) << effect;
    EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 0, 800, 600)) << effect;
  }
}

TEST_F(ScreenEffectTest, BeforeTheSetUpNothingIsDrawnButStepsArePaced) {
  WindowTable[MainWindowRecord].width = 0;
  StoreScreenSize();
  WindowTable[MainWindowRecord].width = 800;
  DWORD t0 = GetTickCount();
  ScreenEffect(main, RecordA, RecordB, 1);
  EXPECT_GE((int32_t)(GetTickCount() - t0), 20 * 20);
  EXPECT_TRUE(ShownLog.empty());
  EXPECT_EQ(RecordSurface(RecordA)->bits[2], TagA);  // A untouched
  StoreScreenSize();
}

TEST_F(ScreenEffectTest, KeyOrButtonEndsTheEffectAfterTheCurrentStep) {
  struct Case {
    int effect;
    UINT input;     // a key, or VK_LBUTTON
    DWORD at;       // after the start, between two steps' starts
    int steps;      // drawn before the ending
  } cases[] = {
      {2, VK_RETURN, 50, 3},   // steps at 0, 21, 42: the key comes during the third
      {2, VK_LBUTTON, 50, 3},
      {9, VK_SPACE, 100, 3},   // 0, 41, 82
      {5, VK_ESCAPE, 33, 6},   // tiles at 0, 6, ..., 30
      {13, VK_LBUTTON, 30, 2},
  };
  for (const Case& c : cases) {
    Open();
    POINT p{10, 10};
    ClientToScreen(main, &p);
    InputMouseMoveEvent(p.x, p.y);
    DWORD t0 = ClockNow();
    if (c.input == VK_LBUTTON)
      HeadlessScheduleButton(t0 + c.at, VK_LBUTTON, 1);
    else
      HeadlessScheduleKey(t0 + c.at, c.input, 1);
    ScreenEffect(main, RecordA, RecordB, c.effect);
    auto steps = ShownSteps();
    EXPECT_EQ((int)steps.size(), c.steps + 1) << c.effect;
    for (int k = 0; k < c.steps && k < (int)steps.size(); k++)
      EXPECT_LT((int32_t)(steps[k][0].time - t0), (int32_t)c.at) << c.effect;
    // The ending puts all of B in place; the input that ended it is gone,
    // an Enter press forgotten.
    EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 0, 800, 600)) << c.effect;
    EXPECT_TRUE(ScreenShows(RecordA, 800, 600)) << c.effect;
    EXPECT_TRUE(NoInputLeft()) << c.effect;
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN) & 1, 0) << c.effect;
  }
}

TEST_F(ScreenEffectTest, EffectsFifteenAndSixteenRunToTheirEndWhateverTheInput) {
  HeadlessScheduleKey(ClockNow() + 30, VK_RETURN, 1);
  ScreenEffect(main, RecordA, RecordB, 15);
  EXPECT_EQ(ShownSteps().size(), 49u);
  EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 0, 800, 600));

  // Effect 16 draws as fast as it can for half a second: dearer clock
  // queries keep the number of frames small.
  Open(160, 120);
  HeadlessSetQueryCost(2000);
  DWORD t0 = GetTickCount();
  HeadlessScheduleKey(t0 + 30, VK_RETURN, 1);
  ScreenEffect(main, RecordA, RecordB, 16);
  EXPECT_GE((int32_t)(GetTickCount() - t0), 500);
  EXPECT_GT(ShownSteps().size(), 10u);
  EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 0, 160, 120));
  EXPECT_TRUE(ScreenShows(RecordA, 160, 120));
  HeadlessSetQueryCost(50);
}

TEST_F(ScreenEffectTest, RaggedCopyTakesEachRowsHeadStart) {
  BuildRandomTable();
  const WindowSurface* a = RecordSurface(RecordA);
  const WindowSurface* b = RecordSurface(RecordB);
  for (uint32_t p : {0u, 100u, 2400u, 0xFFFFFFF0u}) {
    FillPattern(RecordA, TagA);
    RaggedCopy(RecordA, RecordB, p);
    for (int r : {0, 1, 127, 128, 599}) {
      uint64_t n = std::min<uint64_t>((uint64_t)p + 3 * RandomTable[r & 127], 2400);
      const BYTE* row = a->bits + (size_t)r * a->rowBytes;
      EXPECT_EQ(memcmp(row, b->bits + (size_t)r * b->rowBytes, n), 0) << p << " " << r;
      if (n < 2400) EXPECT_EQ(row[n + 2 - n % 3], TagA | (r >> 8)) << p << " " << r;
    }
  }
}

TEST_F(ScreenEffectTest, EffectTwelveShowsTheLowerHalfAndEffectSeventeenTheNegative) {
  ScreenEffect(main, RecordA, RecordB, 12);
  EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 600, 800, 600));
  auto steps = ShownSteps();
  ASSERT_EQ(steps.size(), 2u);  // no ending
  EXPECT_EQ(steps[0][0].corner, 0u);  // the first picture is 40 rows down on black
  EXPECT_GE((int32_t)(steps[1][0].time - steps[0][0].time), 10);
  EXPECT_TRUE(ScreenShows(RecordA, 800, 600));

  Open();
  ScreenEffect(main, RecordA, RecordB, 17);
  const WindowSurface* a = RecordSurface(RecordA);
  const WindowSurface* b = RecordSurface(RecordB);
  for (int r : {0, 300, 599})
    for (int i : {0, 1, 2, 1000, 2399})
      EXPECT_EQ(a->bits[r * a->rowBytes + i], (BYTE)~b->bits[r * b->rowBytes + i]);
  EXPECT_EQ(ShownSteps().size(), 1u);
  EXPECT_TRUE(ScreenShows(RecordA, 800, 600));
}

TEST_F(ScreenEffectTest, SurfacesSmallerThanTheFrameAreNeverOverrun) {
  // A 24-bit B of 100 x 50 under an 800 x 600 frame; then an 8-bit A.
  for (int effect = 0; effect <= 17; effect++) {
    if (effect == 14 || effect == 16) continue;  // the scroll and the half second: below
    Open();
    ASSERT_EQ(MakeRecord(RecordB, 0, 0, 0, 100, 50, 24), 1);
    FillPattern(RecordB, TagB);
    ScreenEffect(main, RecordA, RecordB, effect);
    if (effect != 12 && effect != 17) EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 0, 100, 50)) << effect;
  }
  Open(160, 120);
  ASSERT_EQ(MakeRecord(RecordB, 0, 0, 0, 30, 20, 24), 1);
  HeadlessSetQueryCost(5000);
  ScreenEffect(main, RecordA, RecordB, 16);
  ScreenEffect(main, RecordA, RecordB, 14);
  HeadlessSetQueryCost(50);
  // Into an 8-bit A the copy is refused with one warning for the effect.
  Open();
  ASSERT_EQ(CreateDIB(main, RecordA, EngineColourTable, 8), 1);
  BoxQueueAnswer(IDOK);
  ScreenEffect(main, RecordA, RecordB, 9);
  EXPECT_EQ(BoxLog().size(), 1u);
}

TEST_F(ScreenEffectTest, TheClocksWrapNeitherDropsNorRepeatsAStep) {
  HeadlessSetClock(0xFFFFFFFFu - 200);
  ScreenEffect(main, RecordA, RecordB, 1);
  auto steps = ShownSteps();
  EXPECT_EQ(steps.size(), 21u);
  ExpectSpacing(steps, 21, 1);
  EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 0, 800, 600));
}

TEST_F(ScreenEffectTest, EffectFourteenScrollsDownPausesAndComesBack) {
  Open(64, 48);
  DWORD t0 = GetTickCount();
  ScreenEffect(main, RecordA, RecordB, 14);
  // 25 frames down (2 rows each) and their ending, a second's pause, 7 up
  // (8 rows each), then their ending and the effect's own at one time.
  auto steps = ShownSteps();
  ASSERT_EQ(steps.size(), 25u + 1 + 7 + 1);
  EXPECT_EQ(steps.back().size(), 2u);
  EXPECT_GE((int32_t)(GetTickCount() - t0), 32 * 55 + 1000);
  EXPECT_EQ(steps[0][0].corner, PatternColour(TagB, 0, 0));
  EXPECT_EQ(steps[24][0].corner, PatternColour(TagB, 0, 48));
  EXPECT_EQ(steps[26][0].corner, PatternColour(TagB, 0, 48));
  EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 0, 64, 48));

  // A key in the first scroll ends the whole effect at once.
  Open(64, 48);
  t0 = GetTickCount();
  HeadlessScheduleKey(t0 + 200, VK_RETURN, 1);
  ScreenEffect(main, RecordA, RecordB, 14);
  EXPECT_LT((int32_t)(GetTickCount() - t0), 1000);
  EXPECT_EQ(ShownSteps().size(), 4u + 1);  // frames at 0, 56, 112, 168; the endings
  EXPECT_TRUE(RowsEqual(RecordA, 0, RecordB, 0, 64, 48));
}

}  // namespace
