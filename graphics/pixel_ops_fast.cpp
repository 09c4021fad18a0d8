// The SSE2 rows of the pixel kernels (the narrowest vectors, which every
// x86-64 processor has): 16 pixels per step, the rest of a row one by one. Each row gives the same bytes as
// the one-by-one rows of pixel_ops.cpp; the caller only hands over rows whose
// destination does not start inside their source. Without SSE2 the rows fall
// back to word-at-a-time portable code with the same results.
#include <cstring>

#include "graphics/pixel_ops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static inline void PutPixel(BYTE* d, uint32_t c) {
  d[0] = (BYTE)c;
  d[1] = (BYTE)(c >> 8);
  d[2] = (BYTE)(c >> 16);
}

#if defined(__SSE2__)

static void FillRow24Fast(BYTE* d, int w, const BYTE bgr[3]) {
  alignas(16) BYTE pattern[48];
  for (int j = 0; j < 48; j++) pattern[j] = bgr[j % 3];
  __m128i p0 = _mm_load_si128((const __m128i*)pattern);
  __m128i p1 = _mm_load_si128((const __m128i*)(pattern + 16));
  __m128i p2 = _mm_load_si128((const __m128i*)(pattern + 32));
  int i = 0;
  for (; i + 16 <= w; i += 16, d += 48) {
    _mm_storeu_si128((__m128i*)d, p0);
    _mm_storeu_si128((__m128i*)(d + 16), p1);
    _mm_storeu_si128((__m128i*)(d + 32), p2);
  }
  for (; i < w; i++, d += 3) {
    d[0] = bgr[0];
    d[1] = bgr[1];
    d[2] = bgr[2];
  }
}

// Sixteen pixels: stored whole without the key, skipped when all are the
// key; only mixed blocks read the destination.
static inline void Keyed16(BYTE* d, __m128i sv, __m128i m, int bits) {
  if (bits == 0) {
    _mm_storeu_si128((__m128i*)d, sv);
  } else if (bits != 0xFFFF) {
    __m128i dv = _mm_loadu_si128((const __m128i*)d);
    _mm_storeu_si128((__m128i*)d, _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, sv)));
  }
}

// Runs of 64 pixels first, so plain stretches cost one test per run.
static void CopyRow8KeyedFast(BYTE* d, const BYTE* s, int w, BYTE key) {
  __m128i k = _mm_set1_epi8((char)key);
  int i = 0;
  for (; i + 64 <= w; i += 64) {
    __m128i s0 = _mm_loadu_si128((const __m128i*)(s + i));
    __m128i s1 = _mm_loadu_si128((const __m128i*)(s + i + 16));
    __m128i s2 = _mm_loadu_si128((const __m128i*)(s + i + 32));
    __m128i s3 = _mm_loadu_si128((const __m128i*)(s + i + 48));
    __m128i m0 = _mm_cmpeq_epi8(s0, k), m1 = _mm_cmpeq_epi8(s1, k);
    __m128i m2 = _mm_cmpeq_epi8(s2, k), m3 = _mm_cmpeq_epi8(s3, k);
    __m128i any = _mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3));
    if (_mm_movemask_epi8(any) == 0) {
      _mm_storeu_si128((__m128i*)(d + i), s0);
      _mm_storeu_si128((__m128i*)(d + i + 16), s1);
      _mm_storeu_si128((__m128i*)(d + i + 32), s2);
      _mm_storeu_si128((__m128i*)(d + i + 48), s3);
      continue;
    }
    __m128i all = _mm_and_si128(_mm_and_si128(m0, m1), _mm_and_si128(m2, m3));
    if (_mm_movemask_epi8(all) == 0xFFFF) continue;
    Keyed16(d + i, s0, m0, _mm_movemask_epi8(m0));
    Keyed16(d + i + 16, s1, m1, _mm_movemask_epi8(m1));
    Keyed16(d + i + 32, s2, m2, _mm_movemask_epi8(m2));
    Keyed16(d + i + 48, s3, m3, _mm_movemask_epi8(m3));
  }
  for (; i + 16 <= w; i += 16) {
    __m128i sv = _mm_loadu_si128((const __m128i*)(s + i));
    __m128i m = _mm_cmpeq_epi8(sv, k);
    Keyed16(d + i, sv, m, _mm_movemask_epi8(m));
  }
  for (; i < w; i++)
    if (s[i] != key) d[i] = s[i];
}

// A pixel written as a 32-bit word: its fourth byte lands on the next
// pixel's first byte, which that pixel's own write then replaces. Only a
// pixel whose right neighbour is written next may go this way.
static inline void PutPixelWide(BYTE* d, uint32_t c) { memcpy(d, &c, 4); }

static void CopyRow8To24Fast(BYTE* d, const BYTE* s, int w, const uint32_t* pal, int key) {
  int i = 0;
  if (key < 0) {
    for (; i + 8 < w; i += 8) {
      BYTE* q = d + 3 * i;
      const BYTE* p = s + i;
      PutPixelWide(q, pal[p[0]]);
      PutPixelWide(q + 3, pal[p[1]]);
      PutPixelWide(q + 6, pal[p[2]]);
      PutPixelWide(q + 9, pal[p[3]]);
      PutPixelWide(q + 12, pal[p[4]]);
      PutPixelWide(q + 15, pal[p[5]]);
      PutPixelWide(q + 18, pal[p[6]]);
      PutPixelWide(q + 21, pal[p[7]]);
    }
  } else {
    __m128i k = _mm_set1_epi8((char)key);
    for (; i + 16 <= w; i += 16) {
      int m = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(s + i)), k));
      BYTE* q = d + 3 * i;
      const BYTE* p = s + i;
      if (m == 0) {
        for (int j = 0; j < 15; j++) PutPixelWide(q + 3 * j, pal[p[j]]);
        PutPixel(q + 45, pal[p[15]]);
      } else if (m != 0xFFFF) {
        for (int j = 0; j < 16; j++)
          if (!(m & (1 << j))) PutPixel(q + 3 * j, pal[p[j]]);
      }
    }
  }
  for (; i < w; i++)
    if (s[i] != key) PutPixel(d + 3 * i, pal[s[i]]);
}

// Sixteen pixels per step: a pixel matches the key when all three of its
// byte comparisons do; blocks with no match are stored whole, blocks that
// match everywhere are skipped, mixed blocks go pixel by pixel.
static void CopyRow24KeyedFast(BYTE* d, const BYTE* s, int w, const BYTE k[3]) {
  alignas(16) BYTE pattern[48];
  for (int j = 0; j < 48; j++) pattern[j] = k[j % 3];
  __m128i k0 = _mm_load_si128((const __m128i*)pattern);
  __m128i k1 = _mm_load_si128((const __m128i*)(pattern + 16));
  __m128i k2 = _mm_load_si128((const __m128i*)(pattern + 32));
  const uint64_t firstBytes = 0x249249249249ull;  // bit 3j for pixel j
  int i = 0;
  for (; i + 16 <= w; i += 16, d += 48, s += 48) {
    __m128i v0 = _mm_loadu_si128((const __m128i*)s);
    __m128i v1 = _mm_loadu_si128((const __m128i*)(s + 16));
    __m128i v2 = _mm_loadu_si128((const __m128i*)(s + 32));
    uint64_t m = (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(v0, k0)) |
                 (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(v1, k1)) << 16 |
                 (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(v2, k2)) << 32;
    uint64_t pm = m & (m >> 1) & (m >> 2) & firstBytes;
    if (pm == 0) {
      _mm_storeu_si128((__m128i*)d, v0);
      _mm_storeu_si128((__m128i*)(d + 16), v1);
      _mm_storeu_si128((__m128i*)(d + 32), v2);
    } else if (pm != firstBytes) {
      for (int j = 0; j < 16; j++)
        if (!(pm & (1ull << (3 * j)))) memcpy(d + 3 * j, s + 3 * j, 3);
    }
  }
  for (; i < w; i++, d += 3, s += 3) {
    if (s[0] == k[0] && s[1] == k[1] && s[2] == k[2]) continue;
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

#else  // portable rows

static void FillRow24Fast(BYTE* d, int w, const BYTE bgr[3]) {
  for (int i = 0; i < w; i++, d += 3) {
    d[0] = bgr[0];
    d[1] = bgr[1];
    d[2] = bgr[2];
  }
}

static void CopyRow8KeyedFast(BYTE* d, const BYTE* s, int w, BYTE key) {
  for (int i = 0; i < w; i++)
    if (s[i] != key) d[i] = s[i];
}

static void CopyRow8To24Fast(BYTE* d, const BYTE* s, int w, const uint32_t* pal, int key) {
  for (int i = 0; i < w; i++)
    if (s[i] != key) PutPixel(d + 3 * i, pal[s[i]]);
}

static void CopyRow24KeyedFast(BYTE* d, const BYTE* s, int w, const BYTE k[3]) {
  for (int i = 0; i < w; i++, d += 3, s += 3) {
    if (s[0] == k[0] && s[1] == k[1] && s[2] == k[2]) continue;
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

#endif

static void CopyRows8To24Fast(BYTE* d, int dstride, const BYTE* s, int sstride, int w, int h, const uint32_t* pal,
                              int key) {
  for (int y = 0; y < h; y++, d += dstride, s += sstride) CopyRow8To24Fast(d, s, w, pal, key);
}

const PixelRows PixelRowsSse2 = {FillRow24Fast, CopyRow8KeyedFast, CopyRow24KeyedFast, CopyRows8To24Fast};
