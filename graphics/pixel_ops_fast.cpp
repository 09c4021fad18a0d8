// The vector rows of the pixel kernels: 16 pixels per step in SSE2
// registers, the rest of a row one by one. Each row gives the same bytes as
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

void FillRow24Fast(BYTE* d, int w, const BYTE bgr[3]) {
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

void CopyRow8KeyedFast(BYTE* d, const BYTE* s, int w, BYTE key) {
  __m128i k = _mm_set1_epi8((char)key);
  int i = 0;
  for (; i + 16 <= w; i += 16) {
    __m128i sv = _mm_loadu_si128((const __m128i*)(s + i));
    __m128i dv = _mm_loadu_si128((const __m128i*)(d + i));
    __m128i m = _mm_cmpeq_epi8(sv, k);
    _mm_storeu_si128((__m128i*)(d + i), _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, sv)));
  }
  for (; i < w; i++)
    if (s[i] != key) d[i] = s[i];
}

// Eight indexes become 24 bytes written as three 64-bit words.
static inline void Put8From8(BYTE* d, const BYTE* s, const uint32_t* pal) {
  uint64_t p0 = pal[s[0]] & 0xFFFFFF, p1 = pal[s[1]] & 0xFFFFFF, p2 = pal[s[2]] & 0xFFFFFF;
  uint64_t p3 = pal[s[3]] & 0xFFFFFF, p4 = pal[s[4]] & 0xFFFFFF, p5 = pal[s[5]] & 0xFFFFFF;
  uint64_t p6 = pal[s[6]] & 0xFFFFFF, p7 = pal[s[7]] & 0xFFFFFF;
  uint64_t a = p0 | p1 << 24 | p2 << 48;
  uint64_t b = p2 >> 16 | p3 << 8 | p4 << 32 | p5 << 56;
  uint64_t c = p5 >> 8 | p6 << 16 | p7 << 40;
  memcpy(d, &a, 8);
  memcpy(d + 8, &b, 8);
  memcpy(d + 16, &c, 8);
}

void CopyRow8To24Fast(BYTE* d, const BYTE* s, int w, const uint32_t* pal, int key) {
  int i = 0;
  if (key < 0) {
    for (; i + 8 <= w; i += 8) Put8From8(d + 3 * i, s + i, pal);
  } else {
    __m128i k = _mm_set1_epi8((char)key);
    for (; i + 16 <= w; i += 16) {
      int m = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(s + i)), k));
      if (m == 0) {
        Put8From8(d + 3 * i, s + i, pal);
        Put8From8(d + 3 * i + 24, s + i + 8, pal);
      } else if (m != 0xFFFF) {
        for (int j = 0; j < 16; j++)
          if (!(m & (1 << j))) PutPixel(d + 3 * (i + j), pal[s[i + j]]);
      }
    }
  }
  for (; i < w; i++)
    if (s[i] != key) PutPixel(d + 3 * i, pal[s[i]]);
}

// Sixteen pixels per step: a pixel matches the key when all three of its
// byte comparisons do; blocks with no match are stored whole, blocks that
// match everywhere are skipped, mixed blocks go pixel by pixel.
void CopyRow24KeyedFast(BYTE* d, const BYTE* s, int w, const BYTE k[3]) {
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

void FillRow24Fast(BYTE* d, int w, const BYTE bgr[3]) {
  for (int i = 0; i < w; i++, d += 3) {
    d[0] = bgr[0];
    d[1] = bgr[1];
    d[2] = bgr[2];
  }
}

void CopyRow8KeyedFast(BYTE* d, const BYTE* s, int w, BYTE key) {
  for (int i = 0; i < w; i++)
    if (s[i] != key) d[i] = s[i];
}

void CopyRow8To24Fast(BYTE* d, const BYTE* s, int w, const uint32_t* pal, int key) {
  for (int i = 0; i < w; i++)
    if (s[i] != key) PutPixel(d + 3 * i, pal[s[i]]);
}

void CopyRow24KeyedFast(BYTE* d, const BYTE* s, int w, const BYTE k[3]) {
  for (int i = 0; i < w; i++, d += 3, s += 3) {
    if (s[0] == k[0] && s[1] == k[1] && s[2] == k[2]) continue;
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

#endif
