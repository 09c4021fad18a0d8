// The row kernels of the gradation operations. The plain rows look every
// channel up in ToneTable and BlendTable; the vector rows (blend_rows.h)
// compute the same entries from their formulas at the width the kernel
// choice of pixel_ops.h picks for each operation, so both paths give
// identical bytes.
#include "graphics/blend_rows.h"
#include "graphics/blend_tables.h"
#include "graphics/gradation.h"
#include "graphics/pixel_ops.h"

void ToneRowPlain(BYTE* d, const BYTE* s, int w, const BYTE level[3]) {
  const BYTE* t0 = ToneTable[level[0]];
  const BYTE* t1 = ToneTable[level[1]];
  const BYTE* t2 = ToneTable[level[2]];
  for (int i = 0; i < w; i++, d += 3, s += 3) {
    d[0] = t0[s[0]];
    d[1] = t1[s[1]];
    d[2] = t2[s[2]];
  }
}

void BlendConstRowPlain(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3]) {
  const int8_t* r[3] = {BlendTable[level[0]] + 256, BlendTable[level[1]] + 256, BlendTable[level[2]] + 256};
  for (int i = 0; i < w; i++, d += 3, a += 3, b += 3)
    for (int k = 0; k < 3; k++) d[k] = (BYTE)(a[k] + r[k][b[k] - a[k]]);
}

void BlendMaskRowPlain(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* m, int channel, int w) {
  for (int i = 0; i < w; i++, d += 3, a += 3, b += 3, m += 3)
    for (int k = 0; k < 3; k++) d[k] = BlendValue(a[k], b[k], m[channel < 0 ? k : channel]);
}

static void BlendSelfRowPlain(BYTE* d, const BYTE* a, const BYTE* b, int w) {
  for (int i = 0; i < w; i++, d += 3, a += 3, b += 3)
    for (int k = 0; k < 3; k++) d[k] = BlendValue(a[k], b[k], a[k]);
}

void BlendRgbaRowPlain(BYTE* d, const BYTE* p, int w) {
  for (int i = 0; i < w; i++, d += 3, p += 4)
    for (int k = 0; k < 3; k++) d[k] = BlendValue(p[k], d[k], p[3]);
}

const BlendRows* BlendRowsAt(int level) {
  switch (level) {
    case PixelVectorAvx512: return &BlendRowsAvx512;
    case PixelVectorAvx2: return &BlendRowsAvx2;
    default: return &BlendRowsSse2;
  }
}

static inline const BlendRows* Vector(int kernel) { return BlendRowsAt(PixelKernelLevel(kernel)); }

void ToneRow(BYTE* d, const BYTE* s, int w, const BYTE level[3], int fast) {
  fast ? Vector(KernelTone)->tone(d, s, w, level) : ToneRowPlain(d, s, w, level);
}

void BlendConstRow(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3], int fast) {
  fast ? Vector(KernelBlendConst)->blendConst(d, a, b, w, level) : BlendConstRowPlain(d, a, b, w, level);
}

void BlendMaskRow(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* mask, int channel, int w, int fast) {
  fast && channel < 0 ? Vector(KernelBlendMask)->blendMask(d, a, b, mask, w)
                      : BlendMaskRowPlain(d, a, b, mask, channel, w);
}

// a's own values are its mask; d may be b.
void BlendSelfRow(BYTE* d, const BYTE* a, const BYTE* b, int w, int fast) {
  fast ? Vector(KernelBlendMask)->blendMask(d, a, b, a, w) : BlendSelfRowPlain(d, a, b, w);
}

void BlendRgbaRow(BYTE* d, const BYTE* rgba, int w, int fast) {
  fast ? Vector(KernelBlendRgba)->blendRgba(d, rgba, w) : BlendRgbaRowPlain(d, rgba, w);
}
