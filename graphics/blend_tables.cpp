// Builds ToneTable and BlendTable in the order their rows were first filled,
// so the odd corner entries (row 255 at -256) come out the same.
#include "graphics/blend_tables.h"

BYTE ToneTable[256][256];
int8_t BlendTable[256][512];

void InitBlendTables() {
  for (int c = 0; c < 256; c++) {
    for (int k = 0; k < 128; k++) ToneTable[k][c] = (BYTE)((k * c) >> 7);
    for (int k = 128; k < 256; k++) ToneTable[k][c] = (BYTE)(c + (((k - 128) * (255 - c)) >> 7));
    ToneTable[128][c] = (BYTE)c;
    ToneTable[0][c] = 0;
    ToneTable[255][c] = 255;
  }
  for (int x = 0; x < 256; x++) {
    for (int a = 0; a < 256; a++) BlendTable[a][256 + x] = (int8_t)(a * x / 256);
    BlendTable[255][256 + x] = (int8_t)x;
    BlendTable[0][256 + x] = 0;
  }
  for (int d = 0; d < 256; d++) {
    for (int a = 0; a < 256; a++) BlendTable[a][256 - d] = (int8_t)-BlendTable[a][256 + d];
    BlendTable[255][256 - (d + 1)] = (int8_t)-d;
  }
}
