// The tone and blend tables at their stated corners, their formulas over
// every entry, and the vector rows against the table rows on every level.
#include "graphics/blend_tables.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/gradation.h"

namespace {

class BlendTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitBlendTables(); }
};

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

// Rows of odd lengths so that both the vector steps and the tail run.
TEST_F(BlendTablesTest, VectorRowsEqualTableRows) {
  std::mt19937 rng(7);
  const int w = 37;
  std::vector<BYTE> a(3 * w), b(3 * w), m(3 * w), rgba(4 * w), d0(3 * w), d1(3 * w);
  for (int round = 0; round < 3000; round++) {
    for (auto* v : {&a, &b, &m, &rgba})
      for (auto& x : *v) x = (BYTE)rng();
    // Levels walk every value on every channel, plus random mixes.
    BYTE lev[3] = {(BYTE)(round % 256), (BYTE)((round * 7) % 256), (BYTE)rng()};
    if (round % 5 == 0) m.assign(m.size(), (BYTE)(round % 256));
    auto check = [&](const char* what, auto fn) {
      d0 = b, d1 = b;
      fn(d0.data(), 0);
      fn(d1.data(), 1);
      ASSERT_EQ(d0, d1) << what << " round " << round;
    };
    check("tone", [&](BYTE* d, int f) { ToneRow(d, a.data(), w, lev, f); });
    check("const", [&](BYTE* d, int f) { BlendConstRow(d, a.data(), b.data(), w, lev, f); });
    check("mask", [&](BYTE* d, int f) { BlendMaskRow(d, a.data(), b.data(), m.data(), -1, w, f); });
    check("mask1", [&](BYTE* d, int f) { BlendMaskRow(d, a.data(), b.data(), m.data(), round % 3, w, f); });
    check("self", [&](BYTE* d, int f) { BlendSelfRow(d, a.data(), b.data(), w, f); });
    check("self in place", [&](BYTE* d, int f) { BlendSelfRow(d, a.data(), d, w, f); });
    check("rgba", [&](BYTE* d, int f) { BlendRgbaRow(d, rgba.data(), w, f); });
  }
}

}  // namespace
