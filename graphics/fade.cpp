// The fade formula and the timed fade's level steps. Everything is worked
// in 64 bits so any level a script stores gives a defined colour; within
// 0-511 the results are those of the 32-bit formula.
#include "graphics/fade.h"

FadeParams MakeFadeParams(int32_t level, int32_t colourBelow, int32_t colourAbove) {
  FadeParams p;
  int32_t colour;
  if (level < 256) {
    p.factor = 255 - (int64_t)level;
    colour = colourBelow;
  } else {
    p.factor = (level > 511 ? 511 : level) - 256;
    colour = colourAbove;
  }
  p.toward[0] = (BYTE)(colour >> 16);
  p.toward[1] = (BYTE)(colour >> 8);
  p.toward[2] = (BYTE)colour;
  return p;
}

BYTE FadeChannel(int c, int t, int64_t k) {
  int64_t toward = ((int64_t)(256 - c) * t * k) >> 16;
  int64_t keep = ((int64_t)c * (256 - (((int64_t)(256 - t) * k) >> 8))) >> 8;
  return (BYTE)(uint64_t)(toward + keep);
}

void FadeColour(uint32_t rgb, const FadeParams& p, BYTE bgr[3]) {
  bgr[0] = FadeChannel((int)(rgb & 0xFF), p.toward[0], p.factor);
  bgr[1] = FadeChannel((int)((rgb >> 8) & 0xFF), p.toward[1], p.factor);
  bgr[2] = FadeChannel((int)((rgb >> 16) & 0xFF), p.toward[2], p.factor);
}

// A step of 0 or less ends the fade where it stands.
int FadeDone(int32_t level, int32_t target, int32_t step) { return level == target || step <= 0; }

int32_t NextFadeLevel(int32_t level, int32_t target, int32_t step) {
  if (FadeDone(level, target, step)) return level;
  int64_t next = target <= level ? (int64_t)level - step : (int64_t)level + step;
  if (target <= level ? next < target : next > target) next = target;
  return (int32_t)next;
}
