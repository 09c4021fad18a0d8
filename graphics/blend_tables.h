// The two lookup tables behind the colour arithmetic of 24-bit surfaces:
// ToneTable darkens (levels 0-127) or brightens (129-254) a channel value,
// 128 leaving it alone and 255 giving white; BlendTable holds the weighted
// difference that moves one value toward another. Built at compile time
// (blend_tables.cpp); every gradation operation, transition and the text
// renderer read them.
//
//   BYTE toned = ToneTable[level][c];
//   BYTE mixed = BlendValue(a, b, level);   // level 0: a, 255: b
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

struct BlendTableSet {
  BYTE tone[256][256];
  int8_t blend[256][512];
};
extern const BlendTableSet BlendTables;

// ToneTable[k][c]: k < 128: (k c) >> 7; 128-254: c + (((k - 128)(255 - c)) >> 7); 255: 255.
inline constexpr const BYTE (&ToneTable)[256][256] = BlendTables.tone;
// BlendTable[a][256 + x] for x = b - c in -256..255: x a / 256 truncated
// toward zero (row 255: x itself), stored as a byte that is added to the
// first value modulo 256.
inline constexpr const int8_t (&BlendTable)[256][512] = BlendTables.blend;

// a moved toward b at `level` through BlendTable.
inline BYTE BlendValue(BYTE a, BYTE b, int level) {
  return (BYTE)(a + BlendTable[level][256 + b - a]);
}

// The tone or blend level of channel k (0 blue, 1 green, 2 red) in a script
// colour 0x00BBGGRR.
inline BYTE ChannelOfScriptColour(int32_t colour, int k) {
  return (BYTE)((uint32_t)colour >> (8 * (2 - k)));
}
