// Drawing into a toolkit canvas: fills, outlines, 3-D edges and text.
#include "platform/toolkit/canvas.h"

#include <algorithm>

#include "platform/fonts/font.h"

namespace {

constexpr DWORD EdgeLight = 0xFFFFFF, EdgeShadow = 0x808080, EdgeDark = 0x000000, EdgeFace = 0xDFDFDF;

// Pixels off the canvas are dropped here, so callers may pass shapes that hang over an edge. Bytes
// go in blue, green, red order: 0x112233 is stored as 33 22 11.
void Put(Canvas* c, int x, int y, DWORD rgb) {
  if (x < 0 || y < 0 || x >= c->width || y >= c->height) return;
  BYTE* p = c->bits + (size_t)y * c->stride + (size_t)x * 3;
  p[0] = (BYTE)rgb;
  p[1] = (BYTE)(rgb >> 8);
  p[2] = (BYTE)(rgb >> 16);
}

void Blend(Canvas* c, int x, int y, DWORD rgb, int alpha) {
  if (x < 0 || y < 0 || x >= c->width || y >= c->height || alpha <= 0) return;
  BYTE* p = c->bits + (size_t)y * c->stride + (size_t)x * 3;
  for (int i = 0; i < 3; i++) {
    int ink = (int)(rgb >> (8 * i)) & 0xFF;
    // Moves each channel towards the ink by alpha/255: 100 towards 200 at alpha 128 gives 100 +
    // 12800 / 255 = 150. Alpha 255 lands exactly on the ink.
    p[i] = (BYTE)(p[i] + (ink - p[i]) * alpha / 255);
  }
}

// Both ends are drawn, and the start must be the left or top one, since reversed ends give a
// single pixel. Step 2 leaves every second pixel untouched.
void Line(Canvas* c, int x0, int y0, int x1, int y1, DWORD rgb, int step) {
  // Horizontal or vertical only.
  for (int i = 0, n = std::max(x1 - x0, y1 - y0); i <= n; i += step)
    Put(c, x0 + (x1 > x0 ? i : 0), y0 + (y1 > y0 ? i : 0), rgb);
}

void Outline(Canvas* c, const RECT& r, DWORD rgb, int step) {
  // Without this an empty rectangle would still leave stray pixels, as a line of no length draws
  // one.
  if (r.right <= r.left || r.bottom <= r.top) return;
  Line(c, r.left, r.top, r.right - 1, r.top, rgb, step);
  Line(c, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, rgb, step);
  Line(c, r.left, r.top, r.left, r.bottom - 1, rgb, step);
  Line(c, r.right - 1, r.top, r.right - 1, r.bottom - 1, rgb, step);
}

}  // namespace

int CanvasOpen(Canvas* c, int width, int height) {
  // Frees any earlier surface first, so `c` must already be initialised. After a failure the
  // canvas stays empty with zero size, and drawing into it does nothing.
  CanvasClose(c);
  BYTE* bits = nullptr;
  HBITMAP dib = CreateDIBSection(width, height, 24, &bits);
  DIBINFO info;
  if (!dib || !GetDIBInfo(dib, &info)) return 0;
  c->dib = dib;
  c->width = width;
  c->height = height;
  c->stride = info.stride;
  c->bits = info.bits;
  return 1;
}

void CanvasClose(Canvas* c) {
  if (c->dib) DeleteDIBSection(c->dib);
  *c = Canvas{};
}

void CanvasFill(Canvas* c, const RECT& r, DWORD rgb) {
  // Put clips as well; cutting the range here keeps an oversized rectangle from looping over
  // pixels it would drop.
  int x0 = std::max<int>(r.left, 0), x1 = std::min<int>(r.right, c->width);
  int y0 = std::max<int>(r.top, 0), y1 = std::min<int>(r.bottom, c->height);
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) Put(c, x, y, rgb);
}

void CanvasFrame(Canvas* c, const RECT& r, DWORD rgb) { Outline(c, r, rgb, 1); }
void CanvasDottedFrame(Canvas* c, const RECT& r, DWORD rgb) { Outline(c, r, rgb, 2); }

void CanvasEdge(Canvas* c, const RECT& r, bool sunken) {
  RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (sunken) {
    Outline(c, r, EdgeDark, 1);
    Outline(c, in, EdgeShadow, 1);
    return;
  }
  // Light top-left, dark bottom-right, with a softer inner pair.
  Line(c, r.left, r.top, r.right - 1, r.top, EdgeLight, 1);
  Line(c, r.left, r.top, r.left, r.bottom - 1, EdgeLight, 1);
  // Drawn after the light lines, so the top-right and bottom-left corners, which both pairs cover,
  // end up dark.
  Line(c, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, EdgeDark, 1);
  Line(c, r.right - 1, r.top, r.right - 1, r.bottom - 1, EdgeDark, 1);
  Line(c, in.left, in.top, in.right - 1, in.top, EdgeFace, 1);
  Line(c, in.left, in.top, in.left, in.bottom - 1, EdgeFace, 1);
  Line(c, in.left, in.bottom - 1, in.right - 1, in.bottom - 1, EdgeShadow, 1);
  Line(c, in.right - 1, in.top, in.right - 1, in.bottom - 1, EdgeShadow, 1);
}

int CanvasText(Canvas* c, int font, int x, int y, const char* utf8, DWORD rgb) {
  return CanvasTextClipped(c, font, x, y, utf8, rgb, RECT{0, 0, c->width, c->height});
}

int CanvasTextClipped(Canvas* c, int font, int x, int y, const char* utf8, DWORD rgb, const RECT& clip) {
  FontMetrics m;
  if (!FontGetMetrics(font, &m)) return x;
  int baseline = y + m.ascent;
  for (uint32_t code; (code = FontNextCode(&utf8, true)) != 0;) {
    FontGlyph g;
    // A character without a glyph is skipped and the pen stays put.
    if (!FontGetGlyph(font, code, FontGrey | FontUnicode, &g)) continue;
    for (int gy = 0; g.bits && gy < g.height; gy++)
      for (int gx = 0; gx < g.width; gx++) {
        // With y 10, ascent 12 and a glyph top of 9, the baseline is 22 and the first row lands on
        // 13.
        int px = x + g.left + gx, py = baseline - g.top + gy;
        if (px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom) continue;
        Blend(c, px, py, rgb, g.bits[(size_t)gy * g.pitch + gx]);
      }
    // Clipped pixels don't hold the pen back, so the result measures the whole text.
    x += g.advance;
  }
  return x;
}

void CanvasShow(Canvas* c, HWND hwnd) {
  if (c->dib) BitBlt(hwnd, 0, 0, c->width, c->height, c->dib, 0, 0, SRCCOPY);
}
