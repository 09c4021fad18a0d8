// Builds ToneTable and BlendTable at compile time, in the order their rows
// were first filled, so the odd corner entries (row 255 at -256) come out
// the same.
#include "graphics/blend_tables.h"

static constexpr BlendTableSet BuildBlendTables() {
  BlendTableSet t{};
  for (int c = 0; c < 256; c++) {
    for (int k = 0; k < 128; k++) t.tone[k][c] = (BYTE)((k * c) >> 7);
    for (int k = 128; k < 256; k++) t.tone[k][c] = (BYTE)(c + (((k - 128) * (255 - c)) >> 7));
    t.tone[128][c] = (BYTE)c;
    t.tone[0][c] = 0;
    t.tone[255][c] = 255;
  }
  for (int x = 0; x < 256; x++) {
    for (int a = 0; a < 256; a++) t.blend[a][256 + x] = (int8_t)(a * x / 256);
    t.blend[255][256 + x] = (int8_t)x;
    t.blend[0][256 + x] = 0;
  }
  for (int d = 0; d < 256; d++) {
    for (int a = 0; a < 256; a++) t.blend[a][256 - d] = (int8_t)-t.blend[a][256 + d];
    t.blend[255][256 - (d + 1)] = (int8_t)-d;
  }
  return t;
}

constexpr BlendTableSet BlendTables = BuildBlendTables();
