// The SSE2 rows of the tone copy and the blends (the narrowest vectors,
// which every x86-64 processor has): 16 pixels (48 bytes) a step, even and
// odd bytes in the two halves of 16-bit lanes, the rest of a row through
// the table rows. The RGBA blend goes four pixels a step, its 3-byte
// destination pixels moved to and from 4-byte lanes one by one (SSE2 has no
// byte shuffle). Without SSE2 the table rows stand in.
#include <cstring>

#include "graphics/blend_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

// Bytes blue, green, red of `bgr` repeated over 48 bytes.
struct Pattern48 {
  __m128i v[3];
};

Pattern48 Repeat(BYTE c0, BYTE c1, BYTE c2) {
  alignas(16) BYTE p[48];
  const BYTE c[3] = {c0, c1, c2};
  for (int j = 0; j < 48; j++) p[j] = c[j % 3];
  Pattern48 r;
  for (int t = 0; t < 3; t++) r.v[t] = _mm_load_si128((const __m128i*)(p + 16 * t));
  return r;
}

inline __m128i LowBytes() { return _mm_set1_epi16(0x00FF); }
inline __m128i HighBytes() { return _mm_set1_epi16((short)0xFF00); }

// The tone constants of one register: bytes inverted before and after
// (brightening levels work on 255 - c), the multiplier and the rounding
// of the even and the odd bytes.
struct ToneLanes {
  __m128i flip, multE, multO, biasE, biasO;
};

void MakeTone(const BYTE level[3], ToneLanes t[3]) {
  BYTE flip[3], mult[3];
  for (int k = 0; k < 3; k++) {
    int l = level[k];
    flip[k] = l >= 128 ? 0xFF : 0;
    mult[k] = (BYTE)(l < 128 ? l : l < 255 ? 256 - l : 0);
  }
  Pattern48 f = Repeat(flip[0], flip[1], flip[2]), m = Repeat(mult[0], mult[1], mult[2]);
  for (int r = 0; r < 3; r++) {
    t[r].flip = f.v[r];
    t[r].multE = _mm_and_si128(m.v[r], LowBytes());
    t[r].multO = _mm_srli_epi16(m.v[r], 8);
    t[r].biasE = _mm_and_si128(f.v[r], _mm_set1_epi16(0x7F));
    t[r].biasO = _mm_srli_epi16(f.v[r], 9);
  }
}

inline __m128i Tone16(__m128i x, const ToneLanes& t) {
  __m128i y = _mm_xor_si128(x, t.flip);
  __m128i e = _mm_and_si128(y, LowBytes()), o = _mm_srli_epi16(y, 8);
  __m128i re = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(e, t.multE), t.biasE), 7);
  __m128i ro = _mm_and_si128(_mm_slli_epi16(_mm_add_epi16(_mm_mullo_epi16(o, t.multO), t.biasO), 1), HighBytes());
  return _mm_xor_si128(_mm_or_si128(re, ro), t.flip);
}

void ToneRow(BYTE* d, const BYTE* s, int w, const BYTE level[3]) {
  ToneLanes t[3];
  MakeTone(level, t);
  int i = 0;
  for (; i + 16 <= w; i += 16, d += 48, s += 48)
    for (int r = 0; r < 3; r++)
      _mm_storeu_si128((__m128i*)(d + 16 * r), Tone16(_mm_loadu_si128((const __m128i*)(s + 16 * r)), t[r]));
  ToneRowPlain(d, s, w - i, level);
}

// The levels of the even and the odd bytes as 16-bit lanes, 255 taken as
// 256.
inline void Levels(__m128i l, __m128i* le, __m128i* lo) {
  const __m128i full = _mm_set1_epi16(255);
  __m128i e = _mm_and_si128(l, LowBytes()), o = _mm_srli_epi16(l, 8);
  *le = _mm_sub_epi16(e, _mm_cmpeq_epi16(e, full));
  *lo = _mm_sub_epi16(o, _mm_cmpeq_epi16(o, full));
}

// a toward b, 16 bytes: the distance |b - a| times the level in 16-bit
// lanes (even and odd bytes apart), its high byte added to a or taken off.
inline __m128i Blend16(__m128i a, __m128i b, __m128i le, __m128i lo) {
  __m128i up = _mm_subs_epu8(b, a), d = _mm_or_si128(up, _mm_subs_epu8(a, b));
  __m128i pe = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(d, LowBytes()), le), 8);
  __m128i po = _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(d, 8), lo), HighBytes());
  __m128i p = _mm_or_si128(pe, po);
  __m128i down = _mm_cmpeq_epi8(up, _mm_setzero_si128());  // b <= a: -p (p is 0 where equal)
  return _mm_add_epi8(a, _mm_sub_epi8(_mm_xor_si128(p, down), down));
}

void BlendConstRow(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3]) {
  Pattern48 l = Repeat(level[0], level[1], level[2]);
  __m128i le[3], lo[3];
  for (int r = 0; r < 3; r++) Levels(l.v[r], &le[r], &lo[r]);
  int i = 0;
  for (; i + 16 <= w; i += 16, d += 48, a += 48, b += 48)
    for (int r = 0; r < 3; r++) {
      __m128i va = _mm_loadu_si128((const __m128i*)(a + 16 * r)), vb = _mm_loadu_si128((const __m128i*)(b + 16 * r));
      _mm_storeu_si128((__m128i*)(d + 16 * r), Blend16(va, vb, le[r], lo[r]));
    }
  BlendConstRowPlain(d, a, b, w - i, level);
}

void BlendMaskRow(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* m, int w) {
  int i = 0;
  for (; i + 16 <= w; i += 16, d += 48, a += 48, b += 48, m += 48)
    for (int r = 0; r < 3; r++) {
      __m128i va = _mm_loadu_si128((const __m128i*)(a + 16 * r)), vb = _mm_loadu_si128((const __m128i*)(b + 16 * r));
      __m128i le, lo;
      Levels(_mm_loadu_si128((const __m128i*)(m + 16 * r)), &le, &lo);
      _mm_storeu_si128((__m128i*)(d + 16 * r), Blend16(va, vb, le, lo));
    }
  BlendMaskRowPlain(d, a, b, m, -1, w - i);
}

// Four pixels a step; a fifth must follow so that the destination may be
// read four bytes at a time.
void BlendRgbaRow(BYTE* d, const BYTE* p, int w) {
  int i = 0;
  for (; i + 5 <= w; i += 4, d += 12, p += 16) {
    // Pixel j's three bytes and the next pixel's first in lane j.
    alignas(16) uint32_t px[4];
    for (int j = 0; j < 4; j++) memcpy(&px[j], d + 3 * j, 4);
    __m128i vd = _mm_load_si128((const __m128i*)px);
    __m128i vp = _mm_loadu_si128((const __m128i*)p);
    __m128i t = _mm_srli_epi32(vp, 24);
    t = _mm_or_si128(t, _mm_slli_epi32(t, 8));
    t = _mm_or_si128(t, _mm_slli_epi32(t, 16));
    __m128i le, lo;
    Levels(t, &le, &lo);
    _mm_store_si128((__m128i*)px, Blend16(vp, vd, le, lo));
    // Each 4-byte write spills onto the next pixel, which is written next.
    memcpy(d, &px[0], 4);
    memcpy(d + 3, &px[1], 4);
    memcpy(d + 6, &px[2], 4);
    memcpy(d + 9, &px[3], 3);
  }
  BlendRgbaRowPlain(d, p, w - i);
}

}  // namespace

const BlendRows BlendRowsSse2 = {ToneRow, BlendConstRow, BlendMaskRow, BlendRgbaRow};

#else  // the table rows

static void BlendMaskRowTable(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* m, int w) {
  BlendMaskRowPlain(d, a, b, m, -1, w);
}

const BlendRows BlendRowsSse2 = {ToneRowPlain, BlendConstRowPlain, BlendMaskRowTable, BlendRgbaRowPlain};

#endif
