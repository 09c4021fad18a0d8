// The AVX2 rows of the pixel kernels: 32 bytes a register, chosen at run
// time on processors that have them (each function carries the target, the
// rest of the program does not). Plain and all-key stretches go whole;
// mixed blocks blend with the destination byte by byte. The 8-to-24 copy
// keeps the SSE2 rows: its palette lookups do not widen without byte
// permutes across the register.
#include <cstring>

#include "graphics/pixel_ops.h"

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#include <immintrin.h>

#define AVX2 __attribute__((target("avx2")))

namespace {

// Byte j is j % 3.
struct Thirds {
  alignas(32) BYTE at[96];
};

constexpr Thirds MakeThirds() {
  Thirds x{};
  for (int j = 0; j < 96; j++) x.at[j] = (BYTE)(j % 3);
  return x;
}

constexpr Thirds Mod3 = MakeThirds();

// The key (or colour) bytes for 32 pixels of three bytes (made for every
// row, so by shuffles rather than byte by byte: every 16-byte lane holds
// the three bytes at its start).
AVX2 void Pattern96(const BYTE bgr[3], __m256i* p0, __m256i* p1, __m256i* p2) {
  __m256i v = _mm256_set1_epi32((int)(bgr[0] | (uint32_t)bgr[1] << 8 | (uint32_t)bgr[2] << 16));
  *p0 = _mm256_shuffle_epi8(v, _mm256_load_si256((const __m256i*)Mod3.at));
  *p1 = _mm256_shuffle_epi8(v, _mm256_load_si256((const __m256i*)(Mod3.at + 32)));
  *p2 = _mm256_shuffle_epi8(v, _mm256_load_si256((const __m256i*)(Mod3.at + 64)));
}

AVX2 void FillRow24(BYTE* d, int w, const BYTE bgr[3]) {
  __m256i p0, p1, p2;
  Pattern96(bgr, &p0, &p1, &p2);
  int i = 0;
  for (; i + 32 <= w; i += 32, d += 96) {
    _mm256_storeu_si256((__m256i*)d, p0);
    _mm256_storeu_si256((__m256i*)(d + 32), p1);
    _mm256_storeu_si256((__m256i*)(d + 64), p2);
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
  __m256i k0, k1, k2;
  Pattern96(k, &k0, &k1, &k2);
  const unsigned __int128 first = FirstBytes96();
  const unsigned __int128 all = ((unsigned __int128)1 << 96) - 1;
  int i = 0;
  for (; i + 32 <= w; i += 32, d += 96, s += 96) {
    __m256i v0 = _mm256_loadu_si256((const __m256i*)s);
    __m256i v1 = _mm256_loadu_si256((const __m256i*)(s + 32));
    __m256i v2 = _mm256_loadu_si256((const __m256i*)(s + 64));
    unsigned __int128 m = (unsigned __int128)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v0, k0)) |
                          (unsigned __int128)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v1, k1)) << 32 |
                          (unsigned __int128)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v2, k2)) << 64;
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

void CopyRows8To24(BYTE* d, int dstride, const BYTE* s, int sstride, int w, int h, const uint32_t* pal, int key) {
  PixelRowsSse2.to24(d, dstride, s, sstride, w, h, pal, key);
}

}  // namespace

const PixelRows PixelRowsAvx2 = {FillRow24, CopyRow8Keyed, CopyRow24Keyed, CopyRows8To24};

#else  // no AVX2 here: the level is never chosen

const PixelRows PixelRowsAvx2 = {nullptr, nullptr, nullptr, nullptr};

#endif
