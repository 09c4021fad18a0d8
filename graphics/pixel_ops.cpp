// Rectangle kernels: the row walk, the one-by-one paths and the choice of
// the vector rows (pixel_ops_fast.cpp for SSE2, pixel_ops_avx2.cpp,
// pixel_ops_avx512.cpp) at the width pixel_choice.cpp picks. A row whose destination starts
// inside its own source (a copy to the right within one row of one surface)
// always goes one by one, since moving blocks would not repeat the pixels
// the way the one-by-one order does.
#include "graphics/pixel_ops.h"

#include <cstring>

const PixelRows* PixelRowsAt(int level) {
  switch (level) {
    case PixelVectorAvx512: return &PixelRowsAvx512;
    case PixelVectorAvx2: return &PixelRowsAvx2;
    default: return &PixelRowsSse2;
  }
}

static inline const PixelRows* Vector(int kernel) { return PixelRowsAt(PixelKernelLevel(kernel)); }

// True when writing [d, d + n) front to back would overwrite source bytes
// not read yet.
static inline bool ForwardHazard(const BYTE* d, const BYTE* s, size_t n) {
  uintptr_t di = (uintptr_t)d, si = (uintptr_t)s;
  return di > si && di < si + n;
}

static inline bool Overlaps(const BYTE* a, size_t an, const BYTE* b, size_t bn) {
  uintptr_t ai = (uintptr_t)a, bi = (uintptr_t)b;
  return ai < bi + bn && bi < ai + an;
}

void FillRect8(BYTE* d, int dstride, int w, int h, BYTE index, int fast) {
  for (int y = 0; y < h; y++, d += dstride) memset(d, index, (size_t)w);
}

static void FillRow24(BYTE* d, int w, const BYTE bgr[3]) {
  for (int i = 0; i < w; i++, d += 3) {
    d[0] = bgr[0];
    d[1] = bgr[1];
    d[2] = bgr[2];
  }
}

void FillRect24(BYTE* d, int dstride, int w, int h, const BYTE bgr[3], int fast) {
  for (int y = 0; y < h; y++, d += dstride) {
    if (fast)
      Vector(KernelFill24)->fill24(d, w, bgr);
    else
      FillRow24(d, w, bgr);
  }
}

static void CopyBytesForward(BYTE* d, const BYTE* s, size_t n) {
  for (size_t i = 0; i < n; i++) d[i] = s[i];
}

// Plain rows: memmove equals the one-by-one order unless the destination
// starts inside the source.
static void CopyRowsPlain(BYTE* d, int dstride, const BYTE* s, int sstride, size_t n, int h) {
  for (int y = 0; y < h; y++, d += dstride, s += sstride) {
    if (ForwardHazard(d, s, n))
      CopyBytesForward(d, s, n);
    else
      memmove(d, s, n);
  }
}

static void CopyRow8Keyed(BYTE* d, const BYTE* s, int w, BYTE key) {
  for (int i = 0; i < w; i++) {
    BYTE v = s[i];
    if (v != key) d[i] = v;
  }
}

void CopyRect8(BYTE* d, int dstride, const BYTE* s, int sstride, int w, int h, int key, int fast) {
  if (key < 0) {
    CopyRowsPlain(d, dstride, s, sstride, (size_t)w, h);
    return;
  }
  for (int y = 0; y < h; y++, d += dstride, s += sstride) {
    if (fast && !ForwardHazard(d, s, (size_t)w))
      Vector(KernelKeyed8)->keyed8(d, s, w, (BYTE)key);
    else
      CopyRow8Keyed(d, s, w, (BYTE)key);
  }
}

static void CopyRow8To24(BYTE* d, const BYTE* s, int w, const uint32_t* palette, int key) {
  for (int i = 0; i < w; i++, d += 3) {
    int v = s[i];
    if (v == key) continue;
    uint32_t c = palette[v];
    d[0] = (BYTE)c;
    d[1] = (BYTE)(c >> 8);
    d[2] = (BYTE)(c >> 16);
  }
}

// The bytes from the first to the last of `h` rows of `n` bytes.
static void Span(const BYTE* p, int stride, size_t n, int h, const BYTE** lo, size_t* size) {
  const BYTE* last = p + (ptrdiff_t)stride * (h - 1);
  *lo = stride < 0 ? last : p;
  *size = (size_t)(stride < 0 ? -(ptrdiff_t)stride : stride) * (size_t)(h - 1) + n;
}

void CopyRect8To24(BYTE* d, int dstride, const BYTE* s, int sstride, int w, int h,
                   const uint32_t* palette, int key, int fast) {
  if (w <= 0 || h <= 0) return;
  if (fast) {
    // Between two surfaces (the usual case) the vector rows take the whole
    // rectangle at once.
    const BYTE *dlo, *slo;
    size_t dn, sn;
    Span(d, dstride, 3 * (size_t)w, h, &dlo, &dn);
    Span(s, sstride, (size_t)w, h, &slo, &sn);
    if (!Overlaps(dlo, dn, slo, sn)) {
      Vector(Kernel8To24)->to24(d, dstride, s, sstride, w, h, palette, key);
      return;
    }
  }
  for (int y = 0; y < h; y++, d += dstride, s += sstride) {
    if (fast && !Overlaps(d, 3 * (size_t)w, s, (size_t)w))
      Vector(Kernel8To24)->to24(d, dstride, s, sstride, w, 1, palette, key);
    else
      CopyRow8To24(d, s, w, palette, key);
  }
}

static void CopyRow24Keyed(BYTE* d, const BYTE* s, int w, const BYTE k[3]) {
  for (int i = 0; i < w; i++, d += 3, s += 3) {
    BYTE b = s[0], g = s[1], r = s[2];
    if (b == k[0] && g == k[1] && r == k[2]) continue;
    d[0] = b;
    d[1] = g;
    d[2] = r;
  }
}

void CopyRect24(BYTE* d, int dstride, const BYTE* s, int sstride, int w, int h,
                const BYTE* keyBgr, int fast) {
  size_t n = 3 * (size_t)w;
  if (!keyBgr) {
    CopyRowsPlain(d, dstride, s, sstride, n, h);
    return;
  }
  for (int y = 0; y < h; y++, d += dstride, s += sstride) {
    if (fast && !ForwardHazard(d, s, n))
      Vector(KernelKeyed24)->keyed24(d, s, w, keyBgr);
    else
      CopyRow24Keyed(d, s, w, keyBgr);
  }
}
