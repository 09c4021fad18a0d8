// The gradation operations between 24-bit window records: toned copies with
// tint and transparent keys, cross-fades by a constant, a mask or the
// pixels' own values, per-channel minimum, copy and exchange, compare-copy,
// the stretched copy and the blend of a 32-bit buffer. The gradation copy
// lib offers them to scripts; transitions, the animation player and the
// text renderer call them directly.
//
// Common rules: a level or key is a script colour 0x00BBGGRR (red byte to
// channel 2, blue to channel 0), a key of -1 means none; channels are 0
// blue, 1 green, 2 red (others are refused). Rectangles are cut to every
// surface they touch, keeping their pixels lined up. Where a record is
// 8-bit the warning "8 bit window へ gradationt copy を実行しようとしました。"
// is shown once and nothing is drawn; a record without a surface ends the
// operation at once. With `update` 1 a shown destination gets its
// (cut) rectangle redrawn on the screen. Every operation returns 0.
//
//   GradationCopy(0x808080, src, 0, 0, 800, 600, dst, 0, 0, 1);  // plain copy
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

int GradationCopy(int32_t level, int s, int sx, int sy, int w, int h, int d, int dx, int dy, int update);
int GradationCopyKey(int32_t level, int32_t key, int s, int sx, int sy, int w, int h, int d, int dx, int dy,
                     int update);
int GradationCopyKey2(int32_t level, int32_t tintKey, int32_t clearKey, int s, int sx, int sy, int w, int h,
                      int d, int dx, int dy, int update);
int GradationCopyKey3(int32_t level, int32_t tintKey, int32_t clearKey, int a, int ax, int ay, int b, int bx,
                      int by, int w, int h, int d, int dx, int dy, int update);
int CmpCopy(int s, int sx, int sy, int c, int cx, int cy, int w, int h, int d, int dx, int dy, int update);
int BlendCopyConst(int32_t level, int a, int ax, int ay, int b, int bx, int by, int w, int h, int d, int dx,
                   int dy, int update);
int BlendCopyMask(int a, int ax, int ay, int b, int bx, int by, int m, int mx, int my, int w, int h, int d,
                  int dx, int dy, int update);
int BlendCopyMask1(int channel, int a, int ax, int ay, int b, int bx, int by, int m, int mx, int my, int w,
                   int h, int d, int dx, int dy, int update);
int MinChannelCopy(int ca, int a, int ax, int ay, int cb, int b, int bx, int by, int w, int h, int cd, int d,
                   int dx, int dy, int update);
int MinChannelInPlace(int ca, int a, int ax, int ay, int w, int h, int cd, int d, int dx, int dy, int update);
int BlendCopySelf(int a, int ax, int ay, int b, int bx, int by, int w, int h, int d, int dx, int dy,
                  int update);
int BlendCopySelfDest(int a, int ax, int ay, int w, int h, int d, int dx, int dy, int update);
// Nearest-pixel scaling of (sx, sy, sw, sh) onto (dx, dy, dw, dh) at any
// depths (8-bit sources through the base palette, 24-bit into 8-bit to the
// nearest base palette colour); no warning.
int StretchCopyWindow(int s, int sx, int sy, int sw, int sh, int d, int dx, int dy, int dw, int dh,
                      int update);
// `buffer` holds bufferWidth x bufferHeight pixels of 4 bytes blue, green,
// red, t: t 0 puts the buffer colour, 255 keeps the destination. A null
// buffer draws nothing.
int BlendCopyRgba(const BYTE* buffer, int bufferWidth, int bufferHeight, int bx, int by, int w, int h, int d,
                  int dx, int dy, int update);
int CopyChannel(int ca, int a, int ax, int ay, int w, int h, int cd, int d, int dx, int dy, int update);
// Only the destination's rectangle is redrawn.
int SwapChannel(int ca, int a, int ax, int ay, int w, int h, int cd, int d, int dx, int dy, int update);
// Each shown record gets its own rectangle redrawn, a first.
int SwapRect24(int a, int ax, int ay, int w, int h, int d, int dx, int dy, int update);

// Row kernels shared with the transitions and the text renderer. Each takes
// w 24-bit pixels (rgba: 4-byte buffer pixels) and gives the same bytes as
// the tables; `fast` picks the vector path.
void ToneRow(BYTE* d, const BYTE* s, int w, const BYTE level[3], int fast);
void BlendConstRow(BYTE* d, const BYTE* a, const BYTE* b, int w, const BYTE level[3], int fast);
// mask: 24-bit mask pixels; channel -1 takes each channel's own mask byte,
// 0-2 one mask channel for all three.
void BlendMaskRow(BYTE* d, const BYTE* a, const BYTE* b, const BYTE* mask, int channel, int w, int fast);
// Level of each channel is a's own value.
void BlendSelfRow(BYTE* d, const BYTE* a, const BYTE* b, int w, int fast);
void BlendRgbaRow(BYTE* d, const BYTE* rgba, int w, int fast);
