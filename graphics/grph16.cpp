// DecodeGrph16: the 16-colour picture format. A 12-byte header (flags, key,
// position and width in units of 8 pixels), an optional entry mask and
// colour table of 4-bit green, red, blue, then the pair-coded pixel stream
// whose literal pixels are indexes into a move-to-front list per previous
// colour.
#include <algorithm>
#include <cstring>

#include "graphics/grph.h"
#include "graphics/grph_lz.h"

// Turns a 16-colour picture into palette entries and 8-bit pixels. DecodeGrph16 places the picture
// from its header, stores the colour table, then feeds the pixel stream to the LZ state as literal
// pairs or copies. Literals come from LiteralColour, whose lists adapt with use. The LZ state and
// the lists are static and set up afresh for each picture, so one decode must finish before
// another starts.
static int Le16(const BYTE* p) { return p[0] | (p[1] << 8); }

constexpr int Grph16HeaderSize = 12;
constexpr BYTE NoColourTable = 0x10, HasEntryMask = 0x40, NibbleTable = 0x20;

static GrphLz Lz16;
static BYTE ColourLists[16][16];

// Index into the context's list: 0 b | 1 0 t | 1 1 0 u u | 1 1 1 u u t.
static int ReadListIndex(PictureBits& bits) {
  if (!bits.Bit()) return bits.Bit();
  if (!bits.Bit()) return 2 + bits.Bit();
  if (!bits.Bit()) return 4 + (int)bits.Get(2);
  // u is read in its own statement because the order of two reads inside one expression is not
  // fixed. With u 2 and t 1 the index is 14.
  int u = (int)bits.Get(2);
  return 8 + u + 4 * bits.Bit();
}

static BYTE LiteralColour(PictureBits& bits, BYTE context) {
  BYTE* list = ColourLists[context & 15];
  int i = ReadListIndex(bits);
  BYTE colour = list[i];
  // In a list starting 5 4 3 2, index 2 yields 3 and leaves 3 5 4 2.
  memmove(list + 1, list, (size_t)i);
  list[0] = colour;
  return colour;
}

void DecodeGrph16(const BYTE* image, size_t size, int storeMode, uint32_t* target, int offset,
                  const PictureTarget& dest, int key, int positionMode, int x, int y, GrphResult* result) {
  *result = GrphResult();
  if (size < Grph16HeaderSize) return;
  BYTE flags = image[0];
  BYTE n = (BYTE)offset;
  int k = key == -1 ? image[1] : key == -2 ? 0xFF : (key & 0xFF);
  // The product is cut to 16 bits and then read as signed: a stored 0xFFFF becomes 0xFFF8, which
  // is -8.
  int fileX = (int16_t)(uint16_t)(Le16(image + 2) * 8), fileY = (int16_t)Le16(image + 4);
  if (positionMode == -1)
    result->x = fileX, result->y = fileY;
  else if (positionMode == 1)
    result->x = x + fileX, result->y = y + fileY;
  else
    result->x = x, result->y = y;
  int units = Le16(image + 8);
  result->width = units * 8;
  result->height = Le16(image + 10);
  result->key = k == 0xFF ? 0xFFFF : k;
  result->fileKey = image[1] == 0xFF ? 0xFFFF : image[1];
  size_t at = Grph16HeaderSize;
  if (!(flags & NoColourTable)) {
    int mask = 0xFFFF;
    if (flags & HasEntryMask) {
      if (size < at + 2) return;
      mask = Le16(image + at);
      at += 2;
    }
    // An empty mask stores nothing, but the table must still be stepped over to reach the pixel
    // stream.
    if (storeMode == StoreNothing || !target) mask = 0;
    size_t tableBytes = flags & NibbleTable ? 24 : 48;
    if (size < at + tableBytes) return;
    for (int i = 0; i < 16; i++) {
      int v[3];  // green, red, blue
      for (int c = 0; c < 3; c++) {
        int j = 3 * i + c;
        // Packed components come low half first: entry 1 has j 3, 4 and 5, which are the high half
        // of byte 1 and both halves of byte 2.
        v[c] = flags & NibbleTable ? (image[at + j / 2] >> (4 * (j & 1))) & 15 : image[at + j];
      }
      if (!(mask >> i & 1)) continue;
      BYTE g = (BYTE)(17 * v[0]), r = (BYTE)(17 * v[1]), b = (BYTE)(17 * v[2]);
      uint32_t* t = target + (BYTE)(n + i);
      if (storeMode == StoreScriptColour)
        StoreEntryBytes(t, r, g, b);
      else
        StoreEntryBytes(t, b, g, r);
    }
    at += tableBytes;
  }
  if (units == 0 || result->height == 0) return;
  // Rows below the destination are dropped, but rows above it still count, as the stream must be
  // decoded through them: height 100 at y -30 over 50 rows gives 80.
  int64_t rows = std::min<int64_t>(result->height, dest.height - (int64_t)result->y);
  int64_t firstColumn, endColumn;
  // Nothing of the picture lies on the destination: nothing to decode.
  if (rows <= 0 || result->y + rows <= 0 || !VisibleColumns(dest, result->x, result->width, &firstColumn, &endColumn)) return;
  // Each list holds all 16 colours once: list 0 starts 0, 15, 14 and list 3 starts 13, 12, 11.
  for (int p = 0; p < 16; p++)
    for (int j = 0; j < 16; j++) ColourLists[p][j] = (BYTE)((16 - p - j) & 15);
  GrphLz& lz = Lz16;
  lz.dest = &dest;
  lz.x = result->x, lz.y = result->y;
  lz.key = k == 0xFF ? -1 : k;
  lz.add = n;
  lz.Start(result->width, rows);
  PictureBits bits(image + at, size - at);
  BYTE first = (BYTE)bits.Get(4);
  BYTE second = LiteralColour(bits, first);
  if (bits.over || lz.Store(first, second)) return;
  auto literal = [&]() {
    BYTE a = LiteralColour(bits, lz.Last());
    BYTE b = LiteralColour(bits, a);
    return !bits.over && lz.Store(a, b);
  };
  while (!bits.over) {
    int c = GrphReadCode(bits);
    if (bits.over) return;
    // A code equal to the previous one is no copy; it opens a run of literal pairs, which a 1 bit
    // continues and a 0 bit ends.
    if (c == lz.prev) {
      if (literal()) return;
      lz.prev = GrphNoCode;
      while (!bits.over && bits.Bit())
        if (literal()) return;
    } else {
      lz.prev = c;
      uint64_t length = GrphReadLength(bits);
      // A length cut short by the end of the stream is never copied.
      if (bits.over || lz.Copy(c, length)) return;
    }
  }
}
