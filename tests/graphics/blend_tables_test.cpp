// The tone and blend tables at their stated corners, their formulas over
// every entry, and the vector rows of every width against the table rows on
// every level.
#include "graphics/blend_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/gradation.h"
#include "graphics/pixel_ops.h"

namespace {

class BlendTablesTest : public ::testing::Test {};

TEST_F(BlendTablesTest, Corners) {
  struct { int row, col, want; } tone[] = {
      {64, 200, 100}, {192, 200, 227}, {255, 0, 255}, {255, 200, 255}, {0, 255, 0}, {128, 77, 77}, {127, 255, 253},
  };
  for (auto& c : tone) EXPECT_EQ(ToneTable[c.row][c.col], c.want) << c.row << "," << c.col;
  struct { int row, x, want; } blend[] = {
      {128, 1, 0}, {128, -1, 0}, {128, 255, 127}, {128, -255, -127}, {255, 255, 255}, {255, -255, -255},
      {0, 200, 0}, {0, -256, 0}, {255, -256, -255}, {254, 255, 253},
  };
  for (auto& c : blend) EXPECT_EQ((BYTE)BlendTable[c.row][256 + c.x], (BYTE)c.want) << c.row << "," << c.x;
  // The column no blend reaches (x = -256): zero but in the last row. With
  // the formulas below this covers every byte of both tables.
  for (int row = 0; row < 256; row++) EXPECT_EQ((BYTE)BlendTable[row][0], (BYTE)(row == 255 ? -255 : 0)) << row;
}

TEST_F(BlendTablesTest, EveryEntryFollowsItsFormula) {
  for (int k = 0; k < 256; k++)
    for (int c = 0; c < 256; c++) {
      int want = k < 128 ? (k * c) >> 7 : k < 255 ? c + (((k - 128) * (255 - c)) >> 7) : 255;
      ASSERT_EQ(ToneTable[k][c], want) << k << "," << c;
    }
  // Every blend lands inside 0..255 and at the truncated weighted value.
  for (int l = 0; l < 256; l++)
    for (int a = 0; a < 256; a++)
      for (int b = 0; b < 256; b++) {
        int x = b - a;
        int want = a + (l == 255 ? x : x * l / 256);
        ASSERT_EQ(BlendValue((BYTE)a, (BYTE)b, l), want) << l << " " << a << " " << b;
      }
}

// Every vector width this processor offers against the table rows: rows of
// random lengths (so that whole steps, row ends and rows shorter than one
// step all run) at odd offsets in exactly sized buffers, levels walking
// every value on every channel, masks now and then one value throughout.
TEST_F(BlendTablesTest, EveryVectorWidthEqualsTheTableRows) {
  std::mt19937 rng(7);
  int tested = 0;
  for (int level : {PixelVectorSse2, PixelVectorAvx2, PixelVectorAvx512}) {
    if (SetPixelVectorLevel(level) != level) continue;
    tested++;
    for (int round = 0; round < 1500; round++) {
      int w = round % 4 == 0 ? 1 + (int)(rng() % 300) : round % 4 == 1 ? 1 + (int)(rng() % 40) : 37;
      int off = (int)(rng() % 5);
      std::vector<BYTE> a(off + 3 * w), b(off + 3 * w), m(off + 3 * w), rgba(off + 4 * w), d0, d1;
      for (auto* v : {&a, &b, &m, &rgba})
        for (auto& x : *v) x = (BYTE)rng();
      BYTE lev[3] = {(BYTE)(round % 256), (BYTE)((round * 7) % 256), (BYTE)rng()};
      if (round % 5 == 0) m.assign(m.size(), (BYTE)(round % 256));
      if (round % 7 == 0)  // the levels at the ends of their range
        for (size_t i = 0; i < m.size(); i++) m[i] = rgba[i] = (BYTE)(rng() % 2 ? 255 : rng() % 2);
      const BYTE *pa = a.data() + off, *pb = b.data() + off, *pm = m.data() + off, *pr = rgba.data() + off;
      auto check = [&](const char* what, auto fn) {
        d0 = b, d1 = b;
        fn(d0.data() + off, 0);
        fn(d1.data() + off, 1);
        ASSERT_EQ(d0, d1) << what << " width level " << level << " round " << round << " w " << w;
      };
      check("tone", [&](BYTE* d, int f) { ToneRow(d, pa, w, lev, f); });
      check("const", [&](BYTE* d, int f) { BlendConstRow(d, pa, pb, w, lev, f); });
      check("mask", [&](BYTE* d, int f) { BlendMaskRow(d, pa, pb, pm, -1, w, f); });
      check("mask1", [&](BYTE* d, int f) { BlendMaskRow(d, pa, pb, pm, round % 3, w, f); });
      check("self", [&](BYTE* d, int f) { BlendSelfRow(d, pa, pb, w, f); });
      check("self in place", [&](BYTE* d, int f) { BlendSelfRow(d, pa, d, w, f); });
      check("rgba", [&](BYTE* d, int f) { BlendRgbaRow(d, pr, w, f); });
    }
  }
  SetPixelVectorLevel(PixelVectorMeasured);
  EXPECT_GE(tested, 1);
}

// The tone of every level and value and the blends of every level and pair
// of values through whole vector steps at each width: the odd cases the
// random rows might miss.
TEST_F(BlendTablesTest, EveryVectorWidthGivesEveryTableEntry) {
  for (int level : {PixelVectorSse2, PixelVectorAvx2, PixelVectorAvx512}) {
    if (SetPixelVectorLevel(level) != level) continue;
    const int w = 256;  // pixel c holds value c in all three channels
    std::vector<BYTE> s(3 * w), d(3 * w), want(3 * w), b(3 * w), m(3 * w);
    for (int c = 0; c < w; c++) s[3 * c] = s[3 * c + 1] = s[3 * c + 2] = (BYTE)c;
    for (int k = 0; k < 256; k++) {
      BYTE lev[3] = {(BYTE)k, (BYTE)(255 - k), (BYTE)(k ^ 0x80)};
      ToneRow(d.data(), s.data(), w, lev, 1);
      ToneRow(want.data(), s.data(), w, lev, 0);
      ASSERT_EQ(want, d) << "tone level " << k << " width level " << level;
    }
    // Every level (three a step, one per channel) with every pair of a
    // (the source values) and b.
    for (int k = 0; k < 256; k += 3)
      for (int o = 0; o < 256; o++) {
        for (int x = 0; x < 3 * w; x++) b[x] = (BYTE)(x / 3 + o), m[x] = (BYTE)std::min(255, k + x % 3);
        BlendMaskRow(d.data(), s.data(), b.data(), m.data(), -1, w, 1);
        BlendMaskRow(want.data(), s.data(), b.data(), m.data(), -1, w, 0);
        ASSERT_EQ(want, d) << "blend levels from " << k << " offset " << o << " width level " << level;
      }
    // The RGBA blend with every t and every pair of colour and destination
    // byte: pixel c has colour c + 85 j in channel j and t c + k, and the
    // destination is the colour plus o, so that the 86 values of k reach
    // every difference of t and colour.
    std::vector<BYTE> rgba(4 * w);
    for (int k = 0; k < 86; k++)
      for (int o = 0; o < 256; o++) {
        for (int c = 0; c < w; c++) {
          for (int j = 0; j < 3; j++) rgba[4 * c + j] = (BYTE)(c + 85 * j), b[3 * c + j] = (BYTE)(c + 85 * j + o);
          rgba[4 * c + 3] = (BYTE)(c + k);
        }
        d = b, want = b;
        BlendRgbaRow(d.data(), rgba.data(), w, 1);
        BlendRgbaRow(want.data(), rgba.data(), w, 0);
        ASSERT_EQ(want, d) << "rgba t from " << k << " offset " << o << " width level " << level;
      }
  }
  SetPixelVectorLevel(PixelVectorMeasured);
}

}  // namespace
