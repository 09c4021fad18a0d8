// The AVX-512 rows of the tone copy and the blends: 64 pixels (192 bytes)
// a step, even and odd bytes in the two halves of 16-bit lanes, the end of
// a row through byte masks, so no row is finished through the tables; each
// function carries the target, the rest of the program does not. The RGBA
// blend regroups the buffer's 4-byte pixels into 3-byte ones (and its t
// byte onto all three) by two-register byte permutes.
#include "graphics/blend_rows.h"
#include "graphics/simd_rows.h"

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
namespace {

// A masked load that goes whole for full masks.
AVX512 inline __m512i Get(const BYTE* s, uint64_t mask) {
  return mask == ~0ull ? _mm512_loadu_si512(s) : _mm512_maskz_loadu_epi8(mask, s);
}

AVX512 inline __m512i LowBytes() { return _mm512_set1_epi16(0x00FF); }
AVX512 inline __m512i HighBytes() { return _mm512_set1_epi16((short)0xFF00); }

// The tone constants of one register: bytes inverted before and after
// (brightening levels work on 255 - c), the multiplier and the rounding of
// the even and the odd bytes.
struct ToneLanes {
  __m512i flip, multE, multO, biasE, biasO;
};

AVX512 void MakeTone(const BYTE level[3], ToneLanes t[3]) {
  BYTE flip[3], mult[3];
  for (int k = 0; k < 3; k++) {
    int l = level[k];
    flip[k] = l >= 128 ? 0xFF : 0;
    mult[k] = (BYTE)(l < 128 ? l : l < 255 ? 256 - l : 0);
  }
  __m512i f[3], m[3];
  Spread192(PixelWord(flip), f);
  Spread192(PixelWord(mult), m);
  for (int r = 0; r < 3; r++) {
    t[r].flip = f[r];
    t[r].multE = _mm512_and_si512(m[r], LowBytes());
    t[r].multO = _mm512_srli_epi16(m[r], 8);
    t[r].biasE = _mm512_and_si512(f[r], _mm512_set1_epi16(0x7F));
    t[r].biasO = _mm512_srli_epi16(f[r], 9);
  }
}

AVX512 inline __m512i Tone64(__m512i x, const ToneLanes& t) {
  __m512i y = _mm512_xor_si512(x, t.flip);
  __m512i e = _mm512_and_si512(y, LowBytes()), o = _mm512_srli_epi16(y, 8);
  __m512i re = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(e, t.multE), t.biasE), 7);
  __m512i ro =
      _mm512_and_si512(_mm512_slli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(o, t.multO), t.biasO), 1), HighBytes());
  return _mm512_xor_si512(_mm512_or_si512(re, ro), t.flip);
}

// The byte masks of register r of a step of `n` pixels of `size` bytes.
inline uint64_t Part(int n, int size, int r) { return LowBits(size * n - 64 * r); }

AVX512 void ToneRow(BYTE* d, const BYTE* s, int w, const BYTE level[3]) {
  ToneLanes t[3];
  MakeTone(level, t);
  for (int i = 0; i < w; i += 64, d += 192, s += 192) {
    int n = w - i < 64 ? w - i : 64;
    for (int r = 0; r < 3; r++) {
      uint64_t valid = Part(n, 3, r);
      PutMasked(d + 64 * r, valid, Tone64(Get(s + 64 * r, valid), t[r]));
    }
  }
}

// The levels of the even and the odd bytes as 16-bit lanes, 255 taken as
// 256.
AVX512 inline void Levels(__m512i l, __m512i* le, __m512i* lo) {
  const __m512i full = _mm512_set1_epi16(255), one = _mm512_set1_epi16(1);
  __m512i e = _mm512_and_si512(l, LowBytes()), o = _mm512_srli_epi16(l, 8);
  *le = _mm512_mask_add_epi16(e, _mm512_cmpeq_epi16_mask(e, full), e, one);
  *lo = _mm512_mask_add_epi16(o, _mm512_cmpeq_epi16_mask(o, full), o, one);
}

// a toward b, 64 bytes: the distance |b - a| times the level in 16-bit
// lanes (even and odd bytes apart), its high byte added to a or, where b
// is below a, taken off.
AVX512 inline __m512i Blend64(__m512i a, __m512i b, __m512i le, __m512i lo) {
  __m512i d = _mm512_or_si512(_mm512_subs_epu8(b, a), _mm512_subs_epu8(a, b));
  __m512i pe = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_and_si512(d, LowBytes()), le), 8);
  __m512i po = _mm512_mullo_epi16(_mm512_srli_epi16(d, 8), lo);
  __m512i p = _mm512_ternarylogic_epi32(pe, po, HighBytes(), 0xF8);  // pe | (po & high)
  return _mm512_mask_sub_epi8(_mm512_add_epi8(a, p), _mm512_cmplt_epu8_mask(b, a), a, p);
}

// The same at levels given as bytes: 255 gives b itself (the lanes above
// take it as 256).
AVX512 inline __m512i BlendBytes(__m512i a, __m512i b, __m512i l) {
  __m512i r = Blend64(a, b, _mm512_and_si512(l, LowBytes()), _mm512_srli_epi16(l, 8));
  return _mm512_mask_mov_epi8(r, _mm512_cmpeq_epi8_mask(l, _mm512_set1_epi8(-1)), b);
}

AVX512 void BlendConstRow(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3]) {
  __m512i l[3], le[3], lo[3];
  Spread192(PixelWord(level), l);
  for (int r = 0; r < 3; r++) Levels(l[r], &le[r], &lo[r]);
  for (int i = 0; i < w; i += 64, d += 192, a += 192, b += 192) {
    int n = w - i < 64 ? w - i : 64;
    for (int r = 0; r < 3; r++) {
      uint64_t valid = Part(n, 3, r);
      PutMasked(d + 64 * r, valid, Blend64(Get(a + 64 * r, valid), Get(b + 64 * r, valid), le[r], lo[r]));
    }
  }
}

AVX512 void BlendMaskRow(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* m, int w) {
  for (int i = 0; i < w; i += 64, d += 192, a += 192, b += 192, m += 192) {
    int n = w - i < 64 ? w - i : 64;
    for (int r = 0; r < 3; r++) {
      uint64_t valid = Part(n, 3, r);
      PutMasked(d + 64 * r, valid, BlendBytes(Get(a + 64 * r, valid), Get(b + 64 * r, valid), Get(m + 64 * r, valid)));
    }
  }
}

// For output register t, byte i of 64 pixels: where its colour byte and
// its pixel's t byte sit in the buffer's registers t and t + 1 (the two
// tables of a two-register permute).
struct Regroup {
  alignas(64) BYTE colour[3][64];
  alignas(64) BYTE alpha[3][64];
};

constexpr Regroup MakeRegroup() {
  Regroup x{};
  for (int t = 0; t < 3; t++)
    for (int i = 0; i < 64; i++) {
      int o = 64 * t + i, pixel = o / 3;
      x.colour[t][i] = (BYTE)(4 * pixel + o % 3 - 64 * t);
      x.alpha[t][i] = (BYTE)(4 * pixel + 3 - 64 * t);
    }
  return x;
}

constexpr Regroup Groups = MakeRegroup();

AVX512 void BlendRgbaRow(BYTE* d, const BYTE* p, int w) {
  __m512i colour[3], alpha[3];
  for (int t = 0; t < 3; t++) {
    colour[t] = _mm512_load_si512(Groups.colour[t]);
    alpha[t] = _mm512_load_si512(Groups.alpha[t]);
  }
  for (int i = 0; i < w; i += 64, d += 192, p += 256) {
    int n = w - i < 64 ? w - i : 64;
    __m512i v[4];
    for (int j = 0; j < 4; j++) v[j] = Get(p + 64 * j, Part(n, 4, j));
    for (int r = 0; r < 3; r++) {
      uint64_t valid = Part(n, 3, r);
      __m512i c = _mm512_permutex2var_epi8(v[r], colour[r], v[r + 1]);
      __m512i t = _mm512_permutex2var_epi8(v[r], alpha[r], v[r + 1]);
      PutMasked(d + 64 * r, valid, BlendBytes(c, Get(d + 64 * r, valid), t));
    }
  }
}

}  // namespace

const BlendRows BlendRowsAvx512 = {ToneRow, BlendConstRow, BlendMaskRow, BlendRgbaRow};

#else  // no AVX-512 here: the level is never chosen

const BlendRows BlendRowsAvx512 = {nullptr, nullptr, nullptr, nullptr};

#endif
