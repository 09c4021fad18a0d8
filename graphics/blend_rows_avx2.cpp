// The AVX2 rows of the tone copy and the blends: 32 pixels (96 bytes) a
// step, the rest of a row through the table rows; the tone copy works on
// even and odd bytes in the two halves of 16-bit lanes, the blends on the
// low and the high halves of each 16-byte lane. Each function carries the
// target, the rest of the program does not. The RGBA blend regroups the
// buffer's 4-byte pixels into 3-byte ones (and its t byte onto all three)
// by in-lane shuffles of overlapping loads.
#include "graphics/blend_rows.h"
#include "graphics/simd_rows.h"

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
namespace {

AVX2 inline __m256i LowBytes() { return _mm256_set1_epi16(0x00FF); }
AVX2 inline __m256i HighBytes() { return _mm256_set1_epi16((short)0xFF00); }

// The tone constants of one register: bytes inverted before and after
// (brightening levels work on 255 - c), the multiplier and the rounding of
// the even and the odd bytes.
struct ToneLanes {
  __m256i flip, multE, multO, biasE, biasO;
};

AVX2 void MakeTone(const BYTE level[3], ToneLanes t[3]) {
  BYTE flip[3], mult[3];
  for (int k = 0; k < 3; k++) {
    int l = level[k];
    flip[k] = l >= 128 ? 0xFF : 0;
    mult[k] = (BYTE)(l < 128 ? l : l < 255 ? 256 - l : 0);
  }
  __m256i f[3], m[3];
  Spread96(PixelWord(flip), f);
  Spread96(PixelWord(mult), m);
  for (int r = 0; r < 3; r++) {
    t[r].flip = f[r];
    t[r].multE = _mm256_and_si256(m[r], LowBytes());
    t[r].multO = _mm256_srli_epi16(m[r], 8);
    t[r].biasE = _mm256_and_si256(f[r], _mm256_set1_epi16(0x7F));
    t[r].biasO = _mm256_srli_epi16(f[r], 9);
  }
}

AVX2 inline __m256i Tone32(__m256i x, const ToneLanes& t) {
  __m256i y = _mm256_xor_si256(x, t.flip);
  __m256i e = _mm256_and_si256(y, LowBytes()), o = _mm256_srli_epi16(y, 8);
  __m256i re = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(e, t.multE), t.biasE), 7);
  __m256i ro =
      _mm256_and_si256(_mm256_slli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(o, t.multO), t.biasO), 1), HighBytes());
  return _mm256_xor_si256(_mm256_or_si256(re, ro), t.flip);
}

AVX2 void ToneRow(BYTE* d, const BYTE* s, int w, const BYTE level[3]) {
  ToneLanes t[3];
  MakeTone(level, t);
  int i = 0;
  for (; i + 32 <= w; i += 32, d += 96, s += 96)
    for (int r = 0; r < 3; r++)
      _mm256_storeu_si256((__m256i*)(d + 32 * r), Tone32(_mm256_loadu_si256((const __m256i*)(s + 32 * r)), t[r]));
  ToneRowPlain(d, s, w - i, level);
}

// The levels of the low and the high halves of each 16-byte lane as 16-bit
// lanes, 255 given a high byte of 1 (255 + 256: see Blend32).
AVX2 inline void Levels(__m256i l, __m256i* lo, __m256i* hi) {
  __m256i full = _mm256_subs_epu8(l, _mm256_set1_epi8((char)254));  // 1 where l is 255
  *lo = _mm256_unpacklo_epi8(l, full);
  *hi = _mm256_unpackhi_epi8(l, full);
}

// a toward b, 32 bytes: p = |b - a| l >> 8 in 16-bit lanes made of the low
// and the high halves of each 16-byte lane (so that one saturating pack
// joins them in order), then max(a - p, min(a + p, b)): with p at most
// |b - a| that is a + p where b is above a and a - p where it is below. A
// level of 255 (lanes of 255 + 256) gives a p of at least |b - a| (at most
// 509, which the pack saturates), so the result is b itself.
AVX2 inline __m256i Blend32(__m256i a, __m256i b, __m256i lo, __m256i hi) {
  __m256i d = _mm256_or_si256(_mm256_subs_epu8(b, a), _mm256_subs_epu8(a, b));
  __m256i z = _mm256_setzero_si256();
  __m256i p = _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(z, d), lo),
                                  _mm256_mulhi_epu16(_mm256_unpackhi_epi8(z, d), hi));
  return _mm256_max_epu8(_mm256_subs_epu8(a, p), _mm256_min_epu8(_mm256_adds_epu8(a, p), b));
}

// The same at levels given as bytes.
AVX2 inline __m256i BlendBytes(__m256i a, __m256i b, __m256i l) {
  __m256i lo, hi;
  Levels(l, &lo, &hi);
  return Blend32(a, b, lo, hi);
}

AVX2 void BlendConstRow(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3]) {
  __m256i l[3], lo[3], hi[3];
  Spread96(PixelWord(level), l);
  for (int r = 0; r < 3; r++) Levels(l[r], &lo[r], &hi[r]);
  int i = 0;
  for (; i + 32 <= w; i += 32, d += 96, a += 96, b += 96)
    for (int r = 0; r < 3; r++) {
      __m256i va = _mm256_loadu_si256((const __m256i*)(a + 32 * r));
      __m256i vb = _mm256_loadu_si256((const __m256i*)(b + 32 * r));
      _mm256_storeu_si256((__m256i*)(d + 32 * r), Blend32(va, vb, lo[r], hi[r]));
    }
  BlendConstRowPlain(d, a, b, w - i, level);
}

AVX2 void BlendMaskRow(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* m, int w) {
  int i = 0;
  for (; i + 32 <= w; i += 32, d += 96, a += 96, b += 96, m += 96)
    for (int r = 0; r < 3; r++) {
      __m256i va = _mm256_loadu_si256((const __m256i*)(a + 32 * r));
      __m256i vb = _mm256_loadu_si256((const __m256i*)(b + 32 * r));
      _mm256_storeu_si256((__m256i*)(d + 32 * r), BlendBytes(va, vb, _mm256_loadu_si256((const __m256i*)(m + 32 * r))));
    }
  BlendMaskRowPlain(d, a, b, m, -1, w - i);
}

// Where the bytes of one 96-byte step of the RGBA blend come from (a 32-byte
// load's lower 16-byte lane holds four pixels, its upper lane the four
// after them). Colour: output register r is made of two loads, at pixels
// First[r] and Second[r], which between them hold every pixel of both its
// lanes; a shuffle of each takes the colour bytes it holds and zeroes the
// rest. t: the load at pixel Whole[r] (one of those two) has its pixels'
// t at byte 3 of each 4-byte group, and a load 2 bytes before pixel
// Shifted[r] has those of pixels Shifted[r] - 1 onward at byte 1; the two
// blended word by word hold the t of every pixel of both lanes, so one
// shuffle spreads them. Every load stays inside the step's 128 bytes.
constexpr int First[3] = {0, 10, 21}, Second[3] = {3, 14, 24};
constexpr int Whole[3] = {0, 10, 24}, Shifted[3] = {4, 15, 21};

struct Regroup {
  alignas(32) int8_t colour[3][2][32];
  alignas(32) int8_t alpha[3][32];
};

constexpr Regroup MakeRegroup() {
  Regroup x{};
  for (int r = 0; r < 3; r++)
    for (int j = 0; j < 32; j++) {
      int o = 32 * r + j, pixel = o / 3, lane = j / 16;
      int first = First[r] + 4 * lane, second = Second[r] + 4 * lane;
      int from = pixel < first + 4 ? first : second;  // the first load that holds it
      for (int k = 0; k < 2; k++)
        x.colour[r][k][j] = from == (k == 0 ? first : second) ? (int8_t)(4 * (pixel - from) + o % 3) : (int8_t)-128;
      int whole = Whole[r] + 4 * lane, shifted = Shifted[r] - 1 + 4 * lane;
      x.alpha[r][j] = (int8_t)(pixel >= whole && pixel < whole + 4 ? 4 * (pixel - whole) + 3 : 4 * (pixel - shifted) + 1);
    }
  return x;
}

constexpr Regroup Groups = MakeRegroup();

AVX2 inline __m256i Mask(const int8_t* m) { return _mm256_load_si256((const __m256i*)m); }

AVX2 void BlendRgbaRow(BYTE* d, const BYTE* p, int w) {
  int i = 0;
  for (; i + 32 <= w; i += 32, d += 96, p += 128)
    for (int r = 0; r < 3; r++) {
      __m256i x = _mm256_loadu_si256((const __m256i*)(p + 4 * First[r]));
      __m256i y = _mm256_loadu_si256((const __m256i*)(p + 4 * Second[r]));
      __m256i c = _mm256_or_si256(_mm256_shuffle_epi8(x, Mask(Groups.colour[r][0])),
                                  _mm256_shuffle_epi8(y, Mask(Groups.colour[r][1])));
      __m256i whole = _mm256_loadu_si256((const __m256i*)(p + 4 * Whole[r]));
      __m256i shifted = _mm256_loadu_si256((const __m256i*)(p + 4 * Shifted[r] - 2));
      __m256i t = _mm256_shuffle_epi8(_mm256_blend_epi16(whole, shifted, 0x55), Mask(Groups.alpha[r]));
      __m256i* q = (__m256i*)(d + 32 * r);
      _mm256_storeu_si256(q, BlendBytes(c, _mm256_loadu_si256(q), t));
    }
  BlendRgbaRowPlain(d, p, w - i);
}

}  // namespace

const BlendRows BlendRowsAvx2 = {ToneRow, BlendConstRow, BlendMaskRow, BlendRgbaRow};

#else  // no AVX2 here: the level is never chosen

const BlendRows BlendRowsAvx2 = {nullptr, nullptr, nullptr, nullptr};

#endif
