// Zoom modes, SetDisplayScale and the seamless scaled blit.
#include "graphics/zoom.h"

#include <numeric>

#include "graphics/display.h"
#include "graphics/window_place.h"

// Turns a display percentage per axis into a mode, factor and block, then maps blit rectangles
// through them. SetDisplayScale fills these globals, and ScaledBlitRects reads them on every blit,
// so the two axes may differ.
int ZoomModeX = 0, ZoomModeY = 0;
int ZoomFactorX = 1, ZoomFactorY = 1;
int ZoomBlockX = 1, ZoomBlockY = 1;

ZoomAxis ComputeZoomAxis(int percent, int previousFactor) {
  ZoomAxis a = {2, previousFactor, 1};
  if (percent % 100 != 0) {
    // Dividing by the gcd gives the shortest run of source pixels that scales to whole ones: 125%
    // has gcd 25, so 4 pixels become 5.
    a.block = 100 / std::gcd(percent, 100);
  } else {
    a.factor = percent / 100;
    a.mode = percent == 100 ? 0 : 1;
  }
  return a;
}

int DisplayScaleX = 100;
int DisplayScaleY = 100;

static int ScaleAccepted(int p) { return p >= 100 && p <= MaxDisplayScale; }

int SetDisplayScale(int px, int py) {
  if (!ScaleAccepted(px) || !ScaleAccepted(py)) return 0;
  DisplayScaleX = px;
  DisplayScaleY = py;
  // Both calls read the old factors before the next lines overwrite them.
  ZoomAxis ax = ComputeZoomAxis(px, ZoomFactorX), ay = ComputeZoomAxis(py, ZoomFactorY);
  ZoomModeX = ax.mode, ZoomFactorX = ax.factor, ZoomBlockX = ax.block;
  ZoomModeY = ay.mode, ZoomFactorY = ay.factor, ZoomBlockY = ay.block;
  return ResizeWin0();
}

// Saturates instead of wrapping, since a factor of up to 100 can push a coordinate past 32 bits.
static int Clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int)v;
}

ScaledBlit ScaledBlitRects(int x, int y, int w, int h, int sx, int sy) {
  if (ZoomModeX == 0 && ZoomModeY == 0) return {0, x, y, w, h, sx, sy, w, h};
  if (ZoomModeX <= 1 && ZoomModeY <= 1) {
    int64_t fx = ZoomFactorX, fy = ZoomFactorY;
    return {1, Clamp32(fx * x), Clamp32(fy * y), Clamp32(fx * w), Clamp32(fy * h), sx, sy, w, h};
  }
  // Whole blocks of k source pixels, two spare blocks per axis; each block
  // maps to exactly k x percent / 100 screen pixels.
  int64_t kx = ZoomBlockX, ky = ZoomBlockY, px = DisplayScaleX, py = DisplayScaleY;
  // One spare covers the remainder of the size, the other the start rounded down. At 150%, x = sx
  // = w = 5 reads 8 pixels from 4 and draws 12 at 6, more than was asked for.
  int64_t bw = w / kx + 2, bh = h / ky + 2;
  ScaledBlit b;
  b.stretch = 1;
  b.sx = Clamp32(sx / kx * kx);
  b.sy = Clamp32(sy / ky * ky);
  b.sw = Clamp32(bw * kx);
  b.sh = Clamp32(bh * ky);
  b.x = Clamp32(x / kx * px * kx / 100);
  b.y = Clamp32(y / ky * py * ky / 100);
  b.w = Clamp32(bw * px * kx / 100);
  b.h = Clamp32(bh * py * ky / 100);
  return b;
}

BOOL ScaledBitBlt(HWND dst, int x, int y, int w, int h, HBITMAP src, int sx, int sy, DWORD rop) {
  ScaledBlit b = ScaledBlitRects(x, y, w, h, sx, sy);
  if (!b.stretch) return BitBlt(dst, b.x, b.y, b.w, b.h, src, b.sx, b.sy, rop);
  return StretchBlt(dst, b.x, b.y, b.w, b.h, src, b.sx, b.sy, b.sw, b.sh, rop);
}
