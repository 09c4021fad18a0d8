// Rectangle kernels on raw surface bytes: fills, plain and keyed copies
// between 8-bit and 24-bit pixels. Callers have clipped the rectangles;
// every kernel takes the first byte of each rectangle and the stride between
// rows in bytes and works rows from the top down and each row from left to
// right, so a copy within one surface behaves as if pixels were moved one by
// one in that order (a copy to the right inside the same row repeats the
// first pixels). Two paths produce identical bytes: the plain one and the
// vector one chosen by `fast` (the engine passes its MMX flag), at the
// vector width measured fastest for the operation.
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

// The vector paths come in widths, and each operation runs at the width
// measured fastest on this processor at its first use (pixel_choice.cpp):
// the widest is not always the quickest. Every width gives the same bytes
// as the one-by-one path.
enum PixelVector { PixelVectorNone = 0, PixelVectorSse2 = 1, PixelVectorAvx2 = 2, PixelVectorAvx512 = 3 };
// The operations with vector rows.
enum PixelKernel {
  KernelFill24,
  KernelKeyed8,
  KernelKeyed24,
  Kernel8To24,
  KernelTone,
  KernelBlendConst,
  KernelBlendMask,
  KernelBlendRgba,
  PixelKernelCount
};
// The width `kernel` runs at.
int PixelKernelLevel(int kernel);
// Makes every operation run at `level` when the processor offers it (else
// at the widest it offers) and returns that width; PixelVectorMeasured
// returns to the measured choice and gives 0. For tests and benchmarks.
const int PixelVectorMeasured = -1;
int SetPixelVectorLevel(int level);
// How long (ns) each width the processor offers took for `kernel` on the
// measuring fixture, best of its rounds (0 for widths not offered), into
// `ns` [4]; the width it picks. Measures afresh on every call.
int MeasurePixelKernel(int kernel, int64_t ns[4]);

// One width's rows, for rows that allow them; the public kernels decide.
// Each width has its own file.
struct PixelRows {
  void (*fill24)(BYTE* d, int w, const BYTE bgr[3]);
  // Rows whose destination does not start inside their source.
  void (*keyed8)(BYTE* d, const BYTE* s, int w, BYTE key);
  void (*keyed24)(BYTE* d, const BYTE* s, int w, const BYTE keyBgr[3]);
  // `h` rows of 8-bit indexes to 24-bit pixels, no destination row
  // overlapping any source row; `key` as for CopyRect8.
  void (*to24)(BYTE* d, int dstride, const BYTE* s, int sstride, int w, int h, const uint32_t* palette, int key);
};
extern const PixelRows PixelRowsSse2;
extern const PixelRows PixelRowsAvx2;
extern const PixelRows PixelRowsAvx512;
// The rows of one width (SSE2 for anything narrower).
const PixelRows* PixelRowsAt(int level);
