// The AVX2 rows of the pixel kernels: 32 bytes a register, chosen at run
// time on processors that have them (each function carries the target, the
// rest of the program does not). Plain and all-key stretches go whole;
// mixed blocks blend with the destination byte by byte. The 8-to-24 copy
// loads its colours one by one into registers of eight (the processors'
// gather instructions are slower than that on some of them) and packs them
// to three bytes each by shuffles.
#include <cstring>

#include "graphics/pixel_ops.h"
#include "graphics/simd_rows.h"

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
namespace {

AVX2 void FillRow24(BYTE* d, int w, const BYTE bgr[3]) {
  __m256i p[3];
  Spread96(PixelWord(bgr), p);
  int i = 0;
  for (; i + 32 <= w; i += 32, d += 96) {
    _mm256_storeu_si256((__m256i*)d, p[0]);
    _mm256_storeu_si256((__m256i*)(d + 32), p[1]);
    _mm256_storeu_si256((__m256i*)(d + 64), p[2]);
  }
  for (; i < w; i++, d += 3) {
    d[0] = bgr[0];
    d[1] = bgr[1];
    d[2] = bgr[2];
  }
}

// 32 bytes: stored whole without the key, skipped when all are the key,
// else blended with the destination where the key is (`m` 0xFF there).
AVX2 inline void Keyed32(BYTE* d, __m256i sv, __m256i m, unsigned bits) {
  if (bits == 0) {
    _mm256_storeu_si256((__m256i*)d, sv);
  } else if (bits != 0xFFFFFFFFu) {
    __m256i dv = _mm256_loadu_si256((const __m256i*)d);
    _mm256_storeu_si256((__m256i*)d, _mm256_blendv_epi8(sv, dv, m));
  }
}

// Runs of 128 pixels first, so plain stretches cost one test per run.
AVX2 void CopyRow8Keyed(BYTE* d, const BYTE* s, int w, BYTE key) {
  __m256i k = _mm256_set1_epi8((char)key);
  int i = 0;
  for (; i + 128 <= w; i += 128) {
    __m256i s0 = _mm256_loadu_si256((const __m256i*)(s + i));
    __m256i s1 = _mm256_loadu_si256((const __m256i*)(s + i + 32));
    __m256i s2 = _mm256_loadu_si256((const __m256i*)(s + i + 64));
    __m256i s3 = _mm256_loadu_si256((const __m256i*)(s + i + 96));
    __m256i m0 = _mm256_cmpeq_epi8(s0, k), m1 = _mm256_cmpeq_epi8(s1, k);
    __m256i m2 = _mm256_cmpeq_epi8(s2, k), m3 = _mm256_cmpeq_epi8(s3, k);
    __m256i any = _mm256_or_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m2, m3));
    if (_mm256_testz_si256(any, any)) {
      _mm256_storeu_si256((__m256i*)(d + i), s0);
      _mm256_storeu_si256((__m256i*)(d + i + 32), s1);
      _mm256_storeu_si256((__m256i*)(d + i + 64), s2);
      _mm256_storeu_si256((__m256i*)(d + i + 96), s3);
      continue;
    }
    __m256i all = _mm256_and_si256(_mm256_and_si256(m0, m1), _mm256_and_si256(m2, m3));
    if ((unsigned)_mm256_movemask_epi8(all) == 0xFFFFFFFFu) continue;
    Keyed32(d + i, s0, m0, (unsigned)_mm256_movemask_epi8(m0));
    Keyed32(d + i + 32, s1, m1, (unsigned)_mm256_movemask_epi8(m1));
    Keyed32(d + i + 64, s2, m2, (unsigned)_mm256_movemask_epi8(m2));
    Keyed32(d + i + 96, s3, m3, (unsigned)_mm256_movemask_epi8(m3));
  }
  for (; i + 32 <= w; i += 32) {
    __m256i sv = _mm256_loadu_si256((const __m256i*)(s + i));
    __m256i m = _mm256_cmpeq_epi8(sv, k);
    Keyed32(d + i, sv, m, (unsigned)_mm256_movemask_epi8(m));
  }
  for (; i < w; i++)
    if (s[i] != key) d[i] = s[i];
}

// 0xFF in byte j where bit j of `bits` is set.
AVX2 inline __m256i ByteMask(uint32_t bits) {
  const __m256i spread = _mm256_setr_epi64x(0, 0x0101010101010101ll, 0x0202020202020202ll, 0x0303030303030303ll);
  const __m256i select = _mm256_set1_epi64x((long long)0x8040201008040201ull);
  __m256i v = _mm256_shuffle_epi8(_mm256_set1_epi32((int)bits), spread);
  return _mm256_cmpeq_epi8(_mm256_and_si256(v, select), select);
}

// Bit 3j of 96 for every pixel j of 32.
inline unsigned __int128 FirstBytes96() {
  unsigned __int128 m = 0;
  for (int j = 0; j < 32; j++) m |= (unsigned __int128)1 << (3 * j);
  return m;
}

// 32 pixels per step: a pixel matches the key when all three of its byte
// comparisons do; blocks with no match are stored whole, blocks that match
// everywhere are skipped, mixed blocks blend with the destination.
AVX2 void CopyRow24Keyed(BYTE* d, const BYTE* s, int w, const BYTE k[3]) {
  __m256i kv[3];
  Spread96(PixelWord(k), kv);
  const unsigned __int128 first = FirstBytes96();
  const unsigned __int128 all = ((unsigned __int128)1 << 96) - 1;
  int i = 0;
  for (; i + 32 <= w; i += 32, d += 96, s += 96) {
    __m256i v0 = _mm256_loadu_si256((const __m256i*)s);
    __m256i v1 = _mm256_loadu_si256((const __m256i*)(s + 32));
    __m256i v2 = _mm256_loadu_si256((const __m256i*)(s + 64));
    unsigned __int128 m = (unsigned __int128)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v0, kv[0])) |
                          (unsigned __int128)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v1, kv[1])) << 32 |
                          (unsigned __int128)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v2, kv[2])) << 64;
    if (m == all) continue;  // every byte the key's
    unsigned __int128 pm = m == 0 ? 0 : m & (m >> 1) & (m >> 2) & first;
    if (pm == 0) {
      _mm256_storeu_si256((__m256i*)d, v0);
      _mm256_storeu_si256((__m256i*)(d + 32), v1);
      _mm256_storeu_si256((__m256i*)(d + 64), v2);
    } else if (pm != first) {
      unsigned __int128 keyBytes = pm | pm << 1 | pm << 2;
      __m256i* out = (__m256i*)d;
      __m256i v[3] = {v0, v1, v2};
      for (int j = 0; j < 3; j++) {
        __m256i dv = _mm256_loadu_si256(out + j);
        _mm256_storeu_si256(out + j, _mm256_blendv_epi8(v[j], dv, ByteMask((uint32_t)(keyBytes >> (32 * j)))));
      }
    }
  }
  for (; i < w; i++, d += 3, s += 3) {
    if (s[0] == k[0] && s[1] == k[1] && s[2] == k[2]) continue;
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

// Eight colours in the low three bytes of each 32-bit word, packed to 24
// bytes: first within each 16-byte lane (twelve bytes at its start), then
// the lanes' words moved together by `order`.
AVX2 inline __m256i Pack24(__m256i v, __m256i order) {
  const __m256i squeeze = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                           0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, squeeze), order);
}

// Four registers of eight colours (32 pixels) to 96 bytes in three
// registers. Each register's 24 bytes (six words, lane words 0-2 and 4-6)
// are moved to where they land in the output, then the neighbours blend:
// out0 = a0-5 b0-1, out1 = b2-5 c0-3, out2 = c4-5 e0-5 (in words).
AVX2 inline void Pack96(__m256i a, __m256i b, __m256i c, __m256i e, __m256i out[3]) {
  const __m256i toA = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 0, 0);
  const __m256i toB = _mm256_setr_epi32(2, 4, 5, 6, 0, 0, 0, 1);
  const __m256i toC = _mm256_setr_epi32(5, 6, 0, 0, 0, 1, 2, 4);
  const __m256i toE = _mm256_setr_epi32(0, 0, 0, 1, 2, 4, 5, 6);
  a = Pack24(a, toA);
  b = Pack24(b, toB);
  c = Pack24(c, toC);
  e = Pack24(e, toE);
  out[0] = _mm256_blend_epi32(a, b, 0xC0);
  out[1] = _mm256_blend_epi32(b, c, 0xF0);
  out[2] = _mm256_blend_epi32(c, e, 0xFC);
}

// The colour of index byte j of `v` in every word.
AVX2 inline __m256i At(const uint32_t* pal, uint64_t v, int j) {
  return _mm256_set1_epi32((int)pal[v >> 8 * j & 0xFF]);
}

// The colours of eight indexes: the indexes in one load, the colours one
// load each.
AVX2 inline __m256i Look8(const uint32_t* pal, const BYTE* s) {
  uint64_t v;
  memcpy(&v, s, 8);
  __m256i c01 = _mm256_blend_epi32(At(pal, v, 0), At(pal, v, 1), 0x02);
  __m256i c23 = _mm256_blend_epi32(At(pal, v, 2), At(pal, v, 3), 0x08);
  __m256i c45 = _mm256_blend_epi32(At(pal, v, 4), At(pal, v, 5), 0x20);
  __m256i c67 = _mm256_blend_epi32(At(pal, v, 6), At(pal, v, 7), 0x80);
  return _mm256_blend_epi32(_mm256_blend_epi32(c01, c23, 0x0C), _mm256_blend_epi32(c45, c67, 0xC0), 0xF0);
}

// The same by loads into integer registers, two colours a move to the
// vector side: a quarter of the lookups this way relieves the vector
// loads, which bound the lookups above.
AVX2 inline __m256i Look8Pairs(const uint32_t* pal, const BYTE* s) {
  uint64_t p0 = pal[s[0]] | (uint64_t)pal[s[1]] << 32, p1 = pal[s[2]] | (uint64_t)pal[s[3]] << 32;
  uint64_t p2 = pal[s[4]] | (uint64_t)pal[s[5]] << 32, p3 = pal[s[6]] | (uint64_t)pal[s[7]] << 32;
  return _mm256_setr_epi64x((long long)p0, (long long)p1, (long long)p2, (long long)p3);
}

// The colours of 32 indexes at `s`, 96 bytes to `d`; with a key (`k` the
// key in every byte) its pixels keep the destination's bytes.
AVX2 __attribute__((always_inline)) inline void Block8To24(BYTE* d, const BYTE* s, const uint32_t* pal, bool keyed,
                                                           __m256i k) {
  __m256i x = _mm256_loadu_si256((const __m256i*)s);
  unsigned bits = 0;
  __m256i m = _mm256_setzero_si256();
  if (keyed) {
    m = _mm256_cmpeq_epi8(x, k);
    bits = (unsigned)_mm256_movemask_epi8(m);
    if (bits == 0xFFFFFFFFu) return;
  }
  __m256i out[3];
  // One index throughout (flat areas): one colour repeated.
  __m256i first = _mm256_broadcastb_epi8(_mm256_castsi256_si128(x));
  if ((unsigned)_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, first)) == 0xFFFFFFFFu) {
    Spread96(pal[s[0]], out);
    for (int t = 0; t < 3; t++) _mm256_storeu_si256((__m256i*)(d + 32 * t), out[t]);
    return;
  }
  __m256i c0 = Look8(pal, s), c1 = Look8(pal, s + 8), c2 = Look8(pal, s + 16), c3 = Look8Pairs(pal, s + 24);
  Pack96(c0, c1, c2, c3, out);
  if (bits == 0) {
    for (int t = 0; t < 3; t++) _mm256_storeu_si256((__m256i*)(d + 32 * t), out[t]);
    return;
  }
  // The key's pixels spread to their three bytes the way the colours are.
  __m128i mlo = _mm256_castsi256_si128(m), mhi = _mm256_extracti128_si256(m, 1);
  __m256i keep[3];
  Pack96(_mm256_cvtepi8_epi32(mlo), _mm256_cvtepi8_epi32(_mm_srli_si128(mlo, 8)), _mm256_cvtepi8_epi32(mhi),
         _mm256_cvtepi8_epi32(_mm_srli_si128(mhi, 8)), keep);
  for (int t = 0; t < 3; t++) {
    __m256i* q = (__m256i*)(d + 32 * t);
    _mm256_storeu_si256(q, _mm256_blendv_epi8(out[t], _mm256_loadu_si256(q), keep[t]));
  }
}

// 32 pixels a step; a row's last pixels go through a block-sized copy of
// their indexes and destination bytes.
AVX2 void CopyRows8To24(BYTE* d, int dstride, const BYTE* s, int sstride, int w, int h, const uint32_t* pal, int key) {
  const bool keyed = key >= 0;
  const __m256i k = _mm256_set1_epi8((char)(keyed ? key : 0));
  for (int y = 0; y < h; y++, d += dstride, s += sstride) {
    int i = 0;
    for (; i + 32 <= w; i += 32) Block8To24(d + 3 * i, s + i, pal, keyed, k);
    if (i < w) {
      size_t n = (size_t)(w - i);
      alignas(32) BYTE idx[32] = {};
      alignas(32) BYTE out[96];
      memcpy(idx, s + i, n);
      memcpy(out, d + 3 * i, 3 * n);
      Block8To24(out, idx, pal, keyed, k);
      memcpy(d + 3 * i, out, 3 * n);
    }
  }
}

}  // namespace

const PixelRows PixelRowsAvx2 = {FillRow24, CopyRow8Keyed, CopyRow24Keyed, CopyRows8To24};

#else  // no AVX2 here: the level is never chosen

const PixelRows PixelRowsAvx2 = {nullptr, nullptr, nullptr, nullptr};

#endif
