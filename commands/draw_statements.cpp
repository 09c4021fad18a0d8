// The drawing statements 0x500-0x50B: lines, polylines and segment lists
// into 8-bit and 24-bit window records, with or without copying the touched
// area to the screen. The coordinates go through one point list of 128
// words; words beyond it are read and dropped. A statement whose depth is
// not the record's draws nothing.
#include <algorithm>

#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "graphics/fill_copy.h"
#include "graphics/line_raster.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"

namespace {

constexpr int DrawPointWords = 128;

// The shared point list and the count of words a statement stored in it.
int32_t DrawPointList[DrawPointWords];
int DrawPointCount;

enum Shape { ShapeLine, ShapePolyline, ShapeLines };

// The first four coordinates, then (polylines and lists) every further
// operand up to the instruction's end.
void ReadPoints(Shape shape) {
  DrawPointCount = 0;
  for (int i = 0; i < 4; i++) DrawPointList[DrawPointCount++] = EvalExpr();
  if (shape == ShapeLine) return;
  while (OperandPresent()) {
    int32_t v = EvalExpr();
    if (DrawPointCount < DrawPointWords) DrawPointList[DrawPointCount++] = v;
  }
}

int Segments(Shape shape) {
  if (shape == ShapePolyline) return (DrawPointCount - 2) / 2;
  if (shape == ShapeLines) return DrawPointCount / 4;
  return 1;
}

// The segment's end points ordered and clamped to the surface, copied to
// the window.
void ShowSegment(int n, const WindowSurface* s, const int32_t* p) {
  int left = std::clamp(std::min(p[0], p[2]), 0, s->width - 1);
  int right = std::clamp(std::max(p[0], p[2]), 0, s->width - 1);
  int top = std::clamp(std::min(p[1], p[3]), 0, s->height - 1);
  int bottom = std::clamp(std::max(p[1], p[3]), 0, s->height - 1);
  UpdateWindowRect(n, left, top, right - left + 1, bottom - top + 1);
}

int32_t Draw(Shape shape, int depth, bool show) {
  SkipCommandHeader();
  int32_t n = EvalExpr();
  uint32_t colour = (uint32_t)EvalExpr();
  ReadPoints(shape);
  const WindowSurface* s = RecordSurface(n);
  if (!s || s->bitsPerPixel != depth) return 0;
  int segments = Segments(shape);
  bool deep = depth == 24;
  switch (shape) {
    case ShapeLine:
      (deep ? AsmLine24 : AsmLine8)(s->bits, s->width, s->height, s->rowBytes, colour, DrawPointList[0],
                                    DrawPointList[1], DrawPointList[2], DrawPointList[3]);
      break;
    case ShapePolyline:
      (deep ? AsmPolyline24 : AsmPolyline8)(s->bits, s->width, s->height, s->rowBytes, colour, DrawPointList,
                                            segments);
      break;
    case ShapeLines:
      (deep ? AsmLines24 : AsmLines8)(s->bits, s->width, s->height, s->rowBytes, colour, DrawPointList,
                                      segments);
      break;
  }
  if (!show || WindowTable[n].kind != 1 || s->width <= 0 || s->height <= 0) return 0;
  int step = shape == ShapePolyline ? 2 : 4;
  for (int i = 0; i < segments; i++) ShowSegment(n, s, DrawPointList + i * step);
  return 0;
}

int32_t _line() { return Draw(ShapeLine, 8, true); }
int32_t _line_nr() { return Draw(ShapeLine, 8, false); }
int32_t _line24() { return Draw(ShapeLine, 24, true); }
int32_t _line24_nr() { return Draw(ShapeLine, 24, false); }
int32_t _polyline() { return Draw(ShapePolyline, 8, true); }
int32_t _polyline_nr() { return Draw(ShapePolyline, 8, false); }
int32_t _polyline24() { return Draw(ShapePolyline, 24, true); }
int32_t _polyline24_nr() { return Draw(ShapePolyline, 24, false); }
int32_t _lines() { return Draw(ShapeLines, 8, true); }
int32_t _lines_nr() { return Draw(ShapeLines, 8, false); }
int32_t _lines24() { return Draw(ShapeLines, 24, true); }
int32_t _lines24_nr() { return Draw(ShapeLines, 24, false); }

const CommandEntry DrawStatements[] = {
    {0x500, _line},      {0x501, _line_nr},      {0x502, _line24},      {0x503, _line24_nr},
    {0x504, _polyline},  {0x505, _polyline_nr},  {0x506, _polyline24},  {0x507, _polyline24_nr},
    {0x508, _lines},     {0x509, _lines_nr},     {0x50A, _lines24},     {0x50B, _lines24_nr},
};

}  // namespace

extern const CommandGroup DrawStatementGroup = {DrawStatements, BuildsAll};
