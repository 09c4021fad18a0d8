// The gauge overlay: how drawn values close on their targets, what a
// redraw advances with and without its flag, the timer tick, the bar cut
// from its three bands, and the start-up state.
#include "graphics/gauge.h"

#include <gtest/gtest.h>

#include "builds/build.h"
#include "graphics/effect_tables.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "platform/pixels/surface.h"
#include "tests/support/graphics_env.h"

using namespace sb;

namespace {

class GaugeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = ResetGraphics(800, 60);
    ASSERT_EQ(CreateDIB(main, 0, EngineColourTable, 24), 1);
    InitExtension();
    GaugeReset();
    SetOverlayTarget(0);
    SetOverlayHidden(0);
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
  // Record 32's three bands in plain colours: split, filled, empty.
  void MakeBarArt() {
    ASSERT_EQ(MakeRecord(32, 0, 0, 0, 442, 153, 24), 1);
    const WindowSurface* s = RecordSurface(32);
    for (int y = 0; y < 153; y++)
      for (int x = 0; x < 442; x++) {
        BYTE* p = s->bits + y * s->rowBytes + 3 * x;
        p[0] = (BYTE)(y / 51 + 1), p[1] = (BYTE)x, p[2] = 0;
      }
  }
  // The band (1 split, 2 filled, 3 empty) and art column at x of the strip.
  static std::pair<int, int> BarAt(int x) {
    const WindowSurface* s = RecordSurface(0);
    const BYTE* p = s->bits + 30 * s->rowBytes + 3 * x;
    return {p[0], p[1]};
  }
  HWND main = 0;
};

TEST_F(GaugeTest, StepTowardClosesTheGapByAnEighthBetweenTwoAndSix) {
  std::vector<int32_t> seen;
  for (int32_t v = 0; v != 413; v = StepToward(v, 413)) seen.push_back(v);
  // Steps of 6 while the gap is 56 or more, then gap / 8, then 2, exactly onto 413.
  ASSERT_GT(seen.size(), 60u);
  EXPECT_EQ(seen[1], 6);
  for (size_t i = 1; i < seen.size(); i++) {
    int gap = 413 - seen[i - 1], d = seen[i] - seen[i - 1];
    EXPECT_EQ(d, std::min(gap, std::clamp(gap / 8, 2, 6))) << seen[i - 1];
  }
  struct Case {
    int32_t shown, target, next;
  } cases[] = {{100, 100, 100}, {0, 1, 1}, {0, 15, 2}, {0, 16, 2}, {0, 24, 3}, {0, 55, 6},
               {300, 0, 294},   {10, 0, 8}, {1, 0, 0}, {-1, 413, 5}, {INT32_MIN, INT32_MAX, INT32_MIN + 6}};
  for (const Case& c : cases) EXPECT_EQ(StepToward(c.shown, c.target), c.next) << c.shown << " " << c.target;
}

TEST_F(GaugeTest, RedrawsAdvanceTheDecorations) {
  SetDropMarker(500);
  StartFrameFlash();
  // Without the flag only the flash moves on.
  DrawGauges(0);
  EXPECT_EQ(Gauge.cursorFrame, 0);
  EXPECT_EQ(Gauge.dropPhase, 0);
  EXPECT_EQ(Gauge.flashPhase, 2);
  std::vector<int> frames, phases, flashes;
  for (int i = 0; i < 16; i++) {
    DrawGauges(1);
    frames.push_back(Gauge.cursorFrame);
    phases.push_back(Gauge.dropPhase);
    flashes.push_back(Gauge.flashPhase);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}));
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 7, 8, 9, 10}));
  EXPECT_EQ(flashes, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13, 13, 13, 13, 13}));
  DropMarkerToLoop();
  DrawGauges(1);
  EXPECT_EQ(Gauge.dropPhase, 7);
  SetDropMarker(0);
  EXPECT_EQ(Gauge.dropPos, 0);
  SetDropMarker(1);  // any other value falls in again, at least at 9
  EXPECT_EQ(Gauge.dropPos, 9);
  EXPECT_EQ(Gauge.dropPhase, 0);
  EXPECT_EQ(GaugeReset(), -1);
  EXPECT_EQ(Gauge.flashPhase, 0);
  EXPECT_EQ(Gauge.needleShown, -1);
}

TEST_F(GaugeTest, TheTickRedrawsOnlyWhileAnimatedAndShown) {
  SetBarGauge(1000, 0);
  struct Case {
    int32_t animate, hidden;
    int32_t bar;  // after one tick
  } cases[] = {{0, 0, 0}, {1, -1, 0}, {1, 0, 6}, {-3, 0, 6}};
  for (const Case& c : cases) {
    SetBarGauge(0, 1);
    SetBarGauge(1000, 0);
    SetOverlayHidden(c.hidden);
    SetGaugeAnimate(c.animate);
    GaugeTick();
    EXPECT_EQ(Gauge.barShown, c.bar) << c.animate << " " << c.hidden;
  }
}

TEST_F(GaugeTest, TheBarIsCutFromItsBands) {
  MakeBarArt();
  ClearPresented();
  // b = 206: head and filled part from the filled band, then the empty band.
  SetBarGauge(500, 1);
  DrawGauges(0);
  EXPECT_EQ(BarAt(348), std::make_pair(2, 0));
  EXPECT_EQ(BarAt(348 + 218), std::make_pair(2, 218));
  EXPECT_EQ(BarAt(348 + 219), std::make_pair(3, 219));
  EXPECT_EQ(BarAt(789), std::make_pair(3, 441 & 0xFF));  // 442 pixels from x = 348
  EXPECT_EQ(BarAt(790), std::make_pair(0, 0));
  // Beyond a split at 100 the filled part comes from the split band.
  SetBarSplit(243);  // 100 pixels
  DrawGauges(0);
  EXPECT_EQ(BarAt(348 + 112), std::make_pair(2, 112));
  EXPECT_EQ(BarAt(348 + 113), std::make_pair(1, 113));
  EXPECT_EQ(BarAt(348 + 218), std::make_pair(1, 218));
  EXPECT_EQ(BarAt(348 + 219), std::make_pair(3, 219));
  // Only the strip is shown.
  ASSERT_GT(PresentedCount(), 0u);
  RECT r = PresentedAt(PresentedCount() - 1).rect;
  EXPECT_TRUE(r.left == 348 && r.top == 4 && r.right == 800 && r.bottom == 55);
  // An 8-bit target is left alone, without a box on every tick.
  ASSERT_EQ(CreateDIB(main, 0, EngineColourTable, 8), 1);
  SetGaugeAnimate(1);
  for (int i = 0; i < 5; i++) GaugeTick();
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(GaugeTest, SpritesAreBlendedThroughTheirMasks) {
  // The cursor's four frames (blue 1-4) over an opaque mask; the flash's
  // pictures over an absent one leave the strip as it was.
  ASSERT_EQ(MakeRecord(34, 0, 0, 0, 144, 102, 24), 1);
  ASSERT_EQ(MakeRecord(35, 0, 0, 0, 434, 294, 24), 1);
  const WindowSurface* cursor = RecordSurface(34);
  for (int y = 0; y < 51; y++)
    for (int x = 0; x < 144; x++) cursor->bits[y * cursor->rowBytes + 3 * x] = (BYTE)(x / 36 + 1);
  const WindowSurface* flash = RecordSurface(35);
  for (int y = 0; y < 294; y++)
    for (int x = 0; x < 434 * 3; x++) flash->bits[y * flash->rowBytes + x] = (y / 42) % 2 ? 255 : 77;
  SetCursorGauge(0, 1);  // 9 pixels: the sprite at x = 357
  StartFrameFlash();
  const WindowSurface* t = RecordSurface(0);
  for (int frame = 1; frame <= 5; frame++) {
    DrawGauges(1);
    EXPECT_EQ(t->bits[10 * t->rowBytes + 3 * 357], (frame - 1) % 4 + 1);
    EXPECT_EQ(t->bits[10 * t->rowBytes + 3 * 400], 0);  // the flash kept the strip
  }
}

TEST_F(GaugeTest, StartUpHidesTheOverlayAndSeedsTheRandomTableInThePlayerOnly) {
  for (const BuildConfig* build : {&NavreBuild, &SetupBuild}) {
    CurrentBuild = build;
    RandomTable[0] = 0;
    SetGaugeAnimate(1);
    InitExtension();
    EXPECT_EQ(Gauge.overlayHidden, -1);
    EXPECT_EQ(Gauge.animate, 0);
    EXPECT_EQ(RandomTable[0] != 0, build == &NavreBuild);
  }
  CurrentBuild = &NavreBuild;
}

}  // namespace
