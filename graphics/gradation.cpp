// The toned copies with their tint and transparent keys, the compare-copy
// and the stretched copy: the gradation operations that pick per pixel
// between sources. The cross-fades and channel operations are in
// blend_copy.cpp, the shared frame in gradation_job.cpp.
#include "graphics/gradation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/error.h"
#include "graphics/blend_tables.h"
#include "graphics/fill_copy.h"
#include "graphics/gradation_job.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"

// Combines pixels of window records by a colour level, key colours or a comparison, and scales one
// record onto another. The toning operations let PrepareJob24 find the surfaces, check their depth
// and cut the rectangles, then walk the rows and end in FinishJob. GradationCopyKey and
// GradationCopyKey2 hand over to simpler operations when a key is -1. CmpCopy builds its job step
// by step because it accepts 8-bit surfaces, and StretchCopyWindow does its own cutting because
// its two rectangles may differ in size.
static void LevelBytes(int32_t level, BYTE out[3]) {
  for (int k = 0; k < 3; k++) out[k] = ChannelOfScriptColour(level, k);
}

int GradationCopy(int32_t level, int s, int sx, int sy, int w, int h, int d, int dx, int dy, int update) {
  GradationJob job;
  const int n[] = {s, d}, xy[] = {sx, sy, dx, dy};
  if (!PrepareJob24(&job, 2, n, xy, w, h)) return 0;
  BYTE lev[3];
  LevelBytes(level, lev);
  size_t bytes = 3 * (size_t)job.w;
  for (int r = 0; r < job.h; r++) {
    BYTE* dp = job.area[1].Row(r);
    const BYTE* sp = job.area[0].Row(r);
    // The vector path runs only where the two rows are identical or do not touch. Rows that partly
    // overlap, as when a record is copied onto itself a few pixels aside, take the byte-by-byte
    // table path.
    ToneRow(dp, sp, job.w, lev, MmxAvailable && RowsApart(dp, sp, bytes));
  }
  FinishJob(job, update);
  return 0;
}

// Where S has the tint key the destination is toned in place; where it has
// the transparent key it stays; elsewhere it takes S.
static int KeyedTone(int32_t level, const BYTE* tint, const BYTE* clear, int s, int sx, int sy, int w, int h,
                     int d, int dx, int dy, int update) {
  GradationJob job;
  const int n[] = {s, d}, xy[] = {sx, sy, dx, dy};
  if (!PrepareJob24(&job, 2, n, xy, w, h)) return 0;
  BYTE lev[3];
  LevelBytes(level, lev);
  for (int r = 0; r < job.h; r++) {
    BYTE* dp = job.area[1].Row(r);
    const BYTE* sp = job.area[0].Row(r);
    for (int i = 0; i < job.w; i++, dp += 3, sp += 3) {
      // The tint key is tested first, so it wins when both keys are the same colour. A null
      // pointer stands for no key.
      if (tint && SameBgr(sp, tint)) {
        for (int k = 0; k < 3; k++) dp[k] = ToneTable[lev[k]][dp[k]];
      } else if (!clear || !SameBgr(sp, clear)) {
        dp[0] = sp[0], dp[1] = sp[1], dp[2] = sp[2];
      }
    }
  }
  FinishJob(job, update);
  return 0;
}

int GradationCopyKey(int32_t level, int32_t key, int s, int sx, int sy, int w, int h, int d, int dx, int dy,
                     int update) {
  // -1 has to be caught before KeyBytes, which would turn it into FF FF FF, the bytes of a white
  // key. Without a key the source itself is toned; with one the source is copied untoned and the
  // level acts on the destination.
  if (key == -1) return GradationCopy(level, s, sx, sy, w, h, d, dx, dy, update);
  BYTE tint[3];
  KeyBytes(key, tint);
  return KeyedTone(level, tint, nullptr, s, sx, sy, w, h, d, dx, dy, update);
}

int GradationCopyKey2(int32_t level, int32_t tintKey, int32_t clearKey, int s, int sx, int sy, int w, int h,
                      int d, int dx, int dy, int update) {
  if (clearKey == -1) return GradationCopyKey(level, tintKey, s, sx, sy, w, h, d, dx, dy, update);
  // Without a tint key no pixel can be toned, so level plays no part in this copy.
  if (tintKey == -1) {
    CopyWindowRect(0, clearKey, 1, s, sx, sy, w, h, d, dx, dy, update);
    return 0;
  }
  BYTE tint[3], clear[3];
  KeyBytes(tintKey, tint);
  KeyBytes(clearKey, clear);
  return KeyedTone(level, tint, clear, s, sx, sy, w, h, d, dx, dy, update);
}

int GradationCopyKey3(int32_t level, int32_t tintKey, int32_t clearKey, int a, int ax, int ay, int b, int bx,
                      int by, int w, int h, int d, int dx, int dy, int update) {
  GradationJob job;
  // The destination goes last because FinishJob redraws the last area.
  const int n[] = {a, b, d}, xy[] = {ax, ay, bx, by, dx, dy};
  if (!PrepareJob24(&job, 3, n, xy, w, h)) return 0;
  BYTE lev[3], tint[3], clear[3];
  LevelBytes(level, lev);
  KeyBytes(tintKey, tint);
  KeyBytes(clearKey, clear);
  for (int r = 0; r < job.h; r++) {
    const BYTE* ap = job.area[0].Row(r);
    const BYTE* bp = job.area[1].Row(r);
    BYTE* dp = job.area[2].Row(r);
    for (int i = 0; i < job.w; i++, ap += 3, bp += 3, dp += 3) {
      // B decides each pixel: the tint key gives A toned, the transparent key gives A unchanged,
      // anything else gives B itself. The tests against -1 keep an absent key from matching white
      // pixels.
      if (tintKey != -1 && SameBgr(bp, tint)) {
        for (int k = 0; k < 3; k++) dp[k] = ToneTable[lev[k]][ap[k]];
      } else if (clearKey != -1 && SameBgr(bp, clear)) {
        dp[0] = ap[0], dp[1] = ap[1], dp[2] = ap[2];
      } else {
        dp[0] = bp[0], dp[1] = bp[1], dp[2] = bp[2];
      }
    }
  }
  FinishJob(job, update);
  return 0;
}

int CmpCopy(int s, int sx, int sy, int c, int cx, int cy, int w, int h, int d, int dx, int dy, int update) {
  const WindowSurface* ss = RecordSurface(s);
  const WindowSurface* cs = RecordSurface(c);
  if (!ss || !cs || !RecordSurface(d)) return 0;
  // A depth mismatch is only reported; the copy then goes on at the source's depth.
  if (ss->bitsPerPixel != cs->bitsPerPixel)
    ErrorBox("CmpCopy source と cmp の colorbit が違います。", MB_OK);
  GradationJob job;
  if (!AddRecordArea(&job, s, sx, sy) || !AddRecordArea(&job, c, cx, cy) || !AddRecordArea(&job, d, dx, dy))
    return 0;
  int ps = job.area[0].pixelBytes, pd = job.area[2].pixelBytes;
  // Past this test the depths are equal or go from 8-bit to 24-bit, which the pixel loop relies
  // on.
  if (ps == 3 && pd == 1) {
    ErrorBox("CmpCopy source の colorbit が 24bit で dist の colorbit が 8bit です。", MB_OK);
    return 0;
  }
  // The compare surface is read at the source's depth, as far as its rows reach.
  GradationArea& cmp = job.area[1];
  if (cmp.pixelBytes != ps) {
    // The width is recounted in source-sized pixels before ClipJob uses it, so reads stay inside a
    // row: a stride of 2400 bytes reaches 800 pixels at 3 bytes each, or 2400 at 1. cx counts in
    // the same units.
    cmp.width = (int)(cmp.stride / ps);
    cmp.pixelBytes = ps;
  }
  if (!ClipJob(&job, w, h)) return 0;
  for (int r = 0; r < job.h; r++) {
    const BYTE* sp = job.area[0].Row(r);
    const BYTE* cp = cmp.Row(r);
    BYTE* dp = job.area[2].Row(r);
    for (int i = 0; i < job.w; i++, sp += ps, cp += ps, dp += pd) {
      if (memcmp(sp, cp, ps) == 0) continue;
      if (ps == 3) {
        dp[0] = sp[0], dp[1] = sp[1], dp[2] = sp[2];
      } else if (pd == 1) {
        dp[0] = sp[0];
      } else {
        // Palette entries hold blue in the lowest byte, so the shifts give blue, green, red.
        uint32_t rgb = BasePalette[sp[0]];
        dp[0] = (BYTE)rgb, dp[1] = (BYTE)(rgb >> 8), dp[2] = (BYTE)(rgb >> 16);
      }
    }
  }
  FinishJob(job, update);
  return 0;
}

// The base palette index nearest to a blue, green, red pixel.
static BYTE NearestIndex(const BYTE* p) {
  int best = 0;
  int64_t bestDist = INT64_MAX;
  for (int i = 0; i < 256; i++) {
    uint32_t c = BasePalette[i];
    int db = (int)(c & 0xFF) - p[0], dg = (int)((c >> 8) & 0xFF) - p[1], dr = (int)((c >> 16) & 0xFF) - p[2];
    int64_t dist = (int64_t)db * db + dg * dg + dr * dr;
    // The strict comparison keeps the lowest index among equally near colours.
    if (dist < bestDist) bestDist = dist, best = i;
  }
  return (BYTE)best;
}

int StretchCopyWindow(int s, int sx, int sy, int sw, int sh, int d, int dx, int dy, int dw, int dh,
                      int update) {
  const WindowSurface* ss = RecordSurface(s);
  const WindowSurface* ds = RecordSurface(d);
  if (!ss || !ds || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return 0;
  // Only destination pixels inside the surface are visited.
  int64_t i0 = std::max<int64_t>(0, -(int64_t)dx), i1 = std::min<int64_t>(dw, (int64_t)ds->width - dx);
  // The bounds are offsets into the uncut rectangle: with dy -10, dh 100 and a surface height of
  // 50, j runs from 10 to 59.
  int64_t j0 = std::max<int64_t>(0, -(int64_t)dy), j1 = std::min<int64_t>(dh, (int64_t)ds->height - dy);
  if (i0 >= i1 || j0 >= j1) return 0;
  int ps = ss->bitsPerPixel / 8, pd = ds->bitsPerPixel / 8;
  // Scaling within one surface reads the pixels as they were before.
  std::vector<BYTE> copy;
  const BYTE* src = ss->bits;
  // Comparing the pixel pointers also catches two record numbers that share one surface.
  if (s == d || ss->bits == ds->bits) {
    copy.assign(ss->bits, ss->bits + (size_t)ss->rowBytes * ss->height);
    src = copy.data();
  }
  int cachedIndex = -1;
  BYTE cached[3] = {0, 0, 0};
  for (int64_t j = j0; j < j1; j++) {
    // j counts from the uncut edge and dh is the full height, so cutting leaves the scale alone:
    // sh 4 onto dh 8 reads rows 0, 0, 1, 1, 2, 2, 3, 3 from sy on. The 64-bit product cannot
    // overflow.
    int64_t y = sy + j * sh / dh;
    if (y < 0 || y >= ss->height) continue;
    const BYTE* srow = src + (size_t)y * ss->rowBytes;
    BYTE* drow = ds->bits + (size_t)(dy + j) * ds->rowBytes;
    for (int64_t i = i0; i < i1; i++) {
      int64_t x = sx + i * sw / dw;
      // A source position off the surface leaves the destination pixel as it was.
      if (x < 0 || x >= ss->width) continue;
      const BYTE* sp = srow + (size_t)x * ps;
      BYTE* dp = drow + (size_t)(dx + i) * pd;
      if (ps == pd) {
        memcpy(dp, sp, ps);
      } else if (ps == 1) {
        uint32_t rgb = BasePalette[sp[0]];
        dp[0] = (BYTE)rgb, dp[1] = (BYTE)(rgb >> 8), dp[2] = (BYTE)(rgb >> 16);
      } else {
        // NearestIndex scans the whole palette, so the last colour's answer is kept for runs of
        // equal pixels. The index -1 forces the first lookup, since a black pixel would match the
        // zeroed cache.
        if (cachedIndex < 0 || !SameBgr(sp, cached)) {
          cachedIndex = NearestIndex(sp);
          cached[0] = sp[0], cached[1] = sp[1], cached[2] = sp[2];
        }
        dp[0] = (BYTE)cachedIndex;
      }
    }
  }
  if (update == 1 && WindowTable[d].kind == 1)
    UpdateWindowRect(d, (int)(dx + i0), (int)(dy + j0), (int)(i1 - i0), (int)(j1 - j0));
  return 0;
}
