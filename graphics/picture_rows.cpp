// Cutting decoded picture rows to the surface they are drawn into.
#include "graphics/picture_rows.h"

#include <algorithm>
#include <cstring>

// Cuts picture rows to a target and writes what remains. The bounds are indexes into the row, not
// surface columns: with x = -3, count 10 and width 5 they are 3 and 8, so pixels 3 to 7 land in
// columns 0 to 4. Both writers depend on this to keep x + first from being negative.
bool VisibleColumns(const PictureTarget& t, int64_t x, int64_t count, int64_t* first, int64_t* end) {
  *first = std::max<int64_t>(0, -x);
  *end = std::min<int64_t>(count, t.width - x);
  return *first < *end;
}

void PutRow8(const PictureTarget& t, int64_t x, int64_t y, const BYTE* row, int64_t count, int key, BYTE add) {
  int64_t first, end;
  if (!RowInside(t, y) || !VisibleColumns(t, x, count, &first, &end)) return;
  BYTE* d = t.bits + (size_t)y * t.rowBytes + (size_t)(x + first);
  if (key < 0 && add == 0) {
    memcpy(d, row + first, (size_t)(end - first));
    return;
  }
  // The sum wraps at 256: index 250 with add 10 becomes 4.
  for (int64_t i = first; i < end; i++, d++)
    if (row[i] != key) *d = (BYTE)(row[i] + add);
}

void PutRow24(const PictureTarget& t, int64_t x, int64_t y, const BYTE* row, int64_t count, const BYTE* keyBgr) {
  int64_t first, end;
  if (!RowInside(t, y) || !VisibleColumns(t, x, count, &first, &end)) return;
  BYTE* d = t.bits + (size_t)y * t.rowBytes + 3 * (size_t)(x + first);
  const BYTE* s = row + 3 * first;
  if (!keyBgr) {
    memcpy(d, s, 3 * (size_t)(end - first));
    return;
  }
  // A pixel is left out only when all three bytes match.
  for (int64_t i = first; i < end; i++, d += 3, s += 3)
    if (s[0] != keyBgr[0] || s[1] != keyBgr[1] || s[2] != keyBgr[2]) d[0] = s[0], d[1] = s[1], d[2] = s[2];
}
