// Strided fills and copies: the same result as the plain loop wherever the
// loop stays inside the arrays, at the cost of the array length at most.
#include "core/base/strided.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// The loop the statements describe, one word at a time, skipping positions
// outside the array.
void NaiveCopy(std::vector<int32_t>& dst, int64_t d0, int64_t ds, const std::vector<int32_t>& src, int64_t s0,
               int64_t ss, int64_t count) {
  for (int64_t k = 0; k < count; k++) {
    int64_t d = d0 + k * ds, s = s0 + k * ss;
    int32_t v = (s >= 0 && s < (int64_t)src.size()) ? src[s] : 0;
    if (d >= 0 && d < (int64_t)dst.size()) dst[d] = v;
  }
}

std::vector<int32_t> Ramp(size_t n) {
  std::vector<int32_t> v(n);
  for (size_t i = 0; i < n; i++) v[i] = (int32_t)i + 1;
  return v;
}

TEST(Strided, CopyMatchesTheLoop) {
  struct Case {
    int64_t d0, ds, s0, ss, count;
  };
  const Case cases[] = {
      {0, 1, 0, 1, 10},   {5, 1, 0, 1, 40},   {-5, 1, 0, 1, 10},  {10, -1, 0, 1, 20},
      {0, 3, 1, 2, 30},   {39, -2, 0, 1, 30}, {4, 0, 0, 1, 25},   {4, 0, 3, 1, 2},
      {1, 1, 0, 1, 15},   {0, 1, 1, 1, 15},   {3, 1, 0, 0, 5},    {0, 1, -10, 1, 20},
      {0, 1, 0, 1, 0},    {0, 1, 0, 1, -3},   {7, 0, 0, 1, 1},    {-100, 7, 5, -3, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d0 << " " << c.ds << " " << c.s0 << " " << c.ss << " " << c.count);
    // The same array as source and destination, as the variable copies use it.
    std::vector<int32_t> expected = Ramp(40), actual = Ramp(40);
    NaiveCopy(expected, c.d0, c.ds, expected, c.s0, c.ss, c.count);
    StridedCopy(actual.data(), 40, c.d0, c.ds, actual.data(), 40, c.s0, c.ss, c.count);
    EXPECT_EQ(actual, expected);
    // Two arrays.
    std::vector<int32_t> src = Ramp(20), dstExpected(40, -1), dstActual(40, -1);
    NaiveCopy(dstExpected, c.d0, c.ds, src, c.s0, c.ss, c.count);
    StridedCopy(dstActual.data(), 40, c.d0, c.ds, src.data(), 20, c.s0, c.ss, c.count);
    EXPECT_EQ(dstActual, dstExpected);
  }
}

TEST(Strided, FillMatchesTheLoop) {
  struct Case {
    int64_t first, stride, count;
  };
  const Case cases[] = {{0, 1, 5}, {35, 1, 10}, {-3, 2, 10}, {39, -3, 100}, {12, 0, 7}, {50, -1, 20}, {5, 1, 0}};
  for (const Case& c : cases) {
    std::vector<int32_t> expected(40, 0), actual(40, 0);
    for (int64_t k = 0; k < c.count; k++) {
      int64_t d = c.first + k * c.stride;
      if (d >= 0 && d < 40) expected[d] = 9;
    }
    StridedFill(actual.data(), 40, c.first, c.stride, c.count, 9);
    EXPECT_EQ(actual, expected) << c.first << " " << c.stride << " " << c.count;
  }
}

// Counts of two thousand million and positions far outside cost nothing.
TEST(Strided, HugeCountsStayCheap) {
  std::vector<int32_t> a = Ramp(16);
  StridedFill(a.data(), 16, INT_MIN, 1, INT_MAX, 5);
  StridedFill(a.data(), 16, INT_MAX, 1, INT_MAX, 5);
  StridedCopy(a.data(), 16, 0, 0, a.data(), 16, 0, 1, INT_MAX);
  EXPECT_EQ(a[0], 0);  // the last step read far past the end
  StridedFill(a.data(), 16, INT_MIN, 1, (int64_t)UINT32_MAX, 5);
  EXPECT_EQ(a[15], 5);
}

}  // namespace

// Random positions, strides and counts from a fixed seed, overlapping and
// separate arrays: always the loop's result.
TEST(Strided, RandomCasesMatchTheLoop) {
  uint32_t seed = 99;
  auto next = [&seed] { return (seed = seed * 214013 + 2531011) >> 8; };
  auto pick = [&](int64_t span) { return (int64_t)(next() % (uint32_t)(2 * span + 1)) - span; };
  for (int round = 0; round < 400; round++) {
    int64_t d0 = pick(60), ds = round % 5 == 0 ? pick(100000) : pick(5);
    int64_t s0 = pick(60), ss = round % 7 == 0 ? pick(100000) : pick(5);
    int64_t count = pick(3000);
    SCOPED_TRACE(testing::Message() << round << ": " << d0 << " " << ds << " " << s0 << " " << ss << " " << count);
    std::vector<int32_t> expected = Ramp(40), actual = Ramp(40);
    NaiveCopy(expected, d0, ds, expected, s0, ss, count);
    StridedCopy(actual.data(), 40, d0, ds, actual.data(), 40, s0, ss, count);
    ASSERT_EQ(actual, expected);
    std::vector<int32_t> src = Ramp(23), dstExpected(40, -1), dstActual(40, -1);
    NaiveCopy(dstExpected, d0, ds, src, s0, ss, count);
    StridedCopy(dstActual.data(), 40, d0, ds, src.data(), 23, s0, ss, count);
    ASSERT_EQ(dstActual, dstExpected);
    std::vector<int32_t> fillExpected(40, 0), fillActual(40, 0);
    for (int64_t k = 0; k < count; k++) {
      int64_t d = d0 + k * ds;
      if (d >= 0 && d < 40) fillExpected[d] = 9;
    }
    StridedFill(fillActual.data(), 40, d0, ds, count, 9);
    ASSERT_EQ(fillActual, fillExpected);
  }
}
