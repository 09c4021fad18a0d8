// Sprites: rectangles taken from window records and kept packed in one
// block (the sprite memory) that the script allocates once. A sprite with a
// key is packed into runs, so drawing skips its transparent pixels without
// testing them; an opaque one keeps its rows as they are. The directory does
// not record depth: a sprite taken by GetSprite is drawn by PutSprite, one
// taken by GetSprite24 by PutSprite24. Every draw is cut to the sprite's
// rectangle and to the destination surface, whatever the packed data says.
//
// Packed rows of a keyed sprite, per row: runs, then 2 (or 0 after the last
// row). Run 1 n (n little-endian, unaligned) is followed by n drawn units;
// run 3 n skips n units; a skip that reaches the row's end is not written.
// A unit is a pixel of an 8-bit sprite and a byte of a 24-bit one.
#pragma once
#include <cstdint>

#include "graphics/packed_store.h"

extern PackedStore SpriteMemory;

// Discards every sprite and allocates a zero-filled block of `size` bytes
// (0: none); 1, or 0 after Cancel of the memory box.
int SpriteAlloc(int32_t size);
void SpriteFree();
// Packs (x, y, w, h) of an 8-bit record (GetSprite) or a 24-bit record
// (GetSprite24) into sprite n; key -1 opaque, else its low 8 bits are the
// transparent value. Pixels outside the surface are taken as transparent
// (opaque sprites: 0). 1, or 0 with the depth or memory box (sprite n is
// then empty).
int GetSprite(int record, int n, int32_t key, int x, int y, int w, int h);
int GetSprite24(int record, int n, int32_t key, int x, int y, int w, int h);
// Draws sprite n at (x, y): an 8-bit sprite into an 8-bit record, or into a
// 24-bit one through BasePalette; a 24-bit sprite into a 24-bit record only
// (PutSprite24 refuses an 8-bit record with its box and returns 0).
int PutSprite(int n, int record, int x, int y, int update);
int PutSprite24(int n, int record, int x, int y, int update);
// Empties sprite n (the last one leaves the directory).
void SpriteRemove(int n);

// The packed form of `rows` rows of `units` units each (rows `stride`
// bytes apart); with `target` null only measures. Returns the byte count.
int64_t PackSpriteRows(int units, int rows, int32_t key, BYTE* target, const BYTE* source, int stride);
inline int64_t PackSpriteRows8(int w, int h, int32_t key, BYTE* target, const BYTE* source, int stride) {
  return PackSpriteRows(w, h, key, target, source, stride);
}
inline int64_t PackSpriteRows24(int w, int h, int32_t key, BYTE* target, const BYTE* source, int stride) {
  return PackSpriteRows(3 * w, h, key, target, source, stride);
}

// The two sprite memory files: a 16-byte header (count, used bytes, block
// size, block base; little-endian) and the used bytes of the block, whose
// data fields are offsets plus that base. SaveSprites writes base 0;
// LoadSprites relocates by the saved base. 1 when both files were written
// or read.
int SaveSprites(const char* headerName, const char* dataName, int boxes);
// Checks every entry against the data before anything changes: a damaged
// pair of files, or one that does not fit the current block, shows its box
// and leaves the sprite memory as it was (result 0).
int LoadSprites(const char* headerName, const char* dataName);
