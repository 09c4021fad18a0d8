// The rectangle kernels against a pixel-by-pixel reference: random surfaces,
// odd positions and widths, copies within one surface that overlap, both
// paths (vector and one by one); and every vector width the processor has
// against the one-by-one path on wide rows.
#include "graphics/pixel_ops.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Surf {
  int w, h, bpp, stride;
  std::vector<BYTE> px;
  Surf(int w_, int h_, int bpp_) : w(w_), h(h_), bpp(bpp_) {
    stride = (w + 7) / 8 * 8 * (bpp / 8);
    px.resize((size_t)stride * h);
  }
  BYTE* At(int x, int y) { return px.data() + (size_t)y * stride + x * (bpp / 8); }
};

void Randomise(Surf& s, std::mt19937& rng, int colours) {
  for (BYTE& b : s.px) b = (BYTE)(rng() % colours);
}

// Long runs of one of three values, so whole vector blocks match a key or
// miss it.
void RandomRuns(Surf& s, std::mt19937& rng) {
  for (size_t i = 0; i < s.px.size();) {
    size_t run = 1 + rng() % 150;
    BYTE v = (BYTE)(rng() % 3);
    for (; run-- && i < s.px.size(); i++) s.px[i] = v;
  }
}

// One pixel at a time, rows top down, each row left to right.
void RefCopy(Surf& d, int dx, int dy, Surf& s, int sx, int sy, int w, int h, int key,
             const uint32_t* pal, const BYTE* key24) {
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      BYTE* sp = s.At(sx + x, sy + y);
      BYTE* dp = d.At(dx + x, dy + y);
      if (s.bpp == 8 && d.bpp == 8) {
        if (key < 0 || *sp != key) *dp = *sp;
      } else if (s.bpp == 8) {
        if (key >= 0 && *sp == key) continue;
        uint32_t c = pal[*sp];
        dp[0] = c & 0xFF, dp[1] = (c >> 8) & 0xFF, dp[2] = (c >> 16) & 0xFF;
      } else {
        BYTE b = sp[0], g = sp[1], r = sp[2];
        if (key24 && b == key24[0] && g == key24[1] && r == key24[2]) continue;
        dp[0] = b, dp[1] = g, dp[2] = r;
      }
    }
}

void RefFill(Surf& d, int x0, int y0, int w, int h, const BYTE* c) {
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) memcpy(d.At(x0 + x, y0 + y), c, d.bpp / 8);
}

void Copy(Surf& d, int dx, int dy, Surf& s, int sx, int sy, int w, int h, int key,
          const uint32_t* pal, const BYTE* key24, int fast) {
  if (s.bpp == 8 && d.bpp == 8)
    CopyRect8(d.At(dx, dy), d.stride, s.At(sx, sy), s.stride, w, h, key, fast);
  else if (s.bpp == 8)
    CopyRect8To24(d.At(dx, dy), d.stride, s.At(sx, sy), s.stride, w, h, pal, key, fast);
  else
    CopyRect24(d.At(dx, dy), d.stride, s.At(sx, sy), s.stride, w, h, key24, fast);
}

struct Rect {
  int x, y, w, h;
};

// Odd positions and widths most of the time, now and then widths around the
// vector step.
Rect RandomRect(std::mt19937& rng, int sw, int sh) {
  int w = 1 + (int)(rng() % sw);
  if (rng() % 3 == 0) w = std::min(sw, 15 + (int)(rng() % 3));
  if (w % 2 == 0 && w > 1 && rng() % 2) w--;
  int h = 1 + (int)(rng() % sh);
  int x = (int)(rng() % (sw - w + 1));
  if (x % 2 == 0 && x + w < sw && rng() % 2) x++;
  int y = (int)(rng() % (sh - h + 1));
  return {x, y, w, h};
}

TEST(PixelOps, CopiesBetweenSurfacesMatchTheReference) {
  std::mt19937 rng(12345);
  uint32_t pal[256];
  for (uint32_t& c : pal) c = rng() & 0xFFFFFF;
  const int depths[3][2] = {{8, 8}, {8, 24}, {24, 24}};
  for (auto& dep : depths)
    for (int fast = 0; fast <= 1; fast++)
      for (int round = 0; round < 300; round++) {
        Surf s(37 + (int)(rng() % 120), 5 + (int)(rng() % 20), dep[0]);
        Surf d(37 + (int)(rng() % 120), 5 + (int)(rng() % 20), dep[1]);
        // Few colours or long runs, so keys match often and blocks mix.
        if (round % 3 == 2)
          RandomRuns(s, rng);
        else
          Randomise(s, rng, round % 3 ? 3 : 256);
        Randomise(d, rng, 256);
        Rect r = RandomRect(rng, std::min(s.w, d.w), std::min(s.h, d.h));
        int sx = (int)(rng() % (s.w - r.w + 1)), sy = (int)(rng() % (s.h - r.h + 1));
        int key = rng() % 3 == 0 ? -1 : (int)(rng() % 3);
        BYTE key24[3] = {(BYTE)(rng() % 3), (BYTE)(rng() % 3), (BYTE)(rng() % 3)};
        const BYTE* k24 = key < 0 ? nullptr : key24;
        Surf want = d;
        RefCopy(want, r.x, r.y, s, sx, sy, r.w, r.h, key, pal, k24);
        Copy(d, r.x, r.y, s, sx, sy, r.w, r.h, key, pal, k24, fast);
        ASSERT_EQ(want.px, d.px) << "depth " << dep[0] << "->" << dep[1] << " fast " << fast
                                 << " round " << round;
      }
}

TEST(PixelOps, OverlappingCopiesWithinOneSurfaceMatchTheReference) {
  std::mt19937 rng(777);
  for (int bpp : {8, 24})
    for (int fast = 0; fast <= 1; fast++)
      for (int round = 0; round < 400; round++) {
        Surf s(41 + (int)(rng() % 120), 6 + (int)(rng() % 12), bpp);
        if (round % 3 == 2)
          RandomRuns(s, rng);
        else
          Randomise(s, rng, round % 3 ? 2 : 256);
        // Source and destination close together, often in the same rows.
        int w = 1 + (int)(rng() % (s.w - 4));
        int h = 1 + (int)(rng() % (s.h - 2));
        int sx = (int)(rng() % (s.w - w + 1)), sy = (int)(rng() % (s.h - h + 1));
        int dx = std::clamp(sx + (int)(rng() % 9) - 4, 0, s.w - w);
        int dy = rng() % 2 ? sy : std::clamp(sy + (int)(rng() % 3) - 1, 0, s.h - h);
        int key = rng() % 2 ? -1 : (int)(rng() % 2);
        BYTE key24[3] = {(BYTE)key, (BYTE)key, (BYTE)key};
        const BYTE* k24 = key < 0 ? nullptr : key24;
        Surf want = s;
        RefCopy(want, dx, dy, want, sx, sy, w, h, key, nullptr, k24);
        Copy(s, dx, dy, s, sx, sy, w, h, key, nullptr, k24, fast);
        ASSERT_EQ(want.px, s.px) << "bpp " << bpp << " fast " << fast << " round " << round
                                 << " from " << sx << "," << sy << " to " << dx << "," << dy
                                 << " size " << w << "x" << h;
      }
}

TEST(PixelOps, FillsMatchTheReference) {
  std::mt19937 rng(99);
  for (int bpp : {8, 24})
    for (int fast = 0; fast <= 1; fast++)
      for (int round = 0; round < 200; round++) {
        Surf s(33 + (int)(rng() % 70), 3 + (int)(rng() % 20), bpp);
        Randomise(s, rng, 256);
        Rect r = RandomRect(rng, s.w, s.h);
        BYTE c[3] = {(BYTE)rng(), (BYTE)rng(), (BYTE)rng()};
        Surf want = s;
        RefFill(want, r.x, r.y, r.w, r.h, c);
        if (bpp == 8)
          FillRect8(s.At(r.x, r.y), s.stride, r.w, r.h, c[0], fast);
        else
          FillRect24(s.At(r.x, r.y), s.stride, r.w, r.h, c, fast);
        ASSERT_EQ(want.px, s.px) << "bpp " << bpp << " fast " << fast << " round " << round;
      }
}

TEST(PixelOps, CopyOneRowLowerRepeatsTheFirstRow) {
  for (int fast = 0; fast <= 1; fast++) {
    Surf s(16, 10, 8);
    for (size_t i = 0; i < s.px.size(); i++) s.px[i] = (BYTE)i;
    std::vector<BYTE> first(s.At(2, 1), s.At(2, 1) + 9);
    CopyRect8(s.At(2, 2), s.stride, s.At(2, 1), s.stride, 9, 8, -1, fast);
    for (int y = 1; y <= 9; y++)
      EXPECT_EQ(first, std::vector<BYTE>(s.At(2, y), s.At(2, y) + 9)) << "row " << y;
  }
}

TEST(PixelOps, KeyedCopyFiveWideTouchesNothingToTheRight) {
  for (int fast = 0; fast <= 1; fast++) {
    Surf s(32, 20, 8), d(32, 20, 8);
    for (BYTE& b : s.px) b = 7;
    for (BYTE& b : d.px) b = 1;
    CopyRect8(d.At(3, 0), d.stride, s.At(3, 0), s.stride, 5, 20, 0, fast);
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 32; x++) EXPECT_EQ(*d.At(x, y), (x >= 3 && x < 8) ? 7 : 1);
  }
}

TEST(PixelOps, FourWideFillAtTheLeftEdgeEqualsPixelByPixel) {
  Surf s(16, 4, 24), want(16, 4, 24);
  BYTE c[3] = {1, 2, 3};
  FillRect24(s.At(0, 0), s.stride, 4, 4, c, 1);
  RefFill(want, 0, 0, 4, 4, c);
  EXPECT_EQ(want.px, s.px);
}

// Every vector width this processor offers against the one-by-one path:
// random rows up to several vector steps wide, odd widths, starts at every
// offset from an aligned block, a few rows with their own strides, in
// exactly sized buffers.
TEST(PixelOps, EveryVectorWidthEqualsTheOneByOnePath) {
  std::mt19937 rng(2024);
  uint32_t pal[256];
  for (uint32_t& c : pal) c = rng();  // the fourth byte is never written
  int tested = 0;
  for (int level : {PixelVectorSse2, PixelVectorAvx2, PixelVectorAvx512}) {
    if (SetPixelVectorLevel(level) != level) continue;
    tested++;
    // Kinds: 8-bit keyed, 8 to 24 bits keyed or not, 24-bit keyed or not,
    // 8 to 24 bits plain, 24-bit fill.
    for (int kind = 0; kind < 5; kind++)
      for (int round = 0; round < 300; round++) {
        int w = 1 + (int)(rng() % 700);
        if (w % 2 == 0 && rng() % 2) w--;
        if (round % 5 == 0) w = 60 + (int)(rng() % 10);  // around one step
        if (round % 5 == 1) w = 1 + (int)(rng() % 40);   // within a step or two of the narrower widths
        int h = 1 + (int)(rng() % 3);
        int sBpp = kind == 2 || kind == 4 ? 24 : 8;  // a fill reads no source
        int dBpp = kind == 0 ? 8 : 24;
        int sOff = (int)(rng() % 64), dOff = (int)(rng() % 64);
        int sStride = w * sBpp / 8 + (int)(rng() % 9), dStride = w * dBpp / 8 + (int)(rng() % 9);
        std::vector<BYTE> src((size_t)sOff + (size_t)sStride * (h - 1) + (size_t)w * sBpp / 8);
        std::vector<BYTE> dst((size_t)dOff + (size_t)dStride * (h - 1) + (size_t)w * dBpp / 8);
        int colours = round % 3 == 0 ? 256 : 2 + (int)(rng() % 2);
        for (size_t i = 0; i < src.size();) {
          size_t run = round % 2 ? 1 : 1 + rng() % 200;
          BYTE v = (BYTE)(rng() % colours);
          for (; run-- && i < src.size(); i++) src[i] = round % 3 == 0 ? (BYTE)rng() : v;
        }
        for (BYTE& b : dst) b = (BYTE)rng();
        int key = rng() % 4 == 0 ? -1 : (int)(rng() % colours);
        BYTE key24[3] = {(BYTE)(rng() % colours), (BYTE)(rng() % colours), (BYTE)(rng() % colours)};
        if (rng() % 2) key24[1] = key24[2] = key24[0];
        std::vector<BYTE> want = dst;
        for (int fast = 0; fast <= 1; fast++) {
          std::vector<BYTE>& out = fast ? dst : want;
          BYTE* d = out.data() + dOff;
          const BYTE* sp = src.data() + sOff;
          switch (kind) {
            case 0: CopyRect8(d, dStride, sp, sStride, w, h, key, fast); break;
            case 1: CopyRect8To24(d, dStride, sp, sStride, w, h, pal, key, fast); break;
            case 2: CopyRect24(d, dStride, sp, sStride, w, h, key < 0 ? nullptr : key24, fast); break;
            case 3: CopyRect8To24(d, dStride, sp, sStride, w, h, pal, -1, fast); break;
            case 4: FillRect24(d, dStride, w, h, key24, fast); break;
          }
        }
        ASSERT_EQ(want, dst) << "width level " << level << " kind " << kind << " round " << round << " w " << w
                             << " h " << h << " key " << key;
      }
  }
  SetPixelVectorLevel(PixelVectorMeasured);
  EXPECT_GE(tested, 1);
}

// 8-to-24 copies inside one buffer at every vector width: the indexes and
// the pixels close together, strides up or down, so that the whole
// rectangles overlap, single rows overlap or nothing does; against pixels
// written one at a time in row order.
TEST(PixelOps, EightTo24WithinOneBufferEqualsPixelByPixelAtEveryWidth) {
  std::mt19937 rng(4242);
  uint32_t pal[256];
  for (uint32_t& c : pal) c = rng();
  for (int level : {PixelVectorSse2, PixelVectorAvx2, PixelVectorAvx512}) {
    if (SetPixelVectorLevel(level) != level) continue;
    for (int round = 0; round < 600; round++) {
      int w = 1 + (int)(rng() % (round % 2 ? 40 : 200));
      int h = 1 + (int)(rng() % 4);
      int sStride = w + (int)(rng() % (2 * w + 8));
      int dStride = 3 * w + (int)(rng() % (2 * w + 8));
      if (rng() % 3 == 0) sStride = -sStride;
      if (rng() % 3 == 0) dStride = -dStride;
      size_t sSpan = (size_t)std::abs(sStride) * (h - 1) + w, dSpan = (size_t)std::abs(dStride) * (h - 1) + 3 * w;
      std::vector<BYTE> buf(2 * (sSpan + dSpan) + 64);
      // First bytes of the spans, then of the rectangles (the first row).
      size_t sLo = sSpan + dSpan / 2 + rng() % (dSpan + 1) - dSpan / 2;
      size_t dLo = sSpan + rng() % (sSpan + dSpan / 2);
      if (round % 4 == 0) dLo = sLo + w + rng() % 8;  // apart, or only the ends touching
      if (dLo + dSpan > buf.size()) dLo = buf.size() - dSpan;
      if (sLo + sSpan > buf.size()) sLo = buf.size() - sSpan;
      size_t s0 = sStride < 0 ? sLo + (size_t)(-sStride) * (h - 1) : sLo;
      size_t d0 = dStride < 0 ? dLo + (size_t)(-dStride) * (h - 1) : dLo;
      int colours = round % 3 == 0 ? 256 : 3;
      for (BYTE& b : buf) b = (BYTE)(rng() % colours);
      int key = rng() % 3 == 0 ? -1 : (int)(rng() % colours);
      std::vector<BYTE> want = buf;
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
          BYTE v = want[s0 + (ptrdiff_t)sStride * y + x];
          if (v == key) continue;
          BYTE* q = want.data() + d0 + (ptrdiff_t)dStride * y + 3 * x;
          q[0] = (BYTE)pal[v], q[1] = (BYTE)(pal[v] >> 8), q[2] = (BYTE)(pal[v] >> 16);
        }
      for (int fast = 0; fast <= 1; fast++) {
        std::vector<BYTE> got = buf;
        CopyRect8To24(got.data() + d0, dStride, got.data() + s0, sStride, w, h, pal, key, fast);
        ASSERT_EQ(want, got) << "width level " << level << " fast " << fast << " round " << round << " w " << w
                             << " h " << h << " strides " << sStride << "," << dStride << " key " << key;
      }
    }
  }
  SetPixelVectorLevel(PixelVectorMeasured);
}

// Each operation's width: the one forced while forced, else one the
// processor offers; a measurement times every width offered and picks the
// quickest, so no width chosen is slower than another on the fixture.
TEST(PixelOps, EachOperationRunsAtTheQuickestWidthMeasured) {
  int widest = SetPixelVectorLevel(PixelVectorAvx512);
  for (int level = PixelVectorSse2; level <= widest; level++) {
    ASSERT_EQ(SetPixelVectorLevel(level), level);
    for (int k = 0; k < PixelKernelCount; k++) EXPECT_EQ(PixelKernelLevel(k), level) << "kernel " << k;
  }
  EXPECT_EQ(SetPixelVectorLevel(PixelVectorMeasured), 0);
  for (int k = 0; k < PixelKernelCount; k++) {
    int chosen = PixelKernelLevel(k);
    EXPECT_GE(chosen, PixelVectorSse2) << "kernel " << k;
    EXPECT_LE(chosen, widest) << "kernel " << k;
    EXPECT_EQ(PixelKernelLevel(k), chosen) << "kernel " << k << " measured once";
    int64_t ns[4];
    int best = MeasurePixelKernel(k, ns);
    if (widest == PixelVectorSse2) continue;  // nothing to choose from
    for (int level = PixelVectorSse2; level <= widest; level++) {
      EXPECT_GT(ns[level], 0) << "kernel " << k << " width " << level;
      EXPECT_LE(ns[best], ns[level]) << "kernel " << k << " width " << level;
    }
  }
}

}  // namespace
