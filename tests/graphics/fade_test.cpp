// The fade formula at its edge levels and the timed fade's steps.
#include "graphics/fade.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

const int32_t Black = 0, White = 0xFFFFFF;

uint32_t Faded(uint32_t rgb, int32_t level, int32_t below = Black, int32_t above = White) {
  BYTE bgr[3];
  FadeColour(rgb, MakeFadeParams(level, below, above), bgr);
  return bgr[0] | bgr[1] << 8 | bgr[2] << 16;
}

TEST(Fade, EdgeLevels) {
  struct Case {
    uint32_t rgb;
    int32_t level;
    uint32_t want;
  } cases[] = {
      {0x123456, 255, 0x123456}, {0x123456, 256, 0x123456}, {0xFFFFFF, 255, 0xFFFFFF},
      {0x123456, 0, 0x000000},   {0xFFFFFF, 0, 0x000000},   {0x000000, 511, 0xFEFEFE},
      {0xFFFFFF, 511, 0xFFFFFF}, {0x00FF00, 511, 0xFEFFFE},
  };
  for (const Case& c : cases) EXPECT_EQ(Faded(c.rgb, c.level), c.want) << c.level;
}

TEST(Fade, LevelsAbove511FadeAs511) {
  for (uint32_t rgb : {0x000000u, 0x804020u, 0xFFFFFFu, 0x01FE7Fu})
    EXPECT_EQ(Faded(rgb, 600), Faded(rgb, 511));
}

TEST(Fade, ChannelsFadeTowardTheirOwnChannel) {
  // Script colour 0x00BBGGRR: pure red. At level 0 black becomes pure red.
  EXPECT_EQ(Faded(0x000000, 0, 0x0000FF), 0xFE0000u);
  // Half way the base colour and the fade colour mix.
  uint32_t half = Faded(0x000000, 384, Black, White);
  EXPECT_GT(half & 0xFF, 100u);
  EXPECT_LT(half & 0xFF, 160u);
}

TEST(Fade, FormulaValues) {
  // Hand-worked: c = 100, t = 200, k = 128.
  // (156*200*128 >> 16) = 60; 256 - (56*128 >> 8) = 228; 100*228 >> 8 = 89.
  EXPECT_EQ(FadeChannel(100, 200, 128), 149);
  EXPECT_EQ(FadeChannel(37, 99, 0), 37);
}

TEST(Fade, LevelsOutsideTheRangeAreDefined) {
  // Only the low 8 bits matter; the point is that nothing overflows.
  Faded(0x7F7F7F, -1000);
  Faded(0x7F7F7F, INT_MIN);
  Faded(0xFFFFFF, INT_MAX);
  EXPECT_EQ(Faded(0xABCDEF, INT_MAX), Faded(0xABCDEF, 511));
}

TEST(Fade, TimedFadeFrom256To0TakesThirtyTwoTicks) {
  int32_t level = 256;
  int ticks = 0;
  while (!FadeDone(level, 0, 8)) {
    level = NextFadeLevel(level, 0, 8);
    ticks++;
  }
  EXPECT_EQ(ticks, 32);
  EXPECT_EQ(level, 0);
}

TEST(Fade, StepsStopAtTheTarget) {
  EXPECT_EQ(NextFadeLevel(256, 250, 8), 250);
  EXPECT_EQ(NextFadeLevel(250, 256, 8), 256);
  EXPECT_EQ(NextFadeLevel(0, 511, 100), 100);
  EXPECT_EQ(NextFadeLevel(INT_MIN, INT_MAX, INT_MAX), -1);
  EXPECT_EQ(NextFadeLevel(INT_MAX, INT_MIN, INT_MAX), 0);
}

TEST(Fade, StepOfZeroOrLessEndsTheFade) {
  EXPECT_TRUE(FadeDone(256, 0, 0));
  EXPECT_TRUE(FadeDone(256, 0, -8));
  EXPECT_EQ(NextFadeLevel(256, 0, -8), 256);
  EXPECT_TRUE(FadeDone(100, 100, 8));
  EXPECT_FALSE(FadeDone(100, 0, 8));
}

}  // namespace
