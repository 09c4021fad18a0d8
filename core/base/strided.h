// Strided fills and copies over arrays of 32-bit words: the block statements
// on variables and the snapshot copies all reduce to these. Positions are
// word indexes that may lie anywhere in the 32-bit range; only the positions
// inside the arrays are touched, so a count of two thousand million costs no
// more than the array's length.
#pragma once
#include <cstdint>

// dst[first + k * stride] := value for k = 0 .. count - 1.
void StridedFill(int32_t* dst, uint32_t dstLen, int64_t first, int64_t stride, int64_t count, int32_t value);

// dst[dstFirst + k * dstStride] := src[srcFirst + k * srcStride] for k = 0,
// 1 .. count - 1 in rising order, one word at a time (so a destination that
// overlaps its source higher up repeats values). A source position outside
// `src` reads 0; `dst` and `src` may be the same array.
void StridedCopy(int32_t* dst, uint32_t dstLen, int64_t dstFirst, int64_t dstStride, const int32_t* src,
                 uint32_t srcLen, int64_t srcFirst, int64_t srcStride, int64_t count);
