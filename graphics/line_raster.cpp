// The clipping line rasteriser behind the drawing statements.
#include "graphics/line_raster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Moves the outside end of a segment onto `edge` of axis a; b, its other
// coordinate, moves along the segment toward the other end (oa, ob). Both
// ends lie inside the edges cut before, so the new end stays between them.
void CutEnd(int64_t* a, int64_t* b, int64_t oa, int64_t ob, int64_t edge) {
  *b += (ob - *b) * (edge - *a) / (oa - *a);
  *a = edge;
}

// `bytes` holds the colour in memory order, blue first for 24-bit pixels; one-byte pixels use
// `bytes[0]` alone. `rowBytes` is pointer-sized so that DrawLine can negate it for upward steps.
struct Pen {
  BYTE* surface;
  ptrdiff_t rowBytes;
  int pixelBytes;
  BYTE bytes[3];
};

inline void Plot(const Pen& pen, BYTE* p) {
  p[0] = pen.bytes[0];
  if (pen.pixelBytes == 3) p[1] = pen.bytes[1], p[2] = pen.bytes[2];
}

// Plot checks no bounds, so everything here relies on ClipLine having put both ends inside the
// surface. The slope is taken from the cut ends, not from the original ones.
void DrawLine(const Pen& pen, int width, int height, int x1, int y1, int x2, int y2) {
  int64_t X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
  if (!pen.surface || !ClipLine(&X1, &Y1, &X2, &Y2, width, height)) return;
  int64_t dx = X2 - X1, dy = Y2 - Y1;
  ptrdiff_t xStep = dx < 0 ? -pen.pixelBytes : pen.pixelBytes;
  ptrdiff_t yStep = dy < 0 ? -pen.rowBytes : pen.rowBytes;
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  // Also takes the single point, where dx is 0 and one pixel is written. The run goes rightwards
  // from the smaller x, and covers dx + 1 pixels because both ends count.
  if (dy == 0) {
    int64_t left = std::min(X1, X2);
    BYTE* p = pen.surface + (ptrdiff_t)Y1 * pen.rowBytes + (ptrdiff_t)left * pen.pixelBytes;
    if (pen.pixelBytes == 1) {
      memset(p, pen.bytes[0], (size_t)dx + 1);
    } else {
      for (int64_t i = 0; i <= dx; i++, p += 3) Plot(pen, p);
    }
    return;
  }
  BYTE* p = pen.surface + (ptrdiff_t)Y1 * pen.rowBytes + (ptrdiff_t)X1 * pen.pixelBytes;
  if (dx == 0) {
    for (int64_t i = 0;; i++, p += yStep) {
      Plot(pen, p);
      if (i == dy) return;
    }
  }
  int64_t major = dy, minor = dx;
  ptrdiff_t majorStep = yStep, minorStep = xStep;
  // On a tie y stays the major axis, and minor == major then makes every step diagonal.
  if (dx > dy) {
    major = dx, minor = dy;
    majorStep = xStep, minorStep = yStep;
  }
  int64_t sum = 0;
  for (int64_t i = 0;; i++) {
    sum += minor;
    Plot(pen, p);
    // The steps after the last pixel would only leave the surface.
    if (i == major) return;
    // One subtraction is enough: sum was below major before minor, at most major, was added. From
    // (0, 0) to (5, 2) the sums tested are 2, 4, 6, 3, 5, so y rises after x = 2 and x = 4 and the
    // rows are 0, 0, 0, 1, 1, 2.
    if (sum >= major) {
      p += minorStep;
      sum -= major;
    }
    p += majorStep;
  }
}

// The 24-bit case reverses the script colour's bytes: 0x00102030 is stored as 0x10, 0x20, 0x30.
Pen MakePen(BYTE* surface, int rowBytes, uint32_t colour, int pixelBytes) {
  Pen pen{surface, rowBytes, pixelBytes, {(BYTE)colour, 0, 0}};
  if (pixelBytes == 3) {
    pen.bytes[0] = (BYTE)(colour >> 16);
    pen.bytes[1] = (BYTE)(colour >> 8);
    pen.bytes[2] = (BYTE)colour;
  }
  return pen;
}

}  // namespace

// The ends are changed in place, possibly even when the result is false, so DrawLine passes
// copies.
bool ClipLine(int64_t* x1, int64_t* y1, int64_t* x2, int64_t* y2, int width, int height) {
  if (*x1 < 0 && *x2 < 0) return false;
  // With both ends outside already rejected, the other end is on the inner side of the edge, which
  // keeps CutEnd's divisor from being zero.
  if (*x1 < 0) CutEnd(x1, y1, *x2, *y2, 0);
  else if (*x2 < 0) CutEnd(x2, y2, *x1, *y1, 0);
  if (*x1 >= width && *x2 >= width) return false;
  // With width 100, (90, 0)-(110, 40) has its second end moved to x = 99, y = 40 + 440 / -20 = 18.
  if (*x1 >= width) CutEnd(x1, y1, *x2, *y2, width - 1);
  else if (*x2 >= width) CutEnd(x2, y2, *x1, *y1, width - 1);
  // Tests the y values left by the x cuts, which catches lines passing a corner: (-10, 5)-(5, -10)
  // becomes (0, -5)-(5, -10) and is dropped.
  if (*y1 < 0 && *y2 < 0) return false;
  if (*y1 < 0) CutEnd(y1, x1, *y2, *x2, 0);
  else if (*y2 < 0) CutEnd(y2, x2, *y1, *x1, 0);
  if (*y1 >= height && *y2 >= height) return false;
  if (*y1 >= height) CutEnd(y1, x1, *y2, *x2, height - 1);
  else if (*y2 >= height) CutEnd(y2, x2, *y1, *x1, height - 1);
  return true;
}

void AsmLine8(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, int x1, int y1, int x2,
              int y2) {
  DrawLine(MakePen(surface, rowBytes, colour, 1), width, height, x1, y1, x2, y2);
}

void AsmLine24(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, int x1, int y1, int x2,
               int y2) {
  DrawLine(MakePen(surface, rowBytes, colour, 3), width, height, x1, y1, x2, y2);
}

// Advances one point per segment, so `segments` lines read segments + 1 points: 3 segments take 8
// words. Inner points are plotted twice, which just rewrites the same colour.
static void Polyline(const Pen& pen, int width, int height, const int32_t* p, int segments) {
  for (int i = 0; i < segments; i++, p += 2) DrawLine(pen, width, height, p[0], p[1], p[2], p[3]);
}

// Advances two points per segment, so nothing is shared: 3 segments take 12 words.
static void Lines(const Pen& pen, int width, int height, const int32_t* p, int segments) {
  for (int i = 0; i < segments; i++, p += 4) DrawLine(pen, width, height, p[0], p[1], p[2], p[3]);
}

void AsmPolyline8(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, const int32_t* points,
                  int segments) {
  Polyline(MakePen(surface, rowBytes, colour, 1), width, height, points, segments);
}

void AsmPolyline24(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, const int32_t* points,
                   int segments) {
  Polyline(MakePen(surface, rowBytes, colour, 3), width, height, points, segments);
}

void AsmLines8(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, const int32_t* points,
               int segments) {
  Lines(MakePen(surface, rowBytes, colour, 1), width, height, points, segments);
}

void AsmLines24(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, const int32_t* points,
                int segments) {
  Lines(MakePen(surface, rowBytes, colour, 3), width, height, points, segments);
}
