// DecodeGrph256: the 256-colour picture format. A 13-byte header (key,
// position, size), 256 colour entries of flags, green, red, blue, then the
// pair-coded pixel stream whose literal pairs are two plain bytes.
#include <algorithm>

#include "graphics/grph.h"
#include "graphics/grph_lz.h"

static int Le16(const BYTE* p) { return p[0] | (p[1] << 8); }

static GrphLz Lz256;  // the ring is too large for the stack of a nested call

// Where a picture lands: -1 its own place, 1 the caller's plus its own, else the caller's.
static void Place(int positionMode, int x, int y, int fileX, int fileY, int* px, int* py) {
  if (positionMode == -1)
    *px = fileX, *py = fileY;
  else if (positionMode == 1)
    *px = x + fileX, *py = y + fileY;
  else
    *px = x, *py = y;
}

void DecodeGrph256(const BYTE* image, size_t size, int storeMode, uint32_t* target, int offset,
                   const PictureTarget& dest, int key, int positionMode, int x, int y, GrphResult* result) {
  *result = GrphResult();
  if (size < Grph256HeaderSize) return;
  BYTE n = (BYTE)offset;
  int k = key == -1 ? Le16(image + 1) : key == -2 ? 0xFFFF : (key & 0xFFFF);
  if (k != 0xFFFF) k = (k & 0xFF00) | (BYTE)(k + n);
  Place(positionMode, x, y, (int16_t)Le16(image + 3), (int16_t)Le16(image + 5), &result->x, &result->y);
  result->width = Le16(image + 9);
  result->height = Le16(image + 11);
  result->key = k;
  result->fileKey = Le16(image + 1);
  if (storeMode != StoreNothing && target) {
    for (int i = 0; i < 256; i++) {
      const BYTE* e = image + 13 + 4 * i;
      if (!(e[0] & 1)) continue;
      uint32_t* t = target + (BYTE)(n + i);
      if (storeMode == StoreScriptColour)
        StoreEntryBytes(t, e[2], e[1], e[3]);
      else
        StoreEntryBytes(t, e[3], e[1], e[2]);
    }
  }
  if (result->width < 2) return;
  // A picture of height 0 still puts out its first row. Rows below the
  // destination are not decoded.
  int64_t rows = std::min<int64_t>(std::max(result->height, 1), dest.height - (int64_t)result->y);
  int64_t firstColumn, endColumn;
  // Nothing of the picture lies on the destination: nothing to decode.
  if (rows <= 0 || result->y + rows <= 0 || !VisibleColumns(dest, result->x, result->width, &firstColumn, &endColumn)) return;
  GrphLz& lz = Lz256;
  lz.dest = &dest;
  lz.x = result->x, lz.y = result->y;
  lz.key = k == 0xFFFF ? -1 : (k & 0xFF);
  lz.add = 0;
  lz.Start(result->width, rows);
  PictureBits bits(image + Grph256HeaderSize, size - Grph256HeaderSize);
  auto literal = [&]() {
    uint32_t v = bits.Get(16);
    return !bits.over && lz.Store((BYTE)(v + n), (BYTE)((v >> 8) + n));
  };
  if (literal()) return;
  while (!bits.over) {
    int c = GrphReadCode(bits);
    if (bits.over) return;
    if (c == lz.prev) {
      if (literal()) return;
      lz.prev = GrphNoCode;
      while (!bits.over && bits.Bit())
        if (literal()) return;
    } else {
      lz.prev = c;
      uint64_t length = GrphReadLength(bits);
      if (bits.over || lz.Copy(c, length)) return;
    }
  }
}
