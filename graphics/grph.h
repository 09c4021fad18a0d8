// The engine's two palette picture formats, decoded into 8-bit pixels: the
// 256-colour format (a colour table of 256 entries marked present or not)
// and the 16-colour format (positions and widths in units of 8 pixels, a
// table of 16 four-bit colours, literal pixels from move-to-front lists).
// Both code their pixels in pairs with the same two-dimensional LZ scheme
// (grph_lz.h). The decoders trust nothing in the file: a picture is cut to
// the destination, a stream that ends early stops the picture there, and a
// header too short for its fields draws nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/picture_rows.h"
#include "platform/wintypes.h"

// Palette store modes of the 8-bit loaders.
enum PaletteStoreMode {
  StoreTableOrder = 0,   // entry bytes blue, green, red (0x00RRGGBB)
  StoreNothing = 1,
  StoreScriptColour = 2, // entry bytes red, green, blue (0x00BBGGRR)
};

// What a decode leaves behind for the 8-to-24 loader.
struct GrphResult {
  int x = 0, y = 0;          // where the picture was placed
  int width = 0, height = 0; // in pixels
  int key = 0xFFFF;          // 16-bit effective key, 0xFFFF: none
  int fileKey = 0xFFFF;      // the key stored in the file (16-colour: 0xFF becomes 0xFFFF)
};

constexpr int Grph256HeaderSize = 13 + 1024;

// Key: -1 the file's, -2 none, other: its low 16 bits (256) or 8 bits (16).
// Position mode: -1 at the file's place, 1 the caller's plus the file's,
// any other value the caller's. `target` (256 entries) may be null with
// StoreNothing. Colour i goes to target entry (offset + i) mod 256 and
// every drawn pixel is increased by offset.
void DecodeGrph256(const BYTE* image, size_t size, int storeMode, uint32_t* target, int offset,
                   const PictureTarget& dest, int key, int positionMode, int x, int y, GrphResult* result);
void DecodeGrph16(const BYTE* image, size_t size, int storeMode, uint32_t* target, int offset,
                  const PictureTarget& dest, int key, int positionMode, int x, int y, GrphResult* result);

// Writes bytes 0-2 of a palette entry, keeping byte 3.
inline void StoreEntryBytes(uint32_t* entry, BYTE b0, BYTE b1, BYTE b2) {
  *entry = (*entry & 0xFF000000u) | b0 | ((uint32_t)b1 << 8) | ((uint32_t)b2 << 16);
}
