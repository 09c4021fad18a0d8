// Pixel access to window records for tests: read and write single pixels
// (8-bit: the index; 24-bit: 0x00RRGGBB from the stored blue, green, red),
// fill a record with a seeded pattern, and snapshot its surface bytes.
#pragma once
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/window_surface.h"

namespace sb {

inline BYTE* RecordPixelAt(int n, int x, int y) {
  const WindowSurface* s = RecordSurface(n);
  return s->bits + (size_t)y * s->rowBytes + (size_t)x * (s->bitsPerPixel / 8);
}

inline uint32_t RecordPixel(int n, int x, int y) {
  const WindowSurface* s = RecordSurface(n);
  const BYTE* p = RecordPixelAt(n, x, y);
  if (s->bitsPerPixel == 8) return p[0];
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
}

inline void SetRecordPixel(int n, int x, int y, uint32_t v) {
  const WindowSurface* s = RecordSurface(n);
  BYTE* p = RecordPixelAt(n, x, y);
  p[0] = (BYTE)v;
  if (s->bitsPerPixel == 24) p[1] = (BYTE)(v >> 8), p[2] = (BYTE)(v >> 16);
}

// Every byte of the surface from `rng`, values below `values`.
inline void RandomiseRecordBytes(int n, std::mt19937& rng, int values) {
  const WindowSurface* s = RecordSurface(n);
  for (size_t i = 0; i < (size_t)s->rowBytes * s->height; i++) s->bits[i] = (BYTE)(rng() % values);
}

inline std::vector<BYTE> RecordBytes(int n) {
  const WindowSurface* s = RecordSurface(n);
  return std::vector<BYTE>(s->bits, s->bits + (size_t)s->rowBytes * s->height);
}

}  // namespace sb
