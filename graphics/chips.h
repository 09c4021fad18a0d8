// Chips: unpacked rectangles of pixels taken from window records and kept
// in one store that the script allocates once, drawn back whole or in part
// with an optional transparent colour, and laid out as nine-part frames.
// A chip's depth lives in its key: 0x80000000 (no key) or a value with bit
// 24 set is a 24-bit chip, anything else an 8-bit one. Every draw is cut to
// the chip and to the destination surface; a 24-bit chip is never drawn
// into an 8-bit record.
#pragma once
#include <cstdint>

#include "graphics/packed_store.h"

constexpr int32_t ChipKey24None = (int32_t)0x80000000u;
constexpr int32_t ChipKey24Flag = 0x1000000;

extern PackedStore ChipStore;

// Discards every chip and allocates a zero-filled store of `size` bytes
// (0: none); 1, or 0 after Cancel of the memory box.
int ChipAlloc(int32_t size);
void ChipFree();
// Takes (x, y, w, h) of record `record` into chip n with `key` (-1 none;
// a palette index for 8-bit records, a script colour for 24-bit ones);
// pixels outside the surface are taken as 0. 1, or 0 when there is no room
// (chip n is then empty) or no surface.
int GetChip(int record, int n, int32_t key, int x, int y, int w, int h);
// Draws (sx, sy, w, h) of chip n at (x, y); w or h -1: the rest of the
// chip. Key -1: the chip's own key, -2: opaque, else the key given.
void PutChip(int n, int record, int x, int y, int32_t key, int sx, int sy, int w, int h, int update);
// Draws the whole chip n at (x, y) without a screen update and reports its
// size (0 x 0 for a missing or empty chip).
void PutChipAt(int n, int record, int x, int y, int32_t key, int* width, int* height);
// A frame of columns x rows cells from nine chips: chips[i] and keys[i] for
// the top-left, top, top-right, left, centre, right, bottom-left, bottom
// and bottom-right cells.
void PutChipFrame(int record, int x, int y, int columns, int rows, const int32_t chips[9],
                  const int32_t keys[9], int update);
// Empties chip n (the last one leaves the directory).
void ChipRemove(int n);
