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
static bool DrawChipPart(int n, int record, int* x, int* y, int32_t key, int sx, int sy, int* w, int* h) {
  if (!StoreEntryFilled(ChipStore, n)) return false;
  const WindowSurface* d = RecordSurface(record);
  if (!d) return false;
  StoreEntry e = ReadStoreEntry(ChipStore, n);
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
  DrawChipPart(n, record, &x, &y, key, 0, 0, &w, &h);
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

// One row of a frame: the left cell, the inner cell repeated, the right
// cell, each where the one before ended. Returns the row's width; the left
// cell's height goes to *height.
int64_t DrawFrameRow(int record, int x, int64_t y, int columns, const int32_t* chips, const int32_t* keys,
                     int* height) {
  int w = 0, h = 0;
  int64_t at = x;
  FrameCell(chips[0], record, at, y, keys[0], &w, height);
  at += w;
  // Once the cells leave the surface (or the inner chip is empty) the rest
  // of them draw nothing, so a huge column count ends here.
  int surfaceWidth = RecordSurface(record)->width;
  for (int i = 2; i < columns && at < surfaceWidth; i++) {
    FrameCell(chips[1], record, at, y, keys[1], &w, &h);
    if (w <= 0) break;
    at += w;
  }
  if (columns > 1) {
    FrameCell(chips[2], record, at, y, keys[2], &w, &h);
    at += w;
  }
  return at - x;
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
  // Middle rows past the surface's bottom, or of height 0 (drawn again at
  // the same place), change nothing more.
  for (int r = 2; r < rows && top < s->height; r++) {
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
