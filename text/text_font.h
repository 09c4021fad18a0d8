// The one text font every engine-drawn character uses, and the two things
// the text code asks of it: the extent of a run of Shift-JIS characters and
// its one-bit rendering into the text surface. The font is searched from the
// requested size downwards until three full-width characters fit three cells.
#pragma once
#include <cstdint>

extern int32_t TextFontSize;    // size asked for, in pixels
extern int32_t TextDoubleSize;  // non-zero: rendered at twice the size and reduced

// (Re)creates the font: `size` pixels, doubled when `doubleSize` is 1, face a
// Shift-JIS name. A size or face that never fits falls back to the default
// face; when even that fails the box "フォントが選べません" is shown and the
// last font tried stays.
void CreateTextFont(int size, int doubleSize, const char* face);
// The same request, carried out only when text first needs the font (the
// box, if any, shows then): looking up faces is the slowest step of a
// start, and a first screen may show no text at all.
void RequestTextFont(int size, int doubleSize, const char* face);
void DeleteTextFonts();
void SetTextDoubleSize(int32_t v);

// The pixel size the font was finally created at (after the fit search).
int TextFontPixelSize();

// Extent of `n` bytes of text with `extra` pixels after every character,
// at the font's own size (not halved in double size).
void MeasureTextRun(const char* text, int n, int extra, int* cx, int* cy);
// Renders `n` bytes at (x, y) of the text surface: each character's cell
// cleared, then its glyph pixels set. Returns the advance width.
int OutputTextRun(int x, int y, const char* text, int n, int extra);
