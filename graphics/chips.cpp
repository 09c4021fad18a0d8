// The chip store: taking rectangles into it, drawing them back through the
// pixel kernels, and the nine-part frames.
#include "graphics/chips.h"

#include <algorithm>
#include <cstring>

#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/pixel_ops.h"
#include "graphics/shown_update.h"
#include "graphics/window_surface.h"

PackedStore ChipStore;

static bool Is24BitKey(int32_t key) {
  return key == ChipKey24None || ((uint32_t)key & 0xFF000000u) == (uint32_t)ChipKey24Flag;
}

int ChipAlloc(int32_t size) { return StoreAlloc(&ChipStore, size); }

void ChipFree() { StoreFree(&ChipStore); }

void ChipRemove(int n) { StoreRemove(&ChipStore, n); }

// The key stored with a chip. The depth bit stays apart from the colour: a
// negative key is "none" at either depth, and only the colour's 24 bits (or
// an 8-bit chip's index) are kept, so no key can make a chip change depth.
static int32_t StoredChipKey(int32_t key, int bitsPerPixel) {
  if (bitsPerPixel == 24) return key < 0 ? ChipKey24None : (key & 0xFFFFFF) | ChipKey24Flag;
  return key < 0 ? -1 : key & 0xFF;
}

int GetChip(int record, int n, int32_t key, int x, int y, int w, int h) {
  const WindowSurface* s = RecordSurface(record);
  if (!s || w < 0 || h < 0) return 0;
  int pixelBytes = s->bitsPerPixel / 8;
  int64_t rowBytes = (int64_t)w * pixelBytes;
  int64_t bytes = rowBytes * h;
  ChipRemove(n);
  if (bytes > INT32_MAX) return 0;
  if (!StorePlaceEntry(&ChipStore, n, StoredChipKey(key, s->bitsPerPixel), w, h, (uint32_t)bytes)) return 0;
  StoreEntry e = ReadStoreEntry(ChipStore, n);
  BYTE* chip = ChipStore.block.get() + e.data;
  // The gap is zeroed; copy the part of the rectangle inside the surface.
  int cx = 0, cy = 0, sx = x, sy = y, cw = w, ch = h;
  if (!ClipCopyRect(&sx, &sy, &cx, &cy, &cw, &ch, s->width, s->height, w, h)) return 1;
  for (int r = 0; r < ch; r++)
    memcpy(chip + (size_t)(cy + r) * rowBytes + (size_t)cx * pixelBytes,
           s->bits + (size_t)(sy + r) * s->rowBytes + (size_t)sx * pixelBytes, (size_t)cw * pixelBytes);
  return 1;
}

// The effective key of a draw (-1 none) from the stored key and the key
// argument.
static int32_t DrawKey(int32_t stored, int32_t argument) {
  if (argument == -2) return -1;
  if (stored == ChipKey24None) return argument >= 0 ? argument : -1;
  if (argument == -1) return Is24BitKey(stored) ? stored & 0xFFFFFF : stored;
  return argument;
}

// Draws (sx, sy, w, h) of chip n at (x, y) of the record; false when
// nothing was drawn. The rectangle comes back cut to what was drawn.
static bool DrawChipEntry(const StoreEntry& e, int record, int* x, int* y, int32_t key, int sx, int sy, int* w,
                          int* h) {
  const WindowSurface* d = RecordSurface(record);
  if (!d) return false;
  bool chip24 = Is24BitKey(e.key);
  if (chip24 && d->bitsPerPixel == 8) return false;
  if (*w == -1) *w = e.width - sx;
  if (*h == -1) *h = e.height - sy;
  if (!ClipCopyRect(&sx, &sy, x, y, w, h, e.width, e.height, d->width, d->height)) return false;
  int pixelBytes = chip24 ? 3 : 1;
  int chipRow = e.width * pixelBytes;
  const BYTE* src = ChipStore.block.get() + e.data + (size_t)sy * chipRow + (size_t)sx * pixelBytes;
  BYTE* dst = d->bits + (size_t)*y * d->rowBytes + (size_t)*x * (d->bitsPerPixel / 8);
  int32_t k = DrawKey(e.key, key);
  if (chip24) {
    BYTE keyBgr[3] = {(BYTE)(k >> 16), (BYTE)(k >> 8), (BYTE)k};
    CopyRect24(dst, d->rowBytes, src, chipRow, *w, *h, k == -1 ? nullptr : keyBgr, MmxAvailable);
  } else if (d->bitsPerPixel == 8) {
    CopyRect8(dst, d->rowBytes, src, chipRow, *w, *h, k == -1 ? -1 : k & 0xFF, MmxAvailable);
  } else {
    CopyRect8To24(dst, d->rowBytes, src, chipRow, *w, *h, BasePalette, k == -1 ? -1 : k & 0xFF,
                  MmxAvailable);
  }
  return true;
}

static bool DrawChipPart(int n, int record, int* x, int* y, int32_t key, int sx, int sy, int* w, int* h) {
  if (!StoreEntryFilled(ChipStore, n)) return false;
  return DrawChipEntry(ReadStoreEntry(ChipStore, n), record, x, y, key, sx, sy, w, h);
}

void PutChip(int n, int record, int x, int y, int32_t key, int sx, int sy, int w, int h, int update) {
  if (DrawChipPart(n, record, &x, &y, key, sx, sy, &w, &h) && update == 1) UpdateShownRect(record, x, y, w, h);
}

void PutChipAt(int n, int record, int x, int y, int32_t key, int* width, int* height) {
  *width = *height = 0;
  if (!StoreEntryFilled(ChipStore, n)) return;
  StoreEntry e = ReadStoreEntry(ChipStore, n);
  *width = e.width;
  *height = e.height;
  int w = -1, h = -1;
  DrawChipEntry(e, record, &x, &y, key, 0, 0, &w, &h);
}

namespace {

// A cell at (x, y) when that place can be addressed at all.
void FrameCell(int32_t chip, int record, int64_t x, int64_t y, int32_t key, int* w, int* h) {
  if (x > INT32_MAX || y > INT32_MAX) {
    *w = *h = 0;
    return;
  }
  PutChipAt(chip, record, (int)x, (int)y, key, w, h);
}

// 1 when chip n draws every pixel of its cells into the record as it
// stands (no effective key, a depth the record takes), so a run of its
// cells can be made by repeating the first one's pixels.
bool DrawsOpaque(int n, int record, int32_t key) {
  const WindowSurface* d = RecordSurface(record);
  if (!d || !StoreEntryFilled(ChipStore, n)) return false;
  StoreEntry e = ReadStoreEntry(ChipStore, n);
  if (Is24BitKey(e.key) && d->bitsPerPixel == 8) return false;
  return DrawKey(e.key, key) == -1;
}

// Repeats the w x h cell at (x, y) of the record to the right until `count`
// cells stand there (cut at the surface's right edge), by doubling copies.
void RepeatCell(int record, int x, int64_t y, int w, int h, int64_t count) {
  const WindowSurface* d = RecordSurface(record);
  int pixelBytes = d->bitsPerPixel / 8;
  size_t total = (size_t)std::min<int64_t>(count * w, d->width - x) * pixelBytes;
  int64_t top = std::max<int64_t>(y, 0), bottom = std::min<int64_t>(y + h, d->height);
  for (int64_t r = top; r < bottom; r++) {
    BYTE* p = d->bits + (size_t)r * d->rowBytes + (size_t)x * pixelBytes;
    for (size_t filled = (size_t)w * pixelBytes; filled < total; filled *= 2)
      memcpy(p + filled, p, std::min(filled, total - filled));
  }
}

// One row of a frame: the left cell, the inner cell repeated, the right
// cell, each where the one before ended. Returns the row's width; the left
// cell's height goes to *height. Cells wholly left or right of the surface
// are counted without being drawn, so a huge column count costs nothing.
int64_t DrawFrameRow(int record, int x, int64_t y, int columns, const int32_t* chips, const int32_t* keys,
                     int* height) {
  int w = 0, h = 0;
  int64_t at = x;
  FrameCell(chips[0], record, at, y, keys[0], &w, height);
  at += w;
  int64_t inner = columns > 2 ? columns - 2 : 0, done = 0;
  int surfaceWidth = RecordSurface(record)->width;
  if (inner > 0) FrameCell(chips[1], record, at, y, keys[1], &w, &h);
  if (inner > 0 && w > 0) {
    done = 1;
    at += w;
    if (at < 0) {
      int64_t skip = std::min(inner - done, -at / w);
      done += skip;
      at += skip * w;
    }
    if (done < inner && at >= 0 && at + w <= surfaceWidth && DrawsOpaque(chips[1], record, keys[1])) {
      int cellW = w;
      FrameCell(chips[1], record, at, y, keys[1], &w, &h);
      RepeatCell(record, (int)at, y, cellW, h, inner - done);
    } else {
      for (; done < inner && at < surfaceWidth; done++, at += w) FrameCell(chips[1], record, at, y, keys[1], &w, &h);
    }
    at += (inner - done) * w;
  }
  if (columns > 1) {
    FrameCell(chips[2], record, at, y, keys[2], &w, &h);
    at += w;
  }
  return at - x;
}

// The tallest of chips[0..2]: how far a row of them reaches down.
int RowReach(const int32_t* chips) {
  int reach = 0;
  for (int i = 0; i < 3; i++)
    if (StoreEntryFilled(ChipStore, chips[i])) reach = std::max(reach, ReadStoreEntry(ChipStore, chips[i]).height);
  return reach;
}

}  // namespace

void PutChipFrame(int record, int x, int y, int columns, int rows, const int32_t chips[9],
                  const int32_t keys[9], int update) {
  const WindowSurface* s = RecordSurface(record);
  if (rows < 1 || columns < 1 || !s) return;
  int h = 0;
  int64_t top = y;
  int64_t widest = DrawFrameRow(record, x, top, columns, chips, keys, &h);
  top += h;
  // Middle rows wholly above the surface are passed over; those past its
  // bottom, or of height 0 (drawn again at the same place), change nothing.
  int64_t middle = rows > 2 ? rows - 2 : 0;
  int rowHeight = StoreEntryFilled(ChipStore, chips[3]) ? ReadStoreEntry(ChipStore, chips[3]).height : 0;
  if (middle > 0 && rowHeight > 0 && top + RowReach(chips + 3) <= 0) {
    int64_t skip = std::min(middle, (-top - RowReach(chips + 3)) / rowHeight + 1);
    middle -= skip;
    top += skip * rowHeight;
  }
  for (; middle > 0 && top < s->height; middle--) {
    widest = std::max(widest, DrawFrameRow(record, x, top, columns, chips + 3, keys + 3, &h));
    if (h <= 0) break;
    top += h;
  }
  if (rows > 1) {
    widest = std::max(widest, DrawFrameRow(record, x, top, columns, chips + 6, keys + 6, &h));
    top += h;
  }
  if (update == 1 && widest > 0 && top > y)
    UpdateShownRect(record, x, y, (int)std::min<int64_t>(widest, INT32_MAX),
                    (int)std::min<int64_t>(top - y, INT32_MAX));
}
