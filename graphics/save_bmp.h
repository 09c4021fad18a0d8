// Saving a rectangle of a window record's surface as an uncompressed .bmp:
// 8-bit surfaces with the unfaded base palette, 24-bit ones as they are,
// rows bottom-up padded to 4 bytes, two zero bytes after the pixels.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

constexpr size_t BmpHeaderSize8 = 1078;   // file and info headers, 256 colours
constexpr size_t BmpHeaderSize24 = 54;

// Writes the headers (and for 8 bits the colour table from BasePalette) of
// a w x h picture into `out` (room for BmpHeaderSize8); returns their size.
size_t BuildBmpHeader(int bitsPerPixel, int w, int h, BYTE* out);

// Writes (x, y, w, h) of record n, cut to its surface, to `name`; with `box`
// a failed create or write asks Retry/Cancel. 1 written, 0 failure. A record
// without a surface is refused (the uninstaller reports success without
// writing, as its scripts expect).
int SaveWindowBmp(int n, int x, int y, int w, int h, const char* name, int box);
