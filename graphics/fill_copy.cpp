// ClsWindow, CopyWindowRect, the screen updates and the 24-bit rectangle
// transfers: operands are turned into clipped surface rectangles here and
// handed to the pixel kernels or to the timed steps.
#include "graphics/fill_copy.h"

#include <algorithm>
#include <cstring>

#include "core/base/error.h"
#include "graphics/palette.h"
#include "graphics/pixel_ops.h"
#include "graphics/timed_effect.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "graphics/zoom.h"
#include "platform/windows/box.h"
#include "platform/pixels/cpu.h"

// Draws fills and copies into the surfaces of window records and shows the results in windows. A
// drawing call looks up its surfaces, settles the colour or key as blue, green, red bytes, clips
// the rectangle, and then either runs a pixel kernel at once or starts a transition with the same
// clipped operands. Plain updates blit from the surface to the window, so drawing has to come
// before the update. MmxAvailable is the path switch handed to the kernels.
int32_t MmxAvailable = 0;

void DetectMmx() { MmxAvailable = CpuHasMmx(); }
void SetMmxAvailable(int32_t on) { MmxAvailable = on; }

// Moves both origins by the larger overhang on the left or top, so source and destination pixels
// stay paired, then trims the size to what both surfaces have left. With sx -3, dx 5, w 10, sw 100
// and dw 12, the cut is 3, giving sx 0, dx 8 and w 7, which the destination trims to 4. The 64-bit
// copies keep negation and sums from overflowing. On false the caller's values are unchanged.
bool ClipCopyRect(int* sx, int* sy, int* dx, int* dy, int* w, int* h, int sw, int sh, int dw, int dh) {
  int64_t SX = *sx, SY = *sy, DX = *dx, DY = *dy, W = *w, H = *h;
  int64_t cut = std::max<int64_t>({-SX, -DX, 0});
  SX += cut, DX += cut, W -= cut;
  cut = std::max<int64_t>({-SY, -DY, 0});
  SY += cut, DY += cut, H -= cut;
  W = std::min({W, sw - SX, dw - DX});
  H = std::min({H, sh - SY, dh - DY});
  if (W <= 0 || H <= 0) return false;
  *sx = (int)SX, *sy = (int)SY, *dx = (int)DX, *dy = (int)DY, *w = (int)W, *h = (int)H;
  return true;
}

// Clips by treating the rectangle as a copy onto itself; the source origin is a throwaway copy.
static bool ClipFillRect(int* x, int* y, int* w, int* h, int width, int height) {
  int sx = *x, sy = *y;
  return ClipCopyRect(&sx, &sy, x, y, w, h, width, height, width, height);
}

// Needs a clipped position: the size_t casts would turn a negative coordinate into a huge offset.
static BYTE* PixelAt(const WindowSurface* s, int x, int y) {
  return s->bits + (size_t)y * s->rowBytes + (size_t)x * (s->bitsPerPixel / 8);
}

// Effects 1-17 run as timed steps; any other number draws at once.
static int EffectOrNone(int effect) { return effect >= 1 && effect <= 17 ? effect : 0; }

int ClsWindow(int effect, int32_t colour, int isRgb, int n, int x, int y, int w, int h, int update) {
  const WindowSurface* s = RecordSurface(n);
  if (!s) return 0;
  effect = EffectOrNone(effect);
  BYTE bgr[3];
  if (s->bitsPerPixel == 8) {
    if (isRgb == 1) ErrorBox("8 bit window へ 24bit cls を実行しようとしました。", MB_OK);
    bgr[0] = bgr[1] = bgr[2] = (BYTE)colour;
  } else {
    uint32_t rgb = isRgb == 1 ? ScriptColourToRgb(colour) : BasePalette[colour & 0xFF];
    bgr[0] = (BYTE)rgb, bgr[1] = (BYTE)(rgb >> 8), bgr[2] = (BYTE)(rgb >> 16);
  }
  // The warning box may have run timer passes; take the surface again.
  s = RecordSurface(n);
  if (!s || !ClipFillRect(&x, &y, &w, &h, s->width, s->height)) return 0;
  bool shown = WindowTable[n].kind == 1;
  // A shown record with an effect is not painted here, because the transition brings the new
  // colour in by steps.
  if (!shown || effect == 0) {
    if (s->bitsPerPixel == 8)
      FillRect8(PixelAt(s, x, y), s->rowBytes, w, h, (BYTE)colour, MmxAvailable);
    else
      FillRect24(PixelAt(s, x, y), s->rowBytes, w, h, bgr, MmxAvailable);
  }
  if (shown && update == 1) {
    if (effect == 0) {
      UpdateWindowRect(n, x, y, w, h);
      return 0;
    }
    StartClsTransition(n, x, y, w, h, effect, colour, bgr);
    return 1;
  }
  return 0;
}

// Returns 0 both when the copy was drawn at once and when nothing was done, so only 1 tells the
// caller that steps are pending.
int CopyWindowRect(int effect, int32_t key, int keyIsRgb, int src, int sx, int sy, int w, int h, int dst,
                   int dx, int dy, int update) {
  const WindowSurface* s = RecordSurface(src);
  const WindowSurface* d = RecordSurface(dst);
  if (!s || !d) return 0;
  effect = EffectOrNone(effect);
  bool shown = WindowTable[dst].kind == 1;
  bool deferred = shown && effect != 0;
  if (s->bitsPerPixel == 24 && d->bitsPerPixel == 8) {
    // Silent for a shown target with an effect but no update, the case in which nothing would be
    // drawn anyway.
    if (!deferred || update == 1) ErrorBox("24bit から 8bit への copy は出来ません", MB_OK);
    return 0;
  }
  // The test for -1 comes before the mask, since masking alone would turn "no key" into key 255.
  int key8 = key == -1 ? -1 : (key & 0xFF);
  BYTE key24[3];
  // Stays null unless one of the two key forms below is valid; null, not a black key24, means that
  // no pixel is skipped.
  const BYTE* key24p = nullptr;
  if (s->bitsPerPixel == 24) {
    uint32_t rgb = 0;
    if (keyIsRgb == 0 && key >= 0 && key <= 63) {
      rgb = BasePalette[key];
      key24p = key24;
    } else if (keyIsRgb == 1 && ((uint32_t)key & 0xFF000000u) == 0) {
      rgb = ScriptColourToRgb(key);
      key24p = key24;
    }
    key24[0] = (BYTE)rgb, key24[1] = (BYTE)(rgb >> 8), key24[2] = (BYTE)(rgb >> 16);
  }
  if (!ClipCopyRect(&sx, &sy, &dx, &dy, &w, &h, s->width, s->height, d->width, d->height)) return 0;
  if (!deferred) {
    BYTE* dp = PixelAt(d, dx, dy);
    const BYTE* sp = PixelAt(s, sx, sy);
    if (s->bitsPerPixel == 8 && d->bitsPerPixel == 8)
      CopyRect8(dp, d->rowBytes, sp, s->rowBytes, w, h, key8, MmxAvailable);
    else if (s->bitsPerPixel == 8)
      CopyRect8To24(dp, d->rowBytes, sp, s->rowBytes, w, h, BasePalette, key8, MmxAvailable);
    else
      CopyRect24(dp, d->rowBytes, sp, s->rowBytes, w, h, key24p, MmxAvailable);
  }
  if (shown && update == 1) {
    if (effect == 0) {
      UpdateWindowRect(dst, dx, dy, w, h);
      return 0;
    }
    StartCopyTransition(effect, src, sx, sy, w, h, dst, dx, dy, s->bitsPerPixel == 8 ? key8 : -1,
                        key24p);
    return 1;
  }
  return 0;
}

// The engine palette is selected before the blit and restored on the same window after it, so the
// two calls must stay paired.
void UpdateWindowRect(int n, int x, int y, int w, int h) {
  const WindowSurface* s = RecordSurface(n);
  HWND hwnd = RecordWindow(n);
  if (!s || !hwnd) return;
  SelectEnginePalette(hwnd);
  ScaledBitBlt(hwnd, x, y, w, h, s->bitmap, x, y, SRCCOPY);
  RestorePalette(hwnd);
}

// Only the window of dst is drawn on; its surface keeps its old pixels, so a later
// UpdateWindowRect there brings them back.
void BlitWindowToWindow(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) {
  const WindowSurface* s = RecordSurface(src);
  HWND hwnd = RecordWindow(dst);
  if (!s || !hwnd) return;
  SelectEnginePalette(hwnd);
  ScaledBitBlt(hwnd, dx, dy, w, h, s->bitmap, sx, sy, SRCCOPY);
  RestorePalette(hwnd);
}

// The buffer is laid out as a surface of w x rows pixels with rows of 3w
// bytes; clipping keeps each pixel at its place in that layout.
static int Transfer24(BYTE* buffer, size_t bufferBytes, int n, int x, int y, int w, int h, bool save) {
  const WindowSurface* s = RecordSurface(n);
  if (!s || s->bitsPerPixel != 24 || w <= 0 || h <= 0) return 0;
  // Taken before clipping narrows w, because the buffer's rows keep the caller's width. With w 10
  // and x -2, rows stay 30 bytes apart while 24 bytes are moved from offset 6 of each.
  size_t rowSize = 3 * (size_t)w;
  // Whole rows only: a 100-byte buffer with 30-byte rows allows 3. A buffer shorter than one row
  // gives 0, which the clipping then rejects.
  int rows = (int)std::min<size_t>((size_t)h, bufferBytes / rowSize);
  int bx = 0, by = 0;
  if (!ClipCopyRect(&bx, &by, &x, &y, &w, &rows, w, rows, s->width, s->height)) return 0;
  for (int r = 0; r < rows; r++) {
    BYTE* b = buffer + (size_t)(by + r) * rowSize + 3 * (size_t)bx;
    BYTE* p = PixelAt(s, x, y + r);
    if (save)
      memcpy(b, p, 3 * (size_t)w);
    else
      memcpy(p, b, 3 * (size_t)w);
  }
  return 1;
}

int SaveRect24(int n, int x, int y, int w, int h, BYTE* buffer, size_t bufferBytes) {
  return Transfer24(buffer, bufferBytes, n, x, y, w, h, true);
}

int RestoreRect24(const BYTE* buffer, size_t bufferBytes, int n, int x, int y, int w, int h, int update) {
  // The const_cast holds because with save false the buffer is only read.
  if (!Transfer24(const_cast<BYTE*>(buffer), bufferBytes, n, x, y, w, h, false)) return 0;
  if (update == 1 && WindowTable[n].kind == 1) UpdateWindowRect(n, x, y, w, h);
  return 1;
}
