// The line rasteriser: fixed lines whose pixels are known, and properties
// of random lines (major axis + 1 pixels, both end points, one pixel per
// step of the major axis, nothing outside the clip even from far away).
#include "graphics/line_raster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// A surface of w x h inside a larger buffer whose margins must stay 0.
struct Canvas {
  // Width in pixels of the border on all four sides. A line that leaves the clip by up to 4 pixels
  // shows up there.
  static constexpr int Margin = 4;
  int w, h, bpp, stride;
  std::vector<BYTE> buffer;
  Canvas(int w_, int h_, int bpp_) : w(w_), h(h_), bpp(bpp_) {
    // The row step includes both side borders: 8 pixels at 24 bits give (8 + 8) * 3 = 48 bytes.
    // The rasteriser gets this stride with the inner width, so it has to keep the two apart.
    stride = (w + 2 * Margin) * (bpp / 8);
    buffer.assign((size_t)stride * (h + 2 * Margin), 0);
  }
  // Address of clip pixel (0, 0), four rows down and four pixels in. It points into the buffer and
  // is valid as long as the canvas lives.
  BYTE* Surface() { return buffer.data() + (size_t)Margin * stride + Margin * (bpp / 8); }
  // Pixels set inside the clip, and whether any byte outside it was touched.
  std::set<std::pair<int, int>> Set() const {
    std::set<std::pair<int, int>> out;
    for (int y = -Margin; y < h + Margin; y++)
      for (int x = -Margin; x < w + Margin; x++) {
        const BYTE* p = buffer.data() + (size_t)(y + Margin) * stride + (x + Margin) * (bpp / 8);
        // Positions are relative to the clip, so border pixels come out negative or past w and h.
        // A pixel counts as set when it is not zero, so tests must draw with a colour that stores
        // something other than 0.
        if (p[0] || (bpp == 24 && (p[1] || p[2]))) out.insert({x, y});
      }
    return out;
  }
  void Line(uint32_t colour, int x1, int y1, int x2, int y2) {
    if (bpp == 8)
      AsmLine8(Surface(), w, h, stride, colour, x1, y1, x2, y2);
    else
      AsmLine24(Surface(), w, h, stride, colour, x1, y1, x2, y2);
  }
};

using Pixels = std::set<std::pair<int, int>>;

TEST(LineRaster, KnownLines) {
  struct Case {
    int w, h, x1, y1, x2, y2;
    Pixels want;
  } cases[] = {
      {16, 16, 5, 5, 5, 5, {{5, 5}}},
      {16, 16, 10, 0, 0, 3,
       {{10, 0}, {9, 0}, {8, 0}, {7, 0}, {6, 1}, {5, 1}, {4, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 3}}},
      {16, 16, 3, 7, 3, 4, {{3, 4}, {3, 5}, {3, 6}, {3, 7}}},
      {16, 16, 9, 2, 6, 2, {{6, 2}, {7, 2}, {8, 2}, {9, 2}}},
      {16, 16, 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {4, 4, -10, 1, 20, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {4, 4, -3, -3, -1, 10, {}},
      {4, 4, 2, 5, 3, 9, {}},
      {0, 0, 0, 0, 0, 0, {}},
  };
  for (int bpp : {8, 24})
    for (const Case& c : cases) {
      Canvas cv(c.w, c.h, bpp);
      // The low byte of the colour is the one that has to be nonzero, as this call also draws at 8
      // bits.
      cv.Line(0x0000FF, c.x1, c.y1, c.x2, c.y2);
      EXPECT_EQ(cv.Set(), c.want) << bpp << ": " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
  // A diagonal from far outside is clipped to the corners.
  Canvas cv(16, 16, 8);
  // On this line x equals y throughout, so the clip leaves exactly the pixels from (0, 0) to (15,
  // 15).
  cv.Line(1, -10, -10, 20, 20);
  Pixels diagonal;
  for (int i = 0; i < 16; i++) diagonal.insert({i, i});
  EXPECT_EQ(cv.Set(), diagonal);
}

TEST(LineRaster, TwentyFourBitColourIsStoredBlueGreenRed) {
  Canvas cv(8, 1, 24);
  // Drawn from right to left, with pixels 0 and 7 left over to show that the line ends at its end
  // points. The top byte of the colour is stored first.
  cv.Line(0x00112233, 6, 0, 1, 0);
  BYTE* p = cv.Surface();
  for (int x = 0; x < 8; x++) {
    bool on = x >= 1 && x <= 6;
    EXPECT_EQ(p[3 * x], on ? 0x11 : 0) << x;
    EXPECT_EQ(p[3 * x + 1], on ? 0x22 : 0) << x;
    EXPECT_EQ(p[3 * x + 2], on ? 0x33 : 0) << x;
  }
}

TEST(LineRaster, RandomLinesInsideKeepTheirShape) {
  std::mt19937 rng(5);
  for (int round = 0; round < 3000; round++) {
    int w = 1 + (int)(rng() % 40), h = 1 + (int)(rng() % 40);
    // Both ends lie inside the clip, so no pixel may be lost to clipping and the count below is
    // exact.
    int x1 = (int)(rng() % w), y1 = (int)(rng() % h), x2 = (int)(rng() % w), y2 = (int)(rng() % h);
    Canvas cv(w, h, round % 2 ? 24 : 8);
    cv.Line(0xFFFFFF, x1, y1, x2, y2);
    Pixels set = cv.Set();
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int major = std::max(dx, dy);
    // Together with the position check in the loop, the exact count rules out extra pixels.
    ASSERT_EQ((int)set.size(), major + 1);
    EXPECT_TRUE(set.count({x1, y1}));
    EXPECT_TRUE(set.count({x2, y2}));
    // One pixel on each line of the major axis, floor(i * minor / major)
    // minor steps from the start.
    for (int i = 0; i <= major && major > 0; i++) {
      int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
      int px, py;
      // A line at 45 degrees takes the second branch, where both axes move one pixel per step. The
      // product is formed in 64 bits, then divided rounding down: from (10, 0) to (0, 3), step 4
      // gives 12 / 10 = 1, hence the pixel (6, 1).
      if (dx > dy) {
        px = x1 + sx * i, py = y1 + sy * (int)((int64_t)i * dy / dx);
      } else {
        py = y1 + sy * i, px = x1 + sx * (int)((int64_t)i * dx / dy);
      }
      ASSERT_TRUE(set.count({px, py})) << x1 << "," << y1 << " " << x2 << "," << y2 << " i " << i;
    }
  }
}

TEST(LineRaster, RandomLinesAnywhereStayInsideTheClip) {
  std::mt19937 rng(6);
  // Mixes positions near the clip, from -20 to 39, with arbitrary ones and the outermost three at
  // either end of 32 bits. The distance between two such ends does not fit a signed 32-bit
  // integer.
  auto coord = [&]() -> int {
    switch (rng() % 4) {
      case 0: return (int)(rng() % 60) - 20;
      case 1: return (int)rng();  // anywhere in 32 bits
      case 2: return INT32_MIN + (int)(rng() % 3);
      default: return INT32_MAX - (int)(rng() % 3);
    }
  };
  for (int round = 0; round < 20000; round++) {
    int w = 1 + (int)(rng() % 20), h = 1 + (int)(rng() % 20);
    Canvas cv(w, h, round % 2 ? 24 : 8);
    int x1 = coord(), y1 = coord(), x2 = coord(), y2 = coord();
    cv.Line(0xFFFFFF, x1, y1, x2, y2);
    for (auto [x, y] : cv.Set()) {
      ASSERT_TRUE(x >= 0 && y >= 0 && x < w && y < h)
          << x1 << "," << y1 << " " << x2 << "," << y2 << " in " << w << "x" << h << " set " << x << "," << y;
    }
  }
}

TEST(LineRaster, PolylinesAndSegmentLists) {
  const int32_t points[] = {0, 0, 3, 0, 3, 2, 0, 2};
  Canvas poly(8, 8, 8);
  // The count is that of the segments, not the points: 3 segments join 4 points, and the corners
  // are shared.
  AsmPolyline8(poly.Surface(), 8, 8, poly.stride, 1, points, 3);
  Pixels want = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}};
  EXPECT_EQ(poly.Set(), want);
  Canvas lines(8, 8, 24);
  // The same points read as separate pairs give two lines, so (3, 1), which the polyline sets,
  // stays empty.
  AsmLines24(lines.Surface(), 8, 8, lines.stride, 0x010101, points, 2);
  want = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}, {2, 2}, {1, 2}, {0, 2}};
  EXPECT_EQ(lines.Set(), want);
}

}  // namespace
