// Fills and copies on window records' surfaces, the plain screen updates,
// saving and restoring 24-bit rectangles, and the processor probe behind
// the vector paths. Every rectangle is clipped to the surfaces it touches;
// a record without a surface is left alone. A fill or copy with an effect
// (1-17) on a shown record with a screen update is handed to the timed
// steps instead of being drawn at once; other effect numbers draw at once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

// 1: the vector paths are used. Set by DetectMmx; scripts may change it.
extern int32_t MmxAvailable;
void DetectMmx();
void SetMmxAvailable(int32_t on);

// Fills (x, y, w, h) of record n with a palette index, or with the script
// colour 0x00BBGGRR when isRgb is 1 (24-bit records; an 8-bit record warns
// and takes the low byte). Returns 1 when it started a timed fill.
int ClsWindow(int effect, int32_t colour, int isRgb, int n, int x, int y, int w, int h, int update);

// Copies (sx, sy, w, h) of record src to (dx, dy) of record dst. Key -1:
// none; an 8-bit source skips pixels equal to the key's low byte; a 24-bit
// source skips the base palette colour of key 0-63, or the script colour
// key when keyIsRgb is 1 and bits 24-31 of key are clear (other keys: none).
// 24-bit into 8-bit is refused with a warning. Returns 1 when it started a
// timed copy.
int CopyWindowRect(int effect, int32_t key, int keyIsRgb, int src, int sx, int sy, int w, int h, int dst,
                   int dx, int dy, int update);

// Shows (x, y, w, h) of record n's surface at the same place of its window
// (the main window for an off-screen record).
void UpdateWindowRect(int n, int x, int y, int w, int h);
// Shows (sx, sy, w, h) of record src's surface at (dx, dy) of record dst's
// window.
void BlitWindowToWindow(int src, int sx, int sy, int w, int h, int dst, int dx, int dy);

// (x, y, w, h) of a 24-bit record into `buffer` as h rows of 3w bytes, and
// back. Parts outside the surface, or rows beyond `bufferBytes`, are left
// out; 8-bit records are refused. 1 when something was transferred.
int SaveRect24(int n, int x, int y, int w, int h, BYTE* buffer, size_t bufferBytes);
int RestoreRect24(const BYTE* buffer, size_t bufferBytes, int n, int x, int y, int w, int h, int update);

// A w x h copy from (sx, sy) of an sw x sh surface to (dx, dy) of a dw x dh
// surface, cut to both; false when nothing is left.
bool ClipCopyRect(int* sx, int* sy, int* dx, int* dy, int* w, int* h, int sw, int sh, int dw, int dh);
