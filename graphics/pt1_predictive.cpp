// Version 2 of the .pt1 format: the first pixel plain, then per pixel a
// code choosing a prediction from the left, upper and upper-left pixels
// (or their gradient), optionally corrected by a delta per channel, or a
// raw pixel. Rows are decoded into two row buffers (the row above and the
// current one) and cut to the surface as they complete; columns right of
// the surface are parsed but not kept.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/picture_bits.h"
#include "graphics/pt1.h"

// A delta code: 1 is 0; longer codes start with 0 bits (see the table they
// come from: each further pair of zero bits opens three more values).
static int ReadDelta(PictureBits& b) {
  if (b.Bit()) return 0;
  int b2 = b.Bit(), b3 = b.Bit();
  if (b2 != b3) return b3 ? -1 : 1;          // 0 0 1, 0 1 0
  if (b2) return b.Bit() ? -2 : 2;           // 0 1 1 x
  if (b.Bit()) return -3;                    // 0 0 0 1
  if (b.Bit()) {                             // 0 0 0 0 1 p q
    int p = b.Bit(), q = b.Bit();
    static const int v[4] = {-5, 4, -4, 3};  // by p * 2 + q
    return v[p * 2 + q];
  }
  if (b.Bit()) return b.Bit() ? 5 : -6;      // 0 0 0 0 0 1 x
  if (b.Bit()) return 6;                     // 0 0 0 0 0 0 1
  // Seven zeros, then groups of two bits: 1 1, 1 0, 0 1 give three values, 0 0 two more zeros.
  static const int groups[4][3] = {{-7, 7, -8}, {8, -9, 9}, {-10, 10, -11}, {11, -12, 12}};
  for (int g = 0; g < 4; g++) {
    int p = b.Bit(), q = b.Bit();
    if (p && q) return groups[g][0];
    if (p) return groups[g][1];
    if (q) return groups[g][2];
    if (b.over) return 0;
  }
  return -13;
}

enum Pred { PredRaw, PredLeft, PredUp, PredUpLeft, PredGradient };

static inline void Apply(PictureBits& b, Pred pred, bool deltas, const BYTE* left, const BYTE* up,
                         const BYTE* upLeft, BYTE* out) {
  if (pred == PredRaw) {
    uint32_t v = b.Get(24);
    out[0] = (BYTE)v, out[1] = (BYTE)(v >> 8), out[2] = (BYTE)(v >> 16);
    return;
  }
  for (int k = 0; k < 3; k++) {
    BYTE p = pred == PredLeft ? left[k] : pred == PredUp ? up[k] : pred == PredUpLeft ? upLeft[k]
                                                                                      : (BYTE)(left[k] - upLeft[k] + up[k]);
    out[k] = p;
  }
  if (deltas)
    for (int k = 0; k < 3; k++) out[k] = (BYTE)(out[k] + ReadDelta(b));
}

// Short codes by table: the next bits (first bit lowest) give the code's
// length and meaning. Longer delta codes (seven zeros and more) take the
// bit-by-bit reader.
struct CodeEntry {
  uint8_t length;
  int8_t value;  // deltas: the delta; pixel codes: the prediction
  bool deltas;
};

static CodeEntry DeltaTable[256];
static CodeEntry PixelTable[64];

// Fills `table` (2^bits entries) for every code given in reading order.
static void AddCode(CodeEntry* table, int bits, const char* code, int8_t value, bool deltas) {
  int len = (int)strlen(code), pattern = 0;
  for (int i = 0; i < len; i++) pattern |= (code[i] - '0') << i;
  for (int rest = 0; rest < 1 << (bits - len); rest++) table[pattern | rest << len] = {(uint8_t)len, value, deltas};
}

static void BuildTables() {
  static bool built = false;
  if (built) return;
  built = true;
  static const struct { const char* code; int value; } deltas[] = {
      {"1", 0},         {"001", -1},      {"010", 1},       {"0111", -2},     {"0110", 2},
      {"0001", -3},     {"0000111", 3},   {"0000110", -4},  {"0000101", 4},   {"0000100", -5},
      {"0000011", 5},   {"0000010", -6},  {"0000001", 6},
  };
  for (auto& d : deltas) AddCode(DeltaTable, 8, d.code, (int8_t)d.value, false);
  static const struct { const char* code; Pred pred; bool deltas; } pixels[] = {
      {"1", PredGradient, true},  {"01", PredGradient, false}, {"0011", PredLeft, false},
      {"0001", PredRaw, false},   {"0010", PredLeft, true},    {"000000", PredUpLeft, false},
      {"000001", PredUp, false},  {"000010", PredUpLeft, true}, {"000011", PredUp, true},
  };
  for (auto& c : pixels) AddCode(PixelTable, 6, c.code, (int8_t)c.pred, c.deltas);
}

static inline int FastDelta(PictureBits& b) {
  const CodeEntry& e = DeltaTable[b.Peek(8)];
  if (e.length == 0) return ReadDelta(b);
  b.Skip(e.length);
  return e.value;
}

// An interior pixel of a kept column: the common case, by the tables.
static inline void InteriorPixel(PictureBits& b, const BYTE* left, const BYTE* up, const BYTE* upLeft, BYTE* out) {
  const CodeEntry& c = PixelTable[b.Peek(6)];
  b.Skip(c.length);
  const BYTE* from;
  switch ((Pred)c.value) {
    case PredGradient:
      for (int k = 0; k < 3; k++) out[k] = (BYTE)(left[k] - upLeft[k] + up[k]);
      break;
    case PredRaw: {
      uint32_t v = b.Get(24);
      out[0] = (BYTE)v, out[1] = (BYTE)(v >> 8), out[2] = (BYTE)(v >> 16);
      return;
    }
    default:
      from = c.value == PredLeft ? left : c.value == PredUp ? up : upLeft;
      out[0] = from[0], out[1] = from[1], out[2] = from[2];
  }
  if (c.deltas)
    for (int k = 0; k < 3; k++) out[k] = (BYTE)(out[k] + FastDelta(b));
}

void Pt1DecodePredictive(const BYTE* data, size_t size, const PictureTarget& t, int64_t x, int64_t y,
                         int64_t width, int64_t height, const BYTE* keyBgr) {
  int64_t first, end;
  int64_t rows = std::min<int64_t>(height, t.height - y);
  if (width <= 0 || rows <= 0 || size < 3 || !VisibleColumns(t, x, width, &first, &end)) return;
  BuildTables();
  // Columns kept: up to the surface's right edge, and no more than the
  // stream can code (every pixel after the first costs a bit).
  int64_t kept = std::min<int64_t>(end, (int64_t)std::min<uint64_t>((uint64_t)size * 8 + 1, INT64_MAX / 4));
  std::vector<BYTE> above((size_t)(3 * kept)), row((size_t)(3 * kept));
  BYTE dummy[3] = {0, 0, 0}, scratch[3];
  PictureBits b(data + 3, size - 3);
  for (int64_t j = 0; j < rows; j++) {
    for (int64_t i = 0; i < width; i++) {
      bool keep = i < kept;
      if (keep && i > 0 && j > 0) {
        BYTE* out = &row[3 * i];
        InteriorPixel(b, out - 3, &above[3 * i], &above[3 * i - 3], out);
        continue;
      }
      BYTE* out = keep ? &row[3 * i] : scratch;
      const BYTE* left = keep && i > 0 ? &row[3 * (i - 1)] : dummy;
      const BYTE* up = keep ? &above[3 * i] : dummy;
      const BYTE* upLeft = keep && i > 0 ? &above[3 * (i - 1)] : dummy;
      if (j == 0 && i == 0) {
        memcpy(out, data, 3);
        continue;
      }
      Pred pred;
      bool deltas;
      if (j == 0 || i == 0) {
        // The first row predicts from the left, the first column from above.
        Pred near = j == 0 ? PredLeft : PredUp;
        if (b.Bit())
          pred = near, deltas = false;
        else if (b.Bit())
          pred = near, deltas = true;
        else
          pred = PredRaw, deltas = false;
      } else {
        const CodeEntry& c = PixelTable[b.Peek(6)];
        b.Skip(c.length);
        pred = (Pred)c.value, deltas = c.deltas;
      }
      Apply(b, pred, deltas, left, up, upLeft, out);
      if (b.over) return;  // columns past the kept ones could be many
    }
    if (b.over) return;
    PutRow24(t, x, y + j, row.data(), kept, keyBgr);
    above.swap(row);
  }
}
