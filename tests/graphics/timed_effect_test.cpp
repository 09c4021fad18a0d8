// Timed fills and copies: which step draws which pixels, when the wait
// ends, pacing by variable 1024, keys, and records that change under a
// running transition.
#include "graphics/timed_effect.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/base/script_vars.h"
#include "app/timer_pass.h"
#include "core/base/wait_state.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "tests/support/graphics_env.h"

using namespace sb;

namespace {

// The transition tests start an effect through StartCopy or StartFill, then drive it by hand with
// TransitionStep, ClsStep or TimerPass until CurrentWaitState is back at WaitRun. Record 5 serves
// as the off-screen source and record 6 as the shown destination.
class TimedEffectTest : public ::testing::Test {
 protected:
  void SetUp() override { main = ResetGraphics(); }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }

  // Takes x as a byte offset, so it is right for 8-bit records alone; 24-bit tests index the bits
  // with 3 * x themselves.
  static BYTE Pixel8(int n, int x, int y) {
    const WindowSurface* s = RecordSurface(n);
    return s->bits[y * s->rowBytes + x];
  }
  // Starts a copy as the copy commands do: the wait state follows a start.
  static void StartCopy(int effect, int32_t key, int src, int sx, int sy, int w, int h, int dst, int dx,
                        int dy) {
    // The result 1 says a transition has started, and the last argument asks for the update
    // without which none would. The wait state is pushed by the caller, not by the copy.
    ASSERT_EQ(CopyWindowRect(effect, key, 0, src, sx, sy, w, h, dst, dx, dy, 1), 1);
    PushWaitState(WaitCopyEffect);
  }
  static void StartFill(int effect, int32_t colour, int n, int x, int y, int w, int h) {
    ASSERT_EQ(ClsWindow(effect, colour, 0, n, x, y, w, h, 1), 1);
    PushWaitState(WaitClsEffect);
  }
  HWND main = 0;
};

TEST_F(TimedEffectTest, DissolveGroupsByRowsLeft) {
  // g is 0, 4, 2, 6 for (height - row) mod 4 = 0, 1, 2, 3; group = (g + column) mod 8.
  struct Case {
    int row, height, phase;
    // Bit 0x80 is column 0 and bit 0x01 is column 7.
    BYTE mask;
  } cases[] = {
      {0, 1, 5, 0x80},  // r = 1: g = 4, column 0 is group 4, drawn at phase 5
      {0, 4, 1, 0x80},  // r = 4: g = 0
      {1, 4, 3, 0x80},  // r = 3: g = 6, column 0 in group 6... phase 7; phase 3 draws group 2: column 4
      {2, 4, 3, 0x80},  // r = 2: g = 2
      {0, 4, 2, 0x40},  // group 1: column 1
      {0, 1, 0, 0x00},
      {0, 1, 9, 0x00},
  };
  // Replaces the third case's 0x80: with g = 6, (6 + 4) mod 8 = 2, so phase 3 draws column 4,
  // which is 0x80 >> 4.
  cases[2].mask = 0x08;
  for (const Case& c : cases) EXPECT_EQ(EffectRowMask(1, c.phase, c.row, c.height), c.mask) << c.row << " " << c.phase;
  // Over phases 1-8 every pixel is drawn exactly once.
  for (int h : {1, 2, 3, 4, 5})
    for (int row = 0; row < h; row++) {
      int seen = 0;
      for (int phase = 1; phase <= 8; phase++) {
        // Must be tested before the phase is merged into seen, or a phase would overlap with
        // itself.
        EXPECT_EQ(seen & EffectRowMask(1, phase, row, h), 0);
        seen |= EffectRowMask(1, phase, row, h);
      }
      EXPECT_EQ(seen, 0xFF);
    }
}

TEST_F(TimedEffectTest, PatternRowsTakeTheirBytesInReverse) {
  // The values differ within any four neighbouring slots, so a result tells which byte of the
  // table was read.
  for (int slot = 0; slot < 16; slot++)
    for (int j = 0; j < 64; j++) WipePatterns[slot][j] = (BYTE)(slot * 64 + j);
  // Effect 3 reads slot 1 and phase 2 starts at byte 16, so row 0 gives 64 + 16 + 0 = 80 and row 1
  // gives 64 + 16 + 7 = 87. Height 50 is no multiple of 8, which shows that these rows count from
  // the top, unlike the dissolve's.
  const int bytesOfRows[8] = {0, 7, 6, 5, 4, 3, 2, 1};
  for (int row = 0; row < 16; row++)
    EXPECT_EQ(EffectRowMask(3, 2, row, 50), (BYTE)(1 * 64 + 2 * 8 + bytesOfRows[row % 8]));
  // Pattern phases run from 0 to 7 and the 16 slots serve effects 2 to 17; one past either range
  // draws nothing.
  EXPECT_EQ(EffectRowMask(3, 8, 0, 50), 0);
  EXPECT_EQ(EffectRowMask(18, 2, 0, 50), 0);
  // Puts back the real patterns, since the loop above overwrote the shared table.
  InitTransitionPatterns();
  EXPECT_EQ(WipePatterns[15][0], 0x18);
  EXPECT_EQ(WipePatterns[0][63], 0xFF);
}

TEST_F(TimedEffectTest, OnePixelDissolveCopyDrawsAtTheSixthStepAndEndsAfterTheTenth) {
  ASSERT_TRUE(MakeRecord(5, 0, 0, 0, 4, 4, 8));
  ASSERT_TRUE(MakeRecord(6, 1, 0, 0, 4, 4, 8));
  SetPaletteEntryFaded(9, 0x123456);
  ApplyPalette();
  ClsWindow(0, 9, 0, 5, 0, 0, 4, 4, 0);
  // A single pixel is row 0 of height 1, so it is in group 4 and drawn at phase 5. The copy's
  // first step is phase 0, which makes that step 6. Columns count from the rectangle's left edge:
  // counted from the record's, x = 2 would be group 6.
  StartCopy(1, -1, 5, 1, 1, 1, 1, 6, 2, 2);
  EXPECT_EQ(Pixel8(6, 2, 2), 0);  // nothing drawn yet
  for (int step = 1; step <= 10; step++) {
    EXPECT_EQ(CurrentWaitState, WaitCopyEffect) << step;
    TransitionStep();
    EXPECT_EQ(Pixel8(6, 2, 2), step >= 6 ? 9 : 0) << step;
    // Every step shows the rectangle at once.
    EXPECT_EQ(ScreenPixel(6, 2, 2), step >= 6 ? 0x123456u : 0u) << step;
  }
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(Pixel8(6, 1, 1), 0);
}

TEST_F(TimedEffectTest, OnePixelDissolveFillDrawsAtTheFifthStepAndEndsAfterTheEighth) {
  ASSERT_TRUE(MakeRecord(6, 1, 0, 0, 4, 4, 8));
  SetPaletteEntryFaded(33, 0x654321);
  ApplyPalette();
  // The same group 4 as in the copy, but a dissolve fill begins at phase 1, so phase 5 is its
  // fifth step.
  StartFill(1, 33, 6, 3, 0, 1, 1);
  for (int step = 1; step <= 8; step++) {
    EXPECT_EQ(CurrentWaitState, WaitClsEffect) << step;
    ClsStep();
    EXPECT_EQ(Pixel8(6, 3, 0), step >= 5 ? 33 : 0) << step;
    EXPECT_EQ(ScreenPixel(6, 3, 0), step >= 5 ? 0x654321u : 0u) << step;
  }
  EXPECT_EQ(CurrentWaitState, WaitRun);
}

TEST_F(TimedEffectTest, PatternFillTakesNineSteps) {
  ASSERT_TRUE(MakeRecord(6, 1, 0, 0, 16, 16, 24));
  SetPaletteEntryFaded(40, 0x123456);
  StartFill(2, 40, 6, 0, 0, 16, 16);
  int steps = 0;
  while (CurrentWaitState == WaitClsEffect && steps < 20) ClsStep(), steps++;
  EXPECT_EQ(steps, 9);
  const WindowSurface* s = RecordSurface(6);
  // Read back from BasePalette because a 24-bit record stores the colour itself, low byte first;
  // bits 16 to 23 are the pixel's third byte.
  uint32_t c = BasePalette[40];
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) ASSERT_EQ(s->bits[y * s->rowBytes + 3 * x + 2], (BYTE)(c >> 16));
}

TEST_F(TimedEffectTest, PatternCopyIsCompleteAfterItsEighthStep) {
  ASSERT_TRUE(MakeRecord(5, 0, 0, 0, 16, 16, 8));
  ASSERT_TRUE(MakeRecord(6, 1, 0, 0, 16, 16, 8));
  ClsWindow(0, 3, 0, 5, 0, 0, 16, 16, 0);
  StartCopy(7, -1, 5, 0, 0, 16, 16, 6, 0, 0);
  auto drawn = [] {
    int count = 0;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) count += Pixel8(6, x, y) == 3;
    return count;
  };
  int last = 0;
  for (int step = 1; step <= 10; step++) {
    TransitionStep();
    int now = drawn();
    EXPECT_GE(now, last);
    // All 256 pixels must be there at step 8 and not sooner; the wait still lasts two more steps.
    if (step < 8) {
      EXPECT_LT(now, 256) << step;
    } else {
      EXPECT_EQ(now, 256) << step;
    }
    EXPECT_EQ(CurrentWaitState, step < 10 ? WaitCopyEffect : WaitRun) << step;
    last = now;
  }
}

TEST_F(TimedEffectTest, VariableSetsPassesBetweenSteps) {
  ASSERT_TRUE(MakeRecord(5, 0, 0, 0, 4, 4, 8));
  ASSERT_TRUE(MakeRecord(6, 1, 0, 0, 4, 4, 8));
  SetVar(VarEffectPacing, 1);
  StartCopy(1, -1, 5, 0, 0, 4, 4, 6, 0, 0);
  int passes = 0;
  while (CurrentWaitState == WaitCopyEffect && passes < 100) TimerPass(main), passes++;
  // A step comes every value + 1 passes: 10 copy steps of 2 passes here, 8 fill steps of 3 passes
  // below.
  EXPECT_EQ(passes, 20);
  SetVar(VarEffectPacing, 2);
  StartFill(1, 2, 6, 0, 0, 4, 4);
  passes = 0;
  while (CurrentWaitState == WaitClsEffect && passes < 100) TimerPass(main), passes++;
  EXPECT_EQ(passes, 24);
}

TEST_F(TimedEffectTest, KeyedCopyNeverTouchesKeyedPixels) {
  ASSERT_TRUE(MakeRecord(5, 0, 0, 0, 12, 12, 8));
  ASSERT_TRUE(MakeRecord(6, 1, 0, 0, 12, 12, 24));
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 12; x++) RecordSurface(5)->bits[y * RecordSurface(5)->rowBytes + x] = (BYTE)((x + y) % 3);
  // With mode 1 the colour is taken directly, not as a palette index. Green fills the middle byte
  // of each pixel, the one checked below.
  ClsWindow(0, 0x00FF00, 1, 6, 0, 0, 12, 12, 0);
  for (int effect : {1, 2}) {
    StartCopy(effect, 1, 5, 0, 0, 12, 12, 6, 0, 0);
    while (CurrentWaitState == WaitCopyEffect) {
      TransitionStep();
      for (int y = 0; y < 12; y++)
        for (int x = 0; x < 12; x++)
          if ((x + y) % 3 == 1) {
            // Checked after every step, so a keyed pixel overwritten for a moment is caught too.
            // The second effect runs over the first's result, where keyed pixels are still green.
            ASSERT_EQ(RecordSurface(6)->bits[y * RecordSurface(6)->rowBytes + 3 * x + 1], 0xFF);
          }
    }
  }
}

TEST_F(TimedEffectTest, StepsEndWhenARecordLosesOrChangesItsSurface) {
  ASSERT_TRUE(MakeRecord(5, 0, 0, 0, 8, 8, 8));
  ASSERT_TRUE(MakeRecord(6, 1, 0, 0, 8, 8, 8));
  StartCopy(1, -1, 5, 0, 0, 8, 8, 6, 0, 0);
  TransitionStep();
  // The source goes away after one of ten steps; the next step has to end the wait instead of
  // reading it.
  DestroyWindowRecord(5);
  TransitionStep();
  EXPECT_EQ(CurrentWaitState, WaitRun);

  StartFill(2, 1, 6, 0, 0, 8, 8);
  ClsStep();
  // Re-created at another size: the fill does not go on.
  ASSERT_TRUE(MakeRecord(6, 1, 0, 0, 4, 4, 8));
  ClsStep();
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(Pixel8(6, 0, 0), 0);
}

TEST_F(TimedEffectTest, AStepWithNothingRunningEndsTheWait) {
  ClsReset();
  // Pushed with no fill started: the step must still release the wait, or it would never end.
  PushWaitState(WaitClsEffect);
  ClsStep();
  EXPECT_EQ(CurrentWaitState, WaitRun);
  InitTransitionPatterns();
  PushWaitState(WaitCopyEffect);
  TransitionStep();
  EXPECT_EQ(CurrentWaitState, WaitRun);
}

TEST_F(TimedEffectTest, OffScreenOrNoUpdateStartsNoTransition) {
  // The second argument of MakeRecord makes the difference here: record 5 is off-screen, record 6
  // is shown.
  ASSERT_TRUE(MakeRecord(5, 0, 0, 0, 4, 4, 8));
  ASSERT_TRUE(MakeRecord(6, 1, 0, 0, 4, 4, 8));
  // Off-screen destination: drawn at once.
  EXPECT_EQ(ClsWindow(1, 4, 0, 5, 0, 0, 4, 4, 1), 0);
  EXPECT_EQ(Pixel8(5, 3, 3), 4);
  // Shown destination without update: neither drawn nor started.
  EXPECT_EQ(CopyWindowRect(1, -1, 0, 5, 0, 0, 4, 4, 6, 0, 0, 0), 0);
  EXPECT_EQ(Pixel8(6, 3, 3), 0);
}

}  // namespace
