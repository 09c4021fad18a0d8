// Rectangle kernels on raw surface bytes: fills, plain and keyed copies
// between 8-bit and 24-bit pixels. Callers have clipped the rectangles;
// every kernel takes the first byte of each rectangle and the stride between
// rows in bytes and works rows from the top down and each row from left to
// right, so a copy within one surface behaves as if pixels were moved one by
// one in that order (a copy to the right inside the same row repeats the
// first pixels). Two paths produce identical bytes: the plain one and the
// vector one chosen by `fast` (the engine passes its MMX flag).
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Fills w x h 8-bit pixels with `index`.
void FillRect8(BYTE* d, int dstride, int w, int h, BYTE index, int fast);
// Fills w x h 24-bit pixels with the bytes blue, green, red of `bgr`.
void FillRect24(BYTE* d, int dstride, int w, int h, const BYTE bgr[3], int fast);

// 8-bit to 8-bit; `key` -1 copies every pixel, 0-255 skips source pixels
// holding that index.
void CopyRect8(BYTE* d, int dstride, const BYTE* s, int sstride, int w, int h, int key, int fast);

// 8-bit indexes to 24-bit pixels through `palette` (256 entries 0x00RRGGBB);
// `key` as for CopyRect8.
void CopyRect8To24(BYTE* d, int dstride, const BYTE* s, int sstride, int w, int h,
                   const uint32_t* palette, int key, int fast);

// 24-bit to 24-bit; with `keyBgr` set, source pixels whose three bytes equal
// it are skipped.
void CopyRect24(BYTE* d, int dstride, const BYTE* s, int sstride, int w, int h,
                const BYTE* keyBgr, int fast);

// The vector halves of the kernels above, for rows that allow them; the
// public kernels decide. Declared here so the vector file stays separate.
void FillRow24Fast(BYTE* d, int w, const BYTE bgr[3]);
void CopyRow8KeyedFast(BYTE* d, const BYTE* s, int w, BYTE key);
void CopyRow8To24Fast(BYTE* d, const BYTE* s, int w, const uint32_t* palette, int key);
void CopyRow24KeyedFast(BYTE* d, const BYTE* s, int w, const BYTE keyBgr[3]);
