// The AVX-512 rows of the pixel kernels: 64 bytes a register with byte
// masks, chosen at run time on processors that have the byte operations
// (BW) and byte permutes (VBMI); each function carries the target, the rest
// of the program does not. Keyed stores write only the bytes of pixels off
// the key, and row ends go through the same masks, so no row is finished
// one pixel at a time. The 8-to-24 copy looks its colours up with byte
// permutes over the palette split into blue, green and red tables.
#include <cstring>

#include "graphics/pixel_ops.h"
#include "graphics/simd_rows.h"

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
namespace {

// Three registers of three-byte pixels: 64 pixels, 192 bytes; register t
// holds bytes 64t to 64t + 63. Masks over them are three 64-bit words.
struct Mask192 {
  uint64_t w[3];
};

// Bit 3j for every pixel j of 64.
constexpr Mask192 FirstBytes() {
  Mask192 m{{0, 0, 0}};
  for (int j = 0; j < 64; j++) m.w[3 * j / 64] |= 1ull << (3 * j % 64);
  return m;
}

// The bytes of the pixels whose three bytes all have their bit set in `m`.
inline Mask192 WholePixels(const Mask192& m) {
  constexpr Mask192 first = FirstBytes();
  uint64_t a = m.w[0], b = m.w[1], c = m.w[2];
  // m & m >> 1 & m >> 2 over 192 bits, kept at each pixel's first byte.
  uint64_t p0 = a & (a >> 1 | b << 63) & (a >> 2 | b << 62) & first.w[0];
  uint64_t p1 = b & (b >> 1 | c << 63) & (b >> 2 | c << 62) & first.w[1];
  uint64_t p2 = c & (c >> 1) & (c >> 2) & first.w[2];
  // p | p << 1 | p << 2 over 192 bits.
  return Mask192{{p0 | p0 << 1 | p0 << 2, p1 | (p1 << 1 | p0 >> 63) | (p1 << 2 | p0 >> 62),
                  p2 | (p2 << 1 | p1 >> 63) | (p2 << 2 | p1 >> 62)}};
}

// Bytes 0 to n - 1 of 192.
inline Mask192 Valid(int n) { return Mask192{{LowBits(n), LowBits(n - 64 > 0 ? n - 64 : 0), LowBits(n - 128 > 0 ? n - 128 : 0)}}; }

AVX512 void FillRow24(BYTE* d, int w, const BYTE bgr[3]) {
  __m512i p[3];
  Spread192(PixelWord(bgr), p);
  int i = 0;
  for (; i + 64 <= w; i += 64, d += 192)
    for (int t = 0; t < 3; t++) _mm512_storeu_si512(d + 64 * t, p[t]);
  if (i < w) {
    Mask192 v = Valid(3 * (w - i));
    for (int t = 0; t < 3; t++) PutMasked(d + 64 * t, v.w[t], p[t]);
  }
}

// Runs of 256 pixels first, so plain stretches cost one test per run; the
// row's end through masks.
AVX512 void CopyRow8Keyed(BYTE* d, const BYTE* s, int w, BYTE key) {
  const __m512i k = _mm512_set1_epi8((char)key);
  int i = 0;
  for (; i + 256 <= w; i += 256) {
    __m512i v[4];
    uint64_t keep[4];
    for (int j = 0; j < 4; j++) {
      v[j] = _mm512_loadu_si512(s + i + 64 * j);
      keep[j] = _mm512_cmpneq_epi8_mask(v[j], k);
    }
    if ((keep[0] & keep[1] & keep[2] & keep[3]) == ~0ull) {
      for (int j = 0; j < 4; j++) _mm512_storeu_si512(d + i + 64 * j, v[j]);
      continue;
    }
    for (int j = 0; j < 4; j++) PutMasked(d + i + 64 * j, keep[j], v[j]);
  }
  for (; i < w; i += 64) {
    uint64_t valid = LowBits(w - i);
    __m512i v = _mm512_maskz_loadu_epi8(valid, s + i);
    PutMasked(d + i, _mm512_cmpneq_epi8_mask(v, k) & valid, v);
  }
}

// 64 pixels per step: a pixel matches the key when all three of its byte
// comparisons do; only the other pixels' bytes are written.
AVX512 void CopyRow24Keyed(BYTE* d, const BYTE* s, int w, const BYTE key[3]) {
  __m512i k[3];
  Spread192(PixelWord(key), k);
  for (int i = 0; i < w; i += 64, d += 192, s += 192) {
    int n = w - i < 64 ? w - i : 64;
    Mask192 valid = Valid(3 * n);
    __m512i v[3];
    Mask192 same;
    for (int t = 0; t < 3; t++) {
      v[t] = _mm512_maskz_loadu_epi8(valid.w[t], s + 64 * t);
      same.w[t] = _mm512_cmpeq_epi8_mask(v[t], k[t]);
    }
    if ((same.w[0] | same.w[1] | same.w[2]) == 0) {
      for (int t = 0; t < 3; t++) PutMasked(d + 64 * t, valid.w[t], v[t]);
      continue;
    }
    Mask192 keyed = WholePixels(same);
    for (int t = 0; t < 3; t++) PutMasked(d + 64 * t, valid.w[t] & ~keyed.w[t], v[t]);
  }
}

// For output register t, byte i: the pixel (64t + i) / 3 it belongs to,
// plus 64 when it is the pixel's green byte (the second table of a
// two-table permute); and which bytes are red.
struct Interleave {
  alignas(64) BYTE index[3][64];
  uint64_t red[3];
};

constexpr Interleave MakeInterleave() {
  Interleave x{};
  for (int t = 0; t < 3; t++) {
    x.red[t] = 0;
    for (int i = 0; i < 64; i++) {
      int o = 64 * t + i;
      x.index[t][i] = (BYTE)(o / 3 + (o % 3 == 1 ? 64 : 0));
      if (o % 3 == 2) x.red[t] |= 1ull << i;
    }
  }
  return x;
}

constexpr Interleave Weave = MakeInterleave();

// The palette split into 256-byte tables of blue, green and red, four
// registers each.
struct Planes {
  __m512i c[3][4];
};

AVX512 void SplitPalette(const uint32_t* pal, Planes* p) {
  alignas(64) BYTE plane[3][256];
  for (int j = 0; j < 256; j += 16) {
    __m512i v = _mm512_loadu_si512(pal + j);
    _mm_store_si128((__m128i*)(plane[0] + j), _mm512_cvtepi32_epi8(v));
    _mm_store_si128((__m128i*)(plane[1] + j), _mm512_cvtepi32_epi8(_mm512_srli_epi32(v, 8)));
    _mm_store_si128((__m128i*)(plane[2] + j), _mm512_cvtepi32_epi8(_mm512_srli_epi32(v, 16)));
  }
  for (int c = 0; c < 3; c++)
    for (int q = 0; q < 4; q++) p->c[c][q] = _mm512_load_si512(plane[c] + 64 * q);
}

// One table's bytes for 64 indexes: the low 128 entries and the high 128
// by two-register permutes, picked by each index's top bit.
AVX512 inline __m512i Look(const __m512i* t, __m512i x, __mmask64 high) {
  __m512i lo = _mm512_permutex2var_epi8(t[0], x, t[1]);
  __m512i hi = _mm512_permutex2var_epi8(t[2], x, t[3]);
  return _mm512_mask_blend_epi8(high, lo, hi);
}

AVX512 void CopyRows8To24(BYTE* d, int dstride, const BYTE* s, int sstride, int w, int h, const uint32_t* pal,
                          int key) {
  Planes p;
  SplitPalette(pal, &p);
  __m512i weave[3];
  for (int t = 0; t < 3; t++) weave[t] = _mm512_load_si512(Weave.index[t]);
  const bool keyed = key >= 0;
  const __m512i k = _mm512_set1_epi8((char)(keyed ? key : 0));
  for (int y = 0; y < h; y++, d += dstride, s += sstride) {
    for (int i = 0; i < w; i += 64) {
      int n = w - i < 64 ? w - i : 64;
      uint64_t valid = LowBits(n);
      __m512i x = _mm512_maskz_loadu_epi8(valid, s + i);
      uint64_t skip = keyed ? _mm512_cmpeq_epi8_mask(x, k) & valid : 0;
      if (skip == valid) continue;
      __mmask64 high = _mm512_movepi8_mask(x);
      __m512i b = Look(p.c[0], x, high), g = Look(p.c[1], x, high), r = Look(p.c[2], x, high);
      Mask192 write = Valid(3 * n);
      // The key's pixels spread to their three bytes the way the colours are.
      __m512i skipBytes = _mm512_movm_epi8(skip);
      BYTE* q = d + 3 * i;
      for (int t = 0; t < 3; t++) {
        __m512i bg = _mm512_permutex2var_epi8(b, weave[t], g);
        __m512i out = _mm512_mask_permutexvar_epi8(bg, Weave.red[t], weave[t], r);
        uint64_t mask = write.w[t];
        if (skip) mask &= ~(uint64_t)_mm512_movepi8_mask(_mm512_permutexvar_epi8(weave[t], skipBytes));
        PutMasked(q + 64 * t, mask, out);
      }
    }
  }
}

}  // namespace

const PixelRows PixelRowsAvx512 = {FillRow24, CopyRow8Keyed, CopyRow24Keyed, CopyRows8To24};

#else  // no AVX-512 here: the level is never chosen

const PixelRows PixelRowsAvx512 = {nullptr, nullptr, nullptr, nullptr};

#endif
