// Characters and strings drawn with the text attributes: colour, shadow,
// box, bold, margins and spacing. The extent routines measure a character or
// string exactly as the drawing routines occupy it.
#pragma once
#include <cstdint>

// A whole string, horizontally or one character under the other; no escapes.
// The screen is updated unless `update` is 0 (drawing into an off-screen
// record would otherwise show it on the main window).
void DrawString(int record, const char* text, int x, int y, int update = 1);
void DrawStringV(int record, const char* text, int x, int y, int update = 1);
// The character at `text` with its cell's top-left at (x, y), or, vertically,
// its cell's right edge at x. Returns its byte count, 0 at the end of the
// text. The screen is updated only when `update` is 1.
int DrawMesCharH(int record, const char* text, int x, int y, int update);
int DrawMesCharV(int record, const char* text, int x, int y, int update);

// The cell the next character occupies; `bytes` receives 1 or 2 (left alone
// for an empty text, which measures 0 x 0).
void GetCharExtent(const char* text, int* w, int* h, int* bytes);
// The extent of a whole string as the choices occupy it (vertical while
// TextVertical is set).
void GetStringExtent(const char* text, int* w, int* h);

// The drawing rectangles of one message character of run size rw x rh at
// (x, y) under the current attributes, shared with registered characters.
struct CharRects {
  int box[4];     // also the screen update
  int shadow[4];  // w 0: none
  int text[4];
};
void MesCharRectsH(int rw, int rh, int x, int y, CharRects* r);
void MesCharRectsV(int rw, int rh, int x, int y, CharRects* r);
// Fills the box (when the flags ask), shows it, and returns the text colour.
void DrawCharBox(int record, const CharRects& r);
void UpdateCharRect(int record, const CharRects& r, int update);
