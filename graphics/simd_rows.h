// Helpers shared by the AVX2 and AVX-512 row kernels (the blends and the
// pixel copies): the target attributes, the index table that spreads one
// three-byte pixel over three registers, and the masked AVX-512 store.
// Every function carries its own target, so a file that includes this needs
// no special compiler flags and calls them only after the processor check.
#pragma once

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#include <immintrin.h>

#include <cstdint>

#include "platform/wintypes.h"

#define AVX2 __attribute__((target("avx2")))
#define AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,bmi2")))

// Byte j is j % 3, over three registers' worth of bytes.
template <int N>
struct Thirds {
  alignas(N / 3) BYTE at[N];
};

template <int N>
constexpr Thirds<N> MakeThirds() {
  Thirds<N> x{};
  for (int j = 0; j < N; j++) x.at[j] = (BYTE)(j % 3);
  return x;
}

inline constexpr Thirds<96> Mod3x96 = MakeThirds<96>();
inline constexpr Thirds<192> Mod3x192 = MakeThirds<192>();

// The three bytes of a pixel as a colour word.
inline uint32_t PixelWord(const BYTE c[3]) { return c[0] | (uint32_t)c[1] << 8 | (uint32_t)c[2] << 16; }

// The low three bytes of `colour` repeated over 96 bytes (made for every
// row, so by shuffles rather than byte by byte: every 16-byte lane holds
// the three bytes at its start).
AVX2 inline void Spread96(uint32_t colour, __m256i p[3]) {
  __m256i v = _mm256_set1_epi32((int)colour);
  for (int t = 0; t < 3; t++) p[t] = _mm256_shuffle_epi8(v, _mm256_load_si256((const __m256i*)(Mod3x96.at + 32 * t)));
}

// The low three bytes of `colour` repeated over 192 bytes, by permutes.
AVX512 inline void Spread192(uint32_t colour, __m512i p[3]) {
  __m512i v = _mm512_set1_epi32((int)colour);
  for (int t = 0; t < 3; t++) p[t] = _mm512_permutexvar_epi8(_mm512_load_si512(Mod3x192.at + 64 * t), v);
}

// The first `n` bits (n from 0 to 64 and beyond; none below 0).
inline uint64_t LowBits(int n) { return n >= 64 ? ~0ull : n <= 0 ? 0 : (1ull << n) - 1; }

// A masked store that writes whole registers plainly and skips empty masks.
AVX512 inline void PutMasked(BYTE* d, uint64_t mask, __m512i v) {
  if (mask == ~0ull)
    _mm512_storeu_si512(d, v);
  else if (mask)
    _mm512_mask_storeu_epi8(d, mask, v);
}

#endif
