// ReadBmp8 and DrawDib24 (see bmp_read.h).
#include "graphics/bmp_read.h"

#include <algorithm>
#include <cstring>

#include "core/base/error.h"
#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"

// Built byte by byte, so a field may stand at an unaligned offset. The top byte is widened to
// unsigned first, as a value of 128 or more shifted by 24 does not fit an int. The caller must
// know that four bytes are there.
static uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
static int Le16(const BYTE* p) { return p[0] | (p[1] << 8); }

constexpr UINT BoxFlags = MB_ICONEXCLAMATION;

PictureTarget RecordTarget8(int n) {
  PictureTarget t;
  const WindowSurface* s = RecordSurface(n);
  if (!s) return t;
  t.bits = s->bits;
  t.rowBytes = (size_t)s->rowBytes / (s->bitsPerPixel / 8);  // the row length in pixels
  t.width = (int64_t)t.rowBytes;
  t.height = s->height;
  return t;
}

// A missing surface or another depth gives back the target as first made; DrawDib24 tests its bits
// before it draws.
PictureTarget RecordTarget24(int n) {
  PictureTarget t;
  const WindowSurface* s = RecordSurface(n);
  if (!s || s->bitsPerPixel != 24) return t;
  t.bits = s->bits;
  t.rowBytes = (size_t)s->rowBytes;
  t.width = s->width;
  t.height = s->height;
  return t;
}

// Each check comes before the first write, so a call that returns 0 leaves the surface, the
// colours and the size outputs as they were.
int ReadBmp8(const BYTE* image, size_t size, const PictureTarget& dest, uint32_t* target, int* width,
             int* height) {
  // An empty file may come as no pointer at all: nothing is read or pointed
  // at before the size is known to hold the headers.
  uint32_t biSize = size >= BmpFileHeaderSize + 4 ? Le32(image + BmpFileHeaderSize) : 0;
  // The size test must stand first: it keeps the unsigned subtraction after it from wrapping.
  if (size < BmpFileHeaderSize + BmpInfoHeaderSize || biSize < BmpInfoHeaderSize ||
      biSize > size - BmpFileHeaderSize) {
    ErrorBox(".bmp file が 壊れています", BoxFlags);
    return 0;
  }
  const BYTE* info = image + BmpFileHeaderSize;
  uint32_t offBits = Le32(image + 10);
  int32_t w = (int32_t)Le32(info + 4), h = (int32_t)Le32(info + 8);
  if (Le16(info + 12) != 1) {
    ErrorBox(".bmp file が 1plane 以外です", BoxFlags);
    return 0;
  }
  if (Le16(info + 14) != 8) {
    ErrorBox(".bmp file が 8bit color 以外です", BoxFlags);
    return 0;
  }
  if (Le32(info + 16) != 0) {
    ErrorBox(".bmp file が 圧縮されています", BoxFlags);
    return 0;
  }
  // The rows must lie inside the file, the last one at least to its last pixel.
  int64_t stride = ((int64_t)std::max(w, 0) + 3) & ~(int64_t)3;
  int64_t rows = std::max(h, 0);
  // The offset is compared first so that size - offBits cannot wrap. The last row may lack its
  // padding: width 5 and 3 rows have a stride of 8 and need 8 * 2 + 5 = 21 bytes.
  if (offBits > size || (w > 0 && rows > 0 && stride * (rows - 1) + w > (int64_t)(size - offBits))) {
    ErrorBox(".bmp file が 壊れています", BoxFlags);
    return 0;
  }
  if (width) *width = w;
  if (height) *height = h;
  // The colours fill the gap between header and pixels: offset 1078 with a 40-byte header gives
  // (1078 - 40 - 14) / 4 = 256. An offset inside the header makes the count zero or negative, and
  // no colour is copied.
  int64_t count = std::min<int64_t>(((int64_t)offBits - biSize - 14) / 4, 256);
  count = std::min<int64_t>(count, (int64_t)(size - BmpFileHeaderSize - biSize) / 4);
  if (target)
    for (int64_t i = 0; i < count; i++) target[i] = Le32(info + biSize + 4 * i);
  // Rows are stored bottom-up: of 3 rows, file row 0 lands on surface row 2.
  for (int64_t j = 0; w > 0 && j < rows; j++)
    PutRow8(dest, 0, rows - 1 - j, image + offBits + j * stride, w, -1, 0);
  return 1;
}

int ReadBmp8(const BYTE* image, size_t size, int n, uint32_t* target) {
  return ReadBmp8(image, size, RecordTarget8(n), target, nullptr, nullptr);
}

// Index of pixel i of a row of `bpp` bits.
static inline int IndexAt(const BYTE* row, int64_t i, int bpp) {
  if (bpp == 8) return row[i];
  // The high half is the left pixel: byte 0xA3 holds index 10, then 3.
  if (bpp == 4) return (row[i >> 1] >> (i & 1 ? 0 : 4)) & 15;
  // The highest bit is the leftmost pixel: pixel 10 is bit 5 of byte 1.
  return (row[i >> 3] >> (7 - (i & 7))) & 1;
}

int DrawDib24(const char* name, const BYTE* info, size_t infoSize, const BYTE* pixels, size_t pixelSize, int n,
              int32_t key, int positionMode, int x, int y, int32_t* width, int32_t* height) {
  uint32_t biSize = infoSize >= 4 ? Le32(info) : 0;
  if (infoSize < BmpInfoHeaderSize || biSize < BmpInfoHeaderSize || biSize > infoSize) {
    ErrorBox2(name, "が 壊れています", BoxFlags);
    return 0;
  }
  if (Le32(info + 16) != 0) {
    ErrorBox2(name, "が 圧縮されています", BoxFlags);
    return 0;
  }
  // The size goes out before the depth and row checks, so a call refused by those has already set
  // it.
  int32_t bw = (int32_t)Le32(info + 4), bh = (int32_t)Le32(info + 8);
  *width = bw;
  *height = bh;
  int bpp = Le16(info + 14);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
    ErrorBox2(name, " は1/4/8/24bit以外です。1/4/8/24bit以外のSPIはロードできません(命令:loadgrph)", BoxFlags);
    return 0;
  }
  // Bits round up to whole bytes, then to a multiple of four: 10 pixels of 4 bits take 5 bytes and
  // a stride of 8.
  int64_t rowBytes = ((int64_t)std::max(bw, 0) * bpp + 7) / 8;
  int64_t stride = (rowBytes + 3) & ~(int64_t)3;
  int64_t rows = std::max(bh, 0);
  // Written as a division: stride times rows may not fit in 64 bits.
  if (bw > 0 && rows > 0 &&
      (rowBytes > (int64_t)pixelSize || (uint64_t)(rows - 1) > (pixelSize - (uint64_t)rowBytes) / (uint64_t)stride)) {
    ErrorBox2(name, "が 壊れています", BoxFlags);
    return 0;
  }
  PictureTarget t = RecordTarget24(n);
  // Only the right and bottom are cut here. Both counts still start at the bitmap's own corner, so
  // a negative x or y is dealt with row by row below.
  int64_t w = std::min<int64_t>(bw, t.width - (int64_t)x), h = std::min<int64_t>(bh, t.height - (int64_t)y);
  // Nothing to draw on, or nothing in view, counts as success and shows no box.
  if (!t.bits || w <= 0 || h <= 0) return 1;
  // The colour table: biClrUsed entries (2^bpp when 0 or more), as far as the header's bytes hold them.
  uint32_t palette[256] = {};
  int entries = 0, keyIndex = -1;
  BYTE keyBgr[3];
  const BYTE* keyp = nullptr;
  if (bpp <= 8) {
    uint32_t used = Le32(info + 32);
    // Entries not supplied stay 0, so pixels that use them come out black.
    entries = (int)std::min<uint64_t>(used == 0 || used > (1u << bpp) ? 1u << bpp : used,
                                      (infoSize - biSize) / 4);
    for (int i = 0; i < entries; i++) palette[i] = Le32(info + biSize + 4 * i);
    if (key >= 0) {
      // Red and blue change places to match the table's order: key 0x00112233 is sought as
      // 0x00332211. If several entries match, the first alone is transparent; with no match
      // keyIndex stays -1, which no pixel equals.
      uint32_t rgb = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
      for (int i = 0; i < entries && keyIndex < 0; i++)
        if (palette[i] == rgb) keyIndex = i;
    }
  } else if (key >= 0) {
    // Here the key is already 0x00RRGGBB, so its low byte is blue and nothing is swapped.
    keyBgr[0] = (BYTE)key, keyBgr[1] = (BYTE)(key >> 8), keyBgr[2] = (BYTE)(key >> 16);
    keyp = keyBgr;
  }
  for (int64_t j = 0; j < h; j++) {
    if (y + j < 0) continue;
    // Counted from the full height, not the cut one: with 10 rows of which 4 fit, j = 0 must read
    // stored row 9, the picture's top.
    const BYTE* src = pixels + (rows - 1 - j) * stride;
    if (bpp == 24) {
      PutRow24(t, x, y + j, src, w, keyp);
      continue;
    }
    // Index rows become blue, green, red first; the key index is left out.
    int64_t first, end;
    if (!VisibleColumns(t, x, w, &first, &end)) continue;
    BYTE* d = t.bits + (size_t)(y + j) * t.rowBytes + 3 * (size_t)(x + first);
    // The step of d sits in the loop header so that a skipped key pixel still moves the
    // destination on.
    for (int64_t i = first; i < end; i++, d += 3) {
      int index = IndexAt(src, i, bpp);
      if (index == keyIndex) continue;
      uint32_t c = palette[index];
      d[0] = (BYTE)c, d[1] = (BYTE)(c >> 8), d[2] = (BYTE)(c >> 16);
    }
  }
  if (WindowTable[n].kind == 1) {
    // The part left of or above the surface is taken off: x = -20 with w = 100 updates 80 columns
    // from 0.
    int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    UpdateWindowRect(n, (int)x0, (int)y0, (int)(x + w - x0), (int)(y + h - y0));
  }
  return 1;
}
