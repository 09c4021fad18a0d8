// A window's drawing surface for the toolkit: a 24-bit picture of the
// client area that controls paint into, then shown on the window in one
// copy. Colours are 0x00RRGGBB.
#pragma once
#include <cstdint>

#include "platform/pixels/surface.h"
#include "platform/windows/window.h"

struct Canvas {
  HBITMAP dib = 0;
  int width = 0, height = 0, stride = 0;
  BYTE* bits = nullptr;
};

// 1 with a cleared canvas of the given size; 0 when no surface could be made.
int CanvasOpen(Canvas* c, int width, int height);
void CanvasClose(Canvas* c);
void CanvasFill(Canvas* c, const RECT& r, DWORD rgb);
// A one-pixel outline just inside `r`.
void CanvasFrame(Canvas* c, const RECT& r, DWORD rgb);
// Every other pixel of the outline, as the focus mark is drawn.
void CanvasDottedFrame(Canvas* c, const RECT& r, DWORD rgb);
// A raised (or, `sunken`, pressed) two-pixel edge just inside `r`.
void CanvasEdge(Canvas* c, const RECT& r, bool sunken);
// Draws a UTF-8 text on one line with its cell's top at `y`, grey glyphs
// blended into what is there; returns the pen position after it.
int CanvasText(Canvas* c, int font, int x, int y, const char* utf8, DWORD rgb);
// The same, drawing only the pixels inside `clip`.
int CanvasTextClipped(Canvas* c, int font, int x, int y, const char* utf8, DWORD rgb, const RECT& clip);
// Copies the whole canvas onto the window's client area.
void CanvasShow(Canvas* c, HWND hwnd);
