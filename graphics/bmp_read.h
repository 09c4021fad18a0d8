// The .bmp readers: ReadBmp8 puts an uncompressed one-plane 8-bit file into
// an 8-bit surface with its colours; DrawDib24 draws a device-independent
// bitmap of 1, 4, 8 or 24 bits (an info header with its colour table, and
// separate rows) into a 24-bit surface, for .bmp files and plug-in results.
// Every field is checked against the bytes that hold it; a bitmap whose
// header or rows do not fit its bytes gets a box and fails.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/picture_rows.h"
#include "platform/wintypes.h"

constexpr size_t BmpFileHeaderSize = 14;
constexpr size_t BmpInfoHeaderSize = 40;

// The whole file `image` into `dest` at its top-left corner, the colour
// table's entries (as they stand in the file) into `target` (null: none).
// `width` and `height` (optional) receive the bitmap's size. 1, or 0 after
// its box.
int ReadBmp8(const BYTE* image, size_t size, const PictureTarget& dest, uint32_t* target, int* width,
             int* height);
// The same into record n's surface (8-bit pixels).
int ReadBmp8(const BYTE* image, size_t size, int n, uint32_t* target);

// `info` (infoSize bytes: header and colour table) and `pixels` (pixelSize
// bytes, rows bottom-up) into 24-bit record n at (x, y), cut to the
// surface; a shown record's drawn rectangle is put on the screen. Key: a
// negative key is none; 24 bits compare it as 0x00RRGGBB, 1-8 bits as the
// script colour 0x00BBGGRR looked up in the colour table. The outputs get
// the bitmap's width and height. 1, or 0 after its box (the name leads the
// box text). The position mode is not used.
int DrawDib24(const char* name, const BYTE* info, size_t infoSize, const BYTE* pixels, size_t pixelSize, int n,
              int32_t key, int positionMode, int x, int y, int32_t* width, int32_t* height);

// The part of a 8-bit or 24-bit record's surface the picture writers may
// use: 8-bit pixels over the record's row length, or 24-bit pixels.
PictureTarget RecordTarget8(int n);
PictureTarget RecordTarget24(int n);
