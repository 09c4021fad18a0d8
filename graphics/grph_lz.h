// The pair coder shared by the 256- and 16-colour formats: pixels are stored
// in pairs into a 4096-byte ring, either literally (each format reads its
// own literals) or as a run of pairs copied from one of twelve fixed places
// above or beside the write position; a finished row is taken out of the
// ring at once and handed to the row writer.
//
//   GrphLz lz(width, height, distances...);
//   lz.Store(p0, p1);          // true once the last row is out
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/picture_bits.h"
#include "graphics/picture_rows.h"
#include "platform/wintypes.h"

constexpr int GrphRingSize = 4096;
constexpr int GrphNoCode = -1;

struct GrphLz {
  BYTE ring[GrphRingSize] = {};
  uint32_t w = 0, r = 0;          // write and read positions, kept modulo the ring
  int prev = 0;                   // previous copy code, GrphNoCode after a literal pair
  int64_t pairsPerRow = 0, pairsLeft = 0;
  int64_t rows = 0, lastRow = 0;  // rows put out; the decode ends when rows reach lastRow
  int dist[12];
  std::vector<BYTE> row;          // one row out of the ring
  // The row writer's arguments.
  const PictureTarget* dest = nullptr;
  int64_t x = 0, y = 0;
  int key = -1;
  BYTE add = 0;

  // `rowPixels` pixels a row (the distances' unit), `pairs` = rowPixels / 2.
  void Start(int64_t rowPixels, int64_t stopRows);
  // Stores one pair; true when the picture is complete.
  bool Store(BYTE p0, BYTE p1);
  // Runs the copy of `code`, `length` pairs; true when the picture completed.
  bool Copy(int code, uint64_t length);
  void SkipCopy(uint32_t d, uint64_t n);
  BYTE Last() const { return ring[(w - 1) & (GrphRingSize - 1)]; }
};

// A copy code 0-11 from the stream.
int GrphReadCode(PictureBits& bits);
// A copy length in pairs: 2^z + a z-bit field after z zero bits and a one.
uint64_t GrphReadLength(PictureBits& bits);
