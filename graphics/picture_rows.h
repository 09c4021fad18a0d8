// Where the picture decoders put their rows: a surface seen as bytes with
// its size, and the row writers that cut every row to it. The decoders
// produce whole rows of the picture, placed anywhere (even partly or
// wholly off the surface); only what lies inside is written.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

struct PictureTarget {
  BYTE* bits = nullptr;
  size_t rowBytes = 0;
  int64_t width = 0, height = 0;   // pixels that may be written
};

// The columns [first, end) of a row of `count` pixels placed at x that lie
// inside the target; false when none do.
bool VisibleColumns(const PictureTarget& t, int64_t x, int64_t count, int64_t* first, int64_t* end);
inline bool RowInside(const PictureTarget& t, int64_t y) { return y >= 0 && y < t.height; }

// 8-bit pixels row[0..count) placed at (x, y), each increased by `add`;
// pixels equal to `key` (compared before the addition; -1: none) are left out.
void PutRow8(const PictureTarget& t, int64_t x, int64_t y, const BYTE* row, int64_t count, int key, BYTE add);
// 24-bit pixels (blue, green, red) row[0..count) placed at (x, y); pixels
// equal to keyBgr (when given) are left out.
void PutRow24(const PictureTarget& t, int64_t x, int64_t y, const BYTE* row, int64_t count, const BYTE* keyBgr);
