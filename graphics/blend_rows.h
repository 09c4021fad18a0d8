// The vector rows of the tone copy and the blends, one set per vector width
// (blend_rows_sse2.cpp, blend_rows_avx2.cpp, blend_rows_avx512.cpp). They
// compute the table entries from their formulas in 16-bit lanes and give the
// same bytes as the table rows of gradation_rows.cpp, which picks a set
// through the kernel choice of pixel_ops.h.
//
// Tone: levels below 128 give (k c) >> 7; 128-254 give
// 255 - (((256 - k)(255 - c) + 127) >> 7), the same value as the table's
// c + (((k - 128)(255 - c)) >> 7); 255 gives 255. Blend of a toward b at
// level l (255 taken as 256): a + (|b - a| l >> 8) where b is above a, and
// a - (|b - a| l >> 8) where it is below, which truncates toward zero as the
// table does.
#pragma once
#include "platform/wintypes.h"

struct BlendRows {
  void (*tone)(BYTE* d, const BYTE* s, int w, const BYTE level[3]);
  void (*blendConst)(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3]);
  // Each channel at its own mask byte. Every block of a row is read before
  // it is written, so `d` may be `b` itself (the blend by a's own values
  // passes a as the mask).
  void (*blendMask)(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* m, int w);
  // rgba: 4-byte pixels blue, green, red, t; t 0 puts the buffer colour,
  // 255 keeps the destination.
  void (*blendRgba)(BYTE* d, const BYTE* rgba, int w);
};
extern const BlendRows BlendRowsSse2;
extern const BlendRows BlendRowsAvx2;
extern const BlendRows BlendRowsAvx512;

// The table rows the vector rows leave a row's last pixels to.
void ToneRowPlain(BYTE* d, const BYTE* s, int w, const BYTE level[3]);
void BlendConstRowPlain(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3]);
void BlendMaskRowPlain(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* m, int channel, int w);
void BlendRgbaRowPlain(BYTE* d, const BYTE* rgba, int w);

// The rows of one width (SSE2 for anything narrower).
const BlendRows* BlendRowsAt(int level);
