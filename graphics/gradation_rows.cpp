// The row kernels of the gradation operations. The plain rows look every
// channel up in ToneTable and BlendTable; the vector rows compute the same
// entries from their formulas, 16 pixels (48 bytes) per step in SSE2
// registers, and leave the rest of a row to the plain rows, so both paths
// give identical bytes.
#include <cstring>

#include "graphics/blend_tables.h"
#include "graphics/gradation.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static void ToneRowPlain(BYTE* d, const BYTE* s, int w, const BYTE level[3]) {
  const BYTE* t0 = ToneTable[level[0]];
  const BYTE* t1 = ToneTable[level[1]];
  const BYTE* t2 = ToneTable[level[2]];
  for (int i = 0; i < w; i++, d += 3, s += 3) {
    d[0] = t0[s[0]];
    d[1] = t1[s[1]];
    d[2] = t2[s[2]];
  }
}

static void BlendConstRowPlain(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3]) {
  const int8_t* r[3] = {BlendTable[level[0]] + 256, BlendTable[level[1]] + 256, BlendTable[level[2]] + 256};
  for (int i = 0; i < w; i++, d += 3, a += 3, b += 3)
    for (int k = 0; k < 3; k++) d[k] = (BYTE)(a[k] + r[k][b[k] - a[k]]);
}

static void BlendMaskRowPlain(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* m, int channel, int w) {
  for (int i = 0; i < w; i++, d += 3, a += 3, b += 3, m += 3)
    for (int k = 0; k < 3; k++) d[k] = BlendValue(a[k], b[k], m[channel < 0 ? k : channel]);
}

static void BlendSelfRowPlain(BYTE* d, const BYTE* a, const BYTE* b, int w) {
  for (int i = 0; i < w; i++, d += 3, a += 3, b += 3)
    for (int k = 0; k < 3; k++) d[k] = BlendValue(a[k], b[k], a[k]);
}

static void BlendRgbaRowPlain(BYTE* d, const BYTE* p, int w) {
  for (int i = 0; i < w; i++, d += 3, p += 4)
    for (int k = 0; k < 3; k++) d[k] = BlendValue(p[k], d[k], p[3]);
}

#if defined(__SSE2__)

// Per-lane constants of a tone level for one 16-byte third of 16 pixels.
struct ToneLanes {
  __m128i darkLo, darkHi;      // k for levels below 128, else 0
  __m128i brightLo, brightHi;  // k - 128 for 128-254, else 0
  __m128i brightMaskLo, brightMaskHi;
  __m128i white;               // 0xFF bytes where k is 255
};

static ToneLanes MakeToneLanes(const BYTE level[3], int third) {
  alignas(16) uint16_t dark[16], bright[16], mask[16];
  alignas(16) BYTE white[16];
  for (int j = 0; j < 16; j++) {
    int k = level[(third * 16 + j) % 3];
    dark[j] = k < 128 ? (uint16_t)k : 0;
    bright[j] = k >= 128 && k < 255 ? (uint16_t)(k - 128) : 0;
    mask[j] = k >= 128 && k < 255 ? 0xFFFF : 0;
    white[j] = k == 255 ? 0xFF : 0;
  }
  ToneLanes t;
  t.darkLo = _mm_load_si128((const __m128i*)dark);
  t.darkHi = _mm_load_si128((const __m128i*)(dark + 8));
  t.brightLo = _mm_load_si128((const __m128i*)bright);
  t.brightHi = _mm_load_si128((const __m128i*)(bright + 8));
  t.brightMaskLo = _mm_load_si128((const __m128i*)mask);
  t.brightMaskHi = _mm_load_si128((const __m128i*)(mask + 8));
  t.white = _mm_load_si128((const __m128i*)white);
  return t;
}

static inline __m128i Tone8(__m128i c, __m128i dark, __m128i bright, __m128i mask) {
  const __m128i c255 = _mm_set1_epi16(255);
  __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(c, dark), 7);
  __m128i hi = _mm_add_epi16(c, _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(c255, c), bright), 7));
  return _mm_add_epi16(lo, _mm_and_si128(hi, mask));
}

static inline __m128i Tone16(__m128i c, const ToneLanes& t) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = Tone8(_mm_unpacklo_epi8(c, zero), t.darkLo, t.brightLo, t.brightMaskLo);
  __m128i hi = Tone8(_mm_unpackhi_epi8(c, zero), t.darkHi, t.brightHi, t.brightMaskHi);
  return _mm_or_si128(_mm_packus_epi16(lo, hi), t.white);
}

static void ToneRowFast(BYTE* d, const BYTE* s, int w, const BYTE level[3]) {
  ToneLanes t0 = MakeToneLanes(level, 0), t1 = MakeToneLanes(level, 1), t2 = MakeToneLanes(level, 2);
  int i = 0;
  for (; i + 16 <= w; i += 16, d += 48, s += 48) {
    __m128i c0 = _mm_loadu_si128((const __m128i*)s);
    __m128i c1 = _mm_loadu_si128((const __m128i*)(s + 16));
    __m128i c2 = _mm_loadu_si128((const __m128i*)(s + 32));
    _mm_storeu_si128((__m128i*)d, Tone16(c0, t0));
    _mm_storeu_si128((__m128i*)(d + 16), Tone16(c1, t1));
    _mm_storeu_si128((__m128i*)(d + 32), Tone16(c2, t2));
  }
  ToneRowPlain(d, s, w - i, level);
}

// a + (b - a) * L / 256 truncated toward zero, for 8 values widened to 16
// bits; L is the level with 255 taken as 256 so that it gives b exactly.
static inline __m128i Blend8(__m128i a, __m128i b, __m128i l) {
  __m128i x = _mm_sub_epi16(b, a);
  __m128i neg = _mm_cmpgt_epi16(_mm_setzero_si128(), x);
  __m128i ax = _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
  __m128i t = _mm_srli_epi16(_mm_mullo_epi16(ax, l), 8);
  t = _mm_sub_epi16(_mm_xor_si128(t, neg), neg);
  return _mm_add_epi16(a, t);
}

// Widens byte levels to 16 bits with 255 turned into 256.
static inline __m128i Level8(__m128i l) {
  return _mm_sub_epi16(l, _mm_cmpeq_epi16(l, _mm_set1_epi16(255)));
}

static inline __m128i Blend16(__m128i a, __m128i b, __m128i l) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = Blend8(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), Level8(_mm_unpacklo_epi8(l, zero)));
  __m128i hi = Blend8(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), Level8(_mm_unpackhi_epi8(l, zero)));
  return _mm_packus_epi16(lo, hi);
}

static inline void Blend48(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* l) {
  for (int j = 0; j < 48; j += 16) {
    __m128i va = _mm_loadu_si128((const __m128i*)(a + j));
    __m128i vb = _mm_loadu_si128((const __m128i*)(b + j));
    __m128i vl = _mm_loadu_si128((const __m128i*)(l + j));
    _mm_storeu_si128((__m128i*)(d + j), Blend16(va, vb, vl));
  }
}

static void BlendConstRowFast(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3]) {
  alignas(16) BYTE pattern[48];
  for (int j = 0; j < 48; j++) pattern[j] = level[j % 3];
  int i = 0;
  for (; i + 16 <= w; i += 16, d += 48, a += 48, b += 48) Blend48(d, a, b, pattern);
  BlendConstRowPlain(d, a, b, w - i, level);
}

static void BlendMaskRowFast(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* m, int w) {
  int i = 0;
  for (; i + 16 <= w; i += 16, d += 48, a += 48, b += 48, m += 48) Blend48(d, a, b, m);
  BlendMaskRowPlain(d, a, b, m, -1, w - i);
}

static void BlendSelfRowFast(BYTE* d, const BYTE* a, const BYTE* b, int w) {
  int i = 0;
  // d may be b itself; each 16-byte piece is read before it is written.
  for (; i + 16 <= w; i += 16, d += 48, a += 48, b += 48) Blend48(d, a, b, a);
  BlendSelfRowPlain(d, a, b, w - i);
}

// The buffer's 4-byte pixels would have to be regrouped into 3-byte ones
// first, which costs more than the table lookups save: the RGBA blend keeps
// its table rows on both paths.
static void BlendRgbaRowFast(BYTE* d, const BYTE* p, int w) { BlendRgbaRowPlain(d, p, w); }

#else

static void ToneRowFast(BYTE* d, const BYTE* s, int w, const BYTE level[3]) { ToneRowPlain(d, s, w, level); }
static void BlendConstRowFast(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3]) {
  BlendConstRowPlain(d, a, b, w, level);
}
static void BlendMaskRowFast(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* m, int w) {
  BlendMaskRowPlain(d, a, b, m, -1, w);
}
static void BlendSelfRowFast(BYTE* d, const BYTE* a, const BYTE* b, int w) { BlendSelfRowPlain(d, a, b, w); }
static void BlendRgbaRowFast(BYTE* d, const BYTE* p, int w) { BlendRgbaRowPlain(d, p, w); }

#endif

void ToneRow(BYTE* d, const BYTE* s, int w, const BYTE level[3], int fast) {
  fast ? ToneRowFast(d, s, w, level) : ToneRowPlain(d, s, w, level);
}

void BlendConstRow(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3], int fast) {
  fast ? BlendConstRowFast(d, a, b, w, level) : BlendConstRowPlain(d, a, b, w, level);
}

void BlendMaskRow(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* mask, int channel, int w, int fast) {
  fast && channel < 0 ? BlendMaskRowFast(d, a, b, mask, w) : BlendMaskRowPlain(d, a, b, mask, channel, w);
}

void BlendSelfRow(BYTE* d, const BYTE* a, const BYTE* b, int w, int fast) {
  fast ? BlendSelfRowFast(d, a, b, w) : BlendSelfRowPlain(d, a, b, w);
}

void BlendRgbaRow(BYTE* d, const BYTE* rgba, int w, int fast) {
  fast ? BlendRgbaRowFast(d, rgba, w) : BlendRgbaRowPlain(d, rgba, w);
}
