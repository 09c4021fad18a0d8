// Plain text drawn straight into a window record's surface with a face of
// the platform, as a program draws labels with its own font: one line, no
// layout, no escapes, transparent background, one-bit glyphs in one colour.
// The message text has its own path (text_font.h and the text surface).
#pragma once
#include <cstdint>

// Draws `text` (Shift-JIS) with `font` (a FontOpen handle; 0: the default
// face at 16 pixels) into record n with its cell's top-left at (x, y),
// colour 0x00BBGGRR (8-bit surfaces take the nearest colour of the engine
// colour table). A record without a surface is left alone. The extent, the
// sum of the advances and the cell height, goes to *width and *height
// either way.
void DrawPlainText(int font, int n, int x, int y, uint32_t colour, const char* text, int32_t* width,
                   int32_t* height);
