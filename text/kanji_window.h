// The one-bit text surface every character is rendered into before it is
// copied into a window surface, and the text runs that fill it: horizontal
// runs, vertical runs one character under the other, characters of the
// user-character sheet, and the bold widening.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/kernel/zeroed.h"
#include "platform/wintypes.h"

struct KanjiSurface {
  ZeroedArray<BYTE> bits;  // rows top-down, bit 7 the leftmost pixel
  int width = 0;           // a multiple of 32
  int height = 0;
  int rowBytes = 0;
};
extern KanjiSurface KanjiWindow;

// Large enough for any window the engine makes, small enough to allocate.
constexpr int MaxKanjiSide = 8192;

// Creates the surface at least `width` pixels wide (rounded up to 32) and
// `height` high; 1, or 0 when a side is above MaxKanjiSide or memory is short.
int CreateKanjiWindow(HWND hwnd, int width, int height);
void DeleteKanjiWindow();
void ClearKanjiWindow();

inline bool KanjiPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= KanjiWindow.width || y >= KanjiWindow.height) return false;
  return (KanjiWindow.bits[(size_t)y * KanjiWindow.rowBytes + (x >> 3)] >> (7 - (x & 7))) & 1;
}
void SetKanjiPixel(int x, int y, bool on);
// Clears (x, y, w, h) of the surface, cut to it.
void ClearKanjiRect(int x, int y, int w, int h);
// Sets the pixels of a one-bit row of `width` pixels (bit 7 leftmost) at
// (x, y), cut to the surface.
void OrKanjiRow(int x, int y, const BYTE* src, int width);

// Renders `n` bytes of text at the top-left of the surface, horizontally with
// `spacing` extra pixels after each character, or one character under the
// other with `spacing` under each. Bold widens the result. Returns the
// extent, halved in double size.
void DrawTextRunH(const char* text, int n, int spacing, int bold, int* w, int* h);
void DrawTextRunV(const char* text, int n, int spacing, int bold, int* w, int* h);

void EmboldenGlyphs(int w, int h);
void EmboldenGlyphsAA(int w, int h);

