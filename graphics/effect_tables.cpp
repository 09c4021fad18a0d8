// The transitions' tables and frame size (see effect_tables.h).
#include "graphics/effect_tables.h"

#include <algorithm>
#include <cmath>

#include "core/base/random.h"
#include "graphics/window_record.h"
#include "platform/pixels/surface.h"

int32_t EffectWidth = 0, EffectHeight = 0;
uint8_t SineTable[SineRows][128];
uint8_t RampTable[RampRows][256];
uint8_t RandomTable[128];

void BuildSineTable() {
  for (int k = 0; k < SineRows; k++)
    for (int i = 0; i < 128; i++)
      SineTable[k][i] = (uint8_t)(int)(128.0 + 4.0 * k * std::sin(i * 0.04908738521234052));
}

void BuildRampTable() {
  for (int r = 0; r < RampRows; r++)
    for (int c = 0; c < 256; c++) RampTable[r][c] = (uint8_t)std::clamp(c + 255 - 2 * r, 0, 255);
}

void BuildRandomTable() {
  SeedRandom(127);
  for (int i = 0; i < 127; i++) RandomTable[i] = (uint8_t)NextRandom();
  RandomTable[127] = 0;
}

// Scripts may write any size into record 0's fields; no surface is larger
// than MaxSurfaceSide, so a frame beyond it would only spin the effects'
// loops over rectangles that are clipped away.
void StoreScreenSize() {
  EffectWidth = std::clamp(WindowTable[MainWindowRecord].width, 0, MaxSurfaceSide);
  EffectHeight = std::clamp(WindowTable[MainWindowRecord].height, 0, MaxSurfaceSide);
}
