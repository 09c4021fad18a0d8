// The fade arithmetic behind the engine palette: how a level turns a base
// colour toward one of the two fade colours, and how the timed fade moves
// the level. Pure functions; palette.cpp applies them to the palette.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Level 256 (and 255) leaves colours alone; 0-254 fade toward `colourBelow`,
// 257-511 toward `colourAbove` (both script colours 0x00BBGGRR); levels
// above 511 count as 511.
struct FadeParams {
  int64_t factor;   // k of the formula
  BYTE toward[3];   // fade colour as blue, green, red
};
FadeParams MakeFadeParams(int32_t level, int32_t colourBelow, int32_t colourAbove);

// One channel c (0-255) toward t with factor k, low 8 bits of the result.
BYTE FadeChannel(int c, int t, int64_t k);

// A base colour 0x00RRGGBB faded, as blue, green, red.
void FadeColour(uint32_t rgb, const FadeParams& p, BYTE bgr[3]);

// The next level of the timed fade, or `level` itself when the fade is over.
int32_t NextFadeLevel(int32_t level, int32_t target, int32_t step);
// 1 when the timed fade has nothing left to do.
int FadeDone(int32_t level, int32_t target, int32_t step);
