// Strided fills and copies limited to the steps that land inside the array.
#include "core/base/strided.h"

static int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
static int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The steps k in 0 .. count - 1 whose position first + k * stride lies in
// 0 .. len - 1, as [lo, hi]; false when there are none. A stride of 0 hits
// one position on every step: the range is then every step.
static bool StepsInside(uint32_t len, int64_t first, int64_t stride, int64_t count, int64_t& lo, int64_t& hi) {
  if (count < 1 || len == 0) return false;
  int64_t last = (int64_t)len - 1;
  if (stride == 0) {
    if (first < 0 || first > last) return false;
    lo = 0;
    hi = count - 1;
    return true;
  }
  if (stride > 0) {
    lo = CeilDiv(-first, stride);
    hi = FloorDiv(last - first, stride);
  } else {
    lo = CeilDiv(last - first, stride);
    hi = FloorDiv(-first, stride);
  }
  if (lo < 0) lo = 0;
  if (hi > count - 1) hi = count - 1;
  return lo <= hi;
}

void StridedFill(int32_t* dst, uint32_t dstLen, int64_t first, int64_t stride, int64_t count, int32_t value) {
  int64_t lo, hi;
  if (!StepsInside(dstLen, first, stride, count, lo, hi)) return;
  if (stride == 0) lo = hi;  // every step writes the same word
  for (int64_t k = lo; k <= hi; k++) dst[first + k * stride] = value;
}

void StridedCopy(int32_t* dst, uint32_t dstLen, int64_t dstFirst, int64_t dstStride, const int32_t* src,
                 uint32_t srcLen, int64_t srcFirst, int64_t srcStride, int64_t count) {
  int64_t lo, hi;
  if (!StepsInside(dstLen, dstFirst, dstStride, count, lo, hi)) return;
  // With a destination stride of 0 every step writes the same word: only the
  // last step decides it, and that step may read what the one before wrote.
  if (dstStride == 0 && hi - lo > 1) lo = hi - 1;
  for (int64_t k = lo; k <= hi; k++) {
    int64_t from = srcFirst + k * srcStride;
    dst[dstFirst + k * dstStride] = (from >= 0 && from < (int64_t)srcLen) ? src[from] : 0;
  }
}
