// The pair ring, copy codes and lengths of the palette picture formats.
#include "graphics/grph_lz.h"

#include <algorithm>
#include <cstring>

static constexpr uint32_t RingMask = GrphRingSize - 1;

// (a, b) of each copy code: the distance back is a + b rows, in bytes.
static const int CopyPlaces[12][2] = {
    {0, 2}, {2, 0}, {0, 1}, {2, 2}, {0, 4}, {-2, 1}, {-2, 2}, {2, 1}, {2, 4}, {-2, 4}, {4, 2}, {-4, 2},
};

void GrphLz::Start(int64_t rowPixels, int64_t stopRows) {
  memset(ring, 0, sizeof ring);
  w = r = 0;
  prev = 0;
  pairsPerRow = pairsLeft = rowPixels / 2;
  rows = 0;
  lastRow = stopRows;
  for (int c = 0; c < 12; c++)
    dist[c] = (int)(((int64_t)CopyPlaces[c][0] + (int64_t)CopyPlaces[c][1] * rowPixels) & RingMask);
  row.assign((size_t)rowPixels, 0);
}

bool GrphLz::Store(BYTE p0, BYTE p1) {
  ring[w] = p0;
  ring[(w + 1) & RingMask] = p1;
  w = (w + 2) & RingMask;
  if (--pairsLeft > 0) return false;
  pairsLeft = pairsPerRow;
  size_t n = row.size();
  if (!RowInside(*dest, y + rows)) {
    r = (uint32_t)((r + n) & RingMask);
    return ++rows >= lastRow;
  }
  for (size_t done = 0; done < n;) {
    size_t run = std::min<size_t>(n - done, GrphRingSize - r);
    memcpy(row.data() + done, ring + r, run);
    done += run;
    r = (uint32_t)((r + run) & RingMask);
  }
  PutRow8(*dest, x, y + rows, row.data(), (int64_t)n, key, add);
  return ++rows >= lastRow;
}

// Pairs copied while every row they complete lies above the destination
// are never seen: only the ring's last 4096 bytes and the positions
// matter. A copy repeats the bytes `d` back with period d, so the ring after
// n pairs is known without storing each one.
void GrphLz::SkipCopy(uint32_t d, uint64_t n) {
  BYTE old[GrphRingSize];
  memcpy(old, ring, sizeof ring);
  uint64_t bytes = 2 * n;
  uint64_t from = bytes > GrphRingSize ? bytes - GrphRingSize : 0;
  for (uint64_t i = from; i < bytes; i++) ring[(w + i) & RingMask] = old[(w - d + (uint32_t)(i % d)) & RingMask];
  w = (uint32_t)((w + bytes) & RingMask);
  // Whole rows completed on the way: R moves by a row each.
  uint64_t pairs = n;
  if ((int64_t)pairs >= pairsLeft) {
    pairs -= (uint64_t)pairsLeft;
    uint64_t done = 1 + pairs / (uint64_t)pairsPerRow;
    rows += (int64_t)done;
    r = (uint32_t)((r + done * row.size()) & RingMask);
    pairsLeft = pairsPerRow - (int64_t)(pairs % (uint64_t)pairsPerRow);
  } else {
    pairsLeft -= (int64_t)pairs;
  }
}

bool GrphLz::Copy(int code, uint64_t length) {
  uint32_t d = dist[code] ? (uint32_t)dist[code] : GrphRingSize;
  // Rows above the destination: skip up to the pair that completes the last of them.
  int64_t hidden = -(y + rows);
  if (hidden > 1 && length > 1 && d >= 2) {
    uint64_t n = std::min<uint64_t>(length, (uint64_t)pairsLeft - 1 + (uint64_t)(hidden - 1) * (uint64_t)pairsPerRow);
    if (n > 2 * GrphRingSize) {
      SkipCopy(d, n);
      length -= n;
      if (rows >= lastRow) return true;
    }
  }
  uint32_t s = (w - (uint32_t)dist[code]) & RingMask;
  for (uint64_t i = 0; i < length; i++) {
    BYTE p0 = ring[s], p1 = ring[(s + 1) & RingMask];
    s = (s + 2) & RingMask;
    if (Store(p0, p1)) return true;
  }
  return false;
}

int GrphReadCode(PictureBits& bits) {
  int b0 = bits.Bit(), b1 = bits.Bit();
  if (!b1) return b0;                       // 0 0 -> 0, 1 0 -> 1
  if (!b0) return 2 + bits.Bit();           // 0 1 t
  int u = (int)bits.Get(2);
  if (u != 3) return 4 + u;                 // 1 1 u
  int v = (int)bits.Get(2);
  if (v != 3) return 7 + v;                 // 1 1 1 1 v
  return 10 + bits.Bit();                   // 1 1 1 1 1 1 t
}

uint64_t GrphReadLength(PictureBits& bits) {
  int z = bits.Zeros(62);
  uint64_t m = 0;
  for (int got = 0; got < z; got += 16) {
    int n = std::min(16, z - got);
    m |= (uint64_t)bits.Get(n) << got;
  }
  return (1ull << z) + m;
}
