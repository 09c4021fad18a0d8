// The sprite memory: taking sprites into it (packing keyed rows into runs)
// and drawing them back.
#include "graphics/sprites.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/error.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/pixel_ops.h"
#include "graphics/shown_update.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"

PackedStore SpriteMemory;

enum RunCode : BYTE {
  RunLastRowEnd = 0,
  RunDrawn = 1,
  RunRowEnd = 2,
  RunSkipped = 3,
};

int SpriteAlloc(int32_t size) { return StoreAlloc(&SpriteMemory, size); }

void SpriteFree() { StoreFree(&SpriteMemory); }

void SpriteRemove(int n) { StoreRemove(&SpriteMemory, n); }

static void PutCount(BYTE* p, uint32_t n) {
  p[0] = (BYTE)n, p[1] = (BYTE)(n >> 8), p[2] = (BYTE)(n >> 16), p[3] = (BYTE)(n >> 24);
}

static uint32_t GetCount(const BYTE* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// One row to pack: `pad` transparent units (0 for an opaque sprite), the
// n units at `data`, then transparent units up to the row's end.
struct PackRow {
  int64_t pad;
  const BYTE* data;
  int64_t n;
};

// Packs `rows` rows of `units` units; row(r) gives row r. Padding is never
// scanned: a skip that reaches the row's end is not coded, and the left
// padding joins the first skip.
template <class RowAt>
static int64_t PackRows(int64_t units, int rows, int32_t key, BYTE* target, RowAt row) {
  if (key == -1) {
    if (target)
      for (int r = 0; r < rows; r++) {
        PackRow pr = row(r);
        BYTE* t = target + (size_t)r * units;
        memset(t, 0, (size_t)units);
        if (pr.n) memcpy(t + pr.pad, pr.data, (size_t)pr.n);
      }
    return units * rows;
  }
  BYTE k = (BYTE)key;
  int64_t out = 0;
  for (int r = 0; r < rows; r++) {
    PackRow pr = row(r);
    const BYTE* p = pr.data;
    int64_t skip = pr.pad, i = 0;
    while (i < pr.n) {
      if (p[i] == k) {
        int64_t start = i;
        while (i < pr.n && p[i] == k) i++;
        skip += i - start;
        continue;
      }
      if (skip) {
        if (target) {
          target[out] = RunSkipped;
          PutCount(target + out + 1, (uint32_t)skip);
        }
        out += 5;
        skip = 0;
      }
      int64_t start = i;
      const BYTE* stop = (const BYTE*)memchr(p + i, k, (size_t)(pr.n - i));
      i = stop ? stop - p : pr.n;
      if (target) {
        target[out] = RunDrawn;
        PutCount(target + out + 1, (uint32_t)(i - start));
        memcpy(target + out + 5, p + start, (size_t)(i - start));
      }
      out += 5 + (i - start);
    }
    if (target) target[out] = r + 1 < rows ? RunRowEnd : RunLastRowEnd;
    out++;
  }
  return out;
}

int64_t PackSpriteRows(int units, int rows, int32_t key, BYTE* target, const BYTE* source, int stride) {
  return PackRows(units, rows, key, target, [&](int r) { return PackRow{0, source + (size_t)r * stride, units}; });
}

// GetSprite and GetSprite24 after their depth test. The part of the
// rectangle outside the surface is transparent (0 for an opaque sprite).
static int TakeSprite(const WindowSurface* s, int n, int32_t key, int x, int y, int w, int h) {
  SpriteRemove(n);
  if (w < 0 || h < 0) return 0;
  int pixelBytes = s->bitsPerPixel / 8;
  int64_t units = (int64_t)w * pixelBytes;
  int sx = x, sy = y, cx = 0, cy = 0, cw = w, ch = h;
  bool inside = ClipCopyRect(&sx, &sy, &cx, &cy, &cw, &ch, s->width, s->height, w, h);
  auto row = [&](int r) -> PackRow {
    if (!inside || r < cy || r >= cy + ch) return {units, nullptr, 0};
    return {(int64_t)cx * pixelBytes, s->bits + (size_t)(sy + r - cy) * s->rowBytes + (size_t)sx * pixelBytes,
            (int64_t)cw * pixelBytes};
  };
  // The least a packing takes (every byte of an opaque sprite, one end code
  // per keyed row) is tested first, so a huge rectangle costs nothing.
  int64_t least = key == -1 ? units * h : h;
  int64_t rounded = -1;
  if (least < (int64_t)SpriteMemory.size) rounded = (PackRows(units, h, key, nullptr, row) + 3) & ~(int64_t)3;
  if (rounded < 0 || rounded > INT32_MAX || !StorePlaceEntry(&SpriteMemory, n, key, w, h, (uint32_t)rounded)) {
    ErrorBox("sprite memory が足らないので、GetSprite は出来ません", MB_OK);
    return 0;
  }
  PackRows(units, h, key, SpriteMemory.block.get() + ReadStoreEntry(SpriteMemory, n).data, row);
  return 1;
}

int GetSprite(int record, int n, int32_t key, int x, int y, int w, int h) {
  const WindowSurface* s = RecordSurface(record);
  if (!s) return 0;
  if (s->bitsPerPixel == 24) {
    ErrorBox("24bit window から GetSprite は出来ません", MB_OK);
    return 0;
  }
  return TakeSprite(s, n, key, x, y, w, h);
}

int GetSprite24(int record, int n, int32_t key, int x, int y, int w, int h) {
  const WindowSurface* s = RecordSurface(record);
  if (!s) return 0;
  if (s->bitsPerPixel == 8) {
    ErrorBox("8bit window から GetSprite24 は出来ません", MB_OK);
    return 0;
  }
  return TakeSprite(s, n, key, x, y, w, h);
}

namespace {

// Where decoded units go: the sprite's rectangle placed at unit (x, y) of
// a surface `surfaceUnits` wide. With `palette` each unit is an index
// written as a 24-bit pixel; without it units are bytes copied.
struct RunTarget {
  BYTE* bits;
  int rowBytes;
  int64_t x, y;
  int64_t surfaceUnits, surfaceRows;
  int64_t units, rows;  // the sprite's rectangle
  const uint32_t* palette;
};

// Units col..col+n-1 of sprite row r from `src`, cut to the sprite's row and
// to the surface.
void PutUnits(const RunTarget& t, int64_t r, int64_t col, const BYTE* src, int64_t n) {
  int64_t sy = t.y + r;
  if (r >= t.rows || sy < 0 || sy >= t.surfaceRows) return;
  int64_t from = std::max<int64_t>({col, 0, -t.x});
  int64_t to = std::min<int64_t>({col + n, t.units, t.surfaceUnits - t.x});
  if (from >= to) return;
  BYTE* row = t.bits + (size_t)sy * t.rowBytes;
  src += from - col;
  if (!t.palette) {
    memcpy(row + (t.x + from), src, (size_t)(to - from));
    return;
  }
  CopyRect8To24(row + 3 * (t.x + from), 0, src, 0, (int)(to - from), 1, t.palette, -1, MmxAvailable);
}

// Decodes sprite data of `size` bytes. Reading stops at the data's end;
// counts are taken as they stand and cut when written.
void DrawRuns(const RunTarget& t, const BYTE* data, size_t size, bool keyed) {
  if (!keyed) {
    if ((uint64_t)t.units * t.rows > size) return;
    for (int64_t r = 0; r < t.rows; r++) PutUnits(t, r, 0, data + r * t.units, t.units);
    return;
  }
  size_t at = 0;
  int64_t r = 0, col = 0;
  while (at < size && r < t.rows) {
    BYTE code = data[at++];
    if (code == RunRowEnd) {
      r++;
      col = 0;
      continue;
    }
    if ((code != RunDrawn && code != RunSkipped) || size - at < 4) return;
    uint32_t n = GetCount(data + at);
    at += 4;
    if (code == RunDrawn) {
      if (n > size - at) return;
      PutUnits(t, r, col, data + at, n);
      at += n;
    }
    col += n;
  }
}

// The sprite's data and the surface it goes to, as a RunTarget; false when
// there is nothing to draw.
bool SpriteTarget(int n, int record, int x, int y, bool sprite24, RunTarget* t, StoreEntry* e) {
  const WindowSurface* d = RecordSurface(record);
  if (!d || !StoreEntryFilled(SpriteMemory, n)) return false;
  *e = ReadStoreEntry(SpriteMemory, n);
  bool convert = !sprite24 && d->bitsPerPixel == 24;
  int pixelUnits = sprite24 ? 3 : 1;
  *t = {d->bits, d->rowBytes, (int64_t)x * pixelUnits, y, (int64_t)d->width * pixelUnits, d->height,
        (int64_t)e->width * pixelUnits, e->height, convert ? BasePalette : nullptr};
  return true;
}

int DrawSprite(int n, int record, int x, int y, int update, bool sprite24) {
  RunTarget t;
  StoreEntry e;
  if (!SpriteTarget(n, record, x, y, sprite24, &t, &e)) return 1;
  const BYTE* data = SpriteMemory.block.get() + e.data;
  size_t size = std::min<uint64_t>((uint32_t)e.size, SpriteMemory.used - std::min(e.data, SpriteMemory.used));
  DrawRuns(t, data, size, e.key != -1);
  if (update == 1) UpdateShownRect(record, x, y, e.width, e.height);
  return 1;
}

}  // namespace

int PutSprite(int n, int record, int x, int y, int update) {
  const WindowSurface* d = RecordSurface(record);
  if (!d) return 1;
  return DrawSprite(n, record, x, y, update, false);
}

int PutSprite24(int n, int record, int x, int y, int update) {
  const WindowSurface* d = RecordSurface(record);
  if (!d) return 1;
  if (d->bitsPerPixel == 8) {
    ErrorBox("8bit window から PutSprite24 は出来ません", MB_OK);
    return 0;
  }
  return DrawSprite(n, record, x, y, update, true);
}
