// One-pixel lines into 8-bit and 24-bit surfaces, clipped to the surface:
// single lines, connected polylines and lists of separate segments. Each
// segment is cut against the left, right, top and bottom edges in turn
// (products exact, divisions toward zero), then stepped from its first end
// point with an error sum, so pixel i of the major axis lies
// floor(i * minor / major) minor steps from the start and both end points
// are drawn.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// 8-bit: colour's low byte. 24-bit: a script colour 0x00BBGGRR.
void AsmLine8(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, int x1, int y1, int x2,
              int y2);
void AsmLine24(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, int x1, int y1, int x2,
               int y2);
// Segments point 0 to 1, 1 to 2, ... from `points` (x, y pairs).
void AsmPolyline8(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, const int32_t* points,
                  int segments);
void AsmPolyline24(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, const int32_t* points,
                   int segments);
// Separate segments, four words (x1, y1, x2, y2) each.
void AsmLines8(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, const int32_t* points,
               int segments);
void AsmLines24(BYTE* surface, int width, int height, int rowBytes, uint32_t colour, const int32_t* points,
                int segments);

// The segment (x1, y1)-(x2, y2) cut to width x height; false when nothing of
// it is left.
bool ClipLine(int64_t* x1, int64_t* y1, int64_t* x2, int64_t* y2, int width, int height);
