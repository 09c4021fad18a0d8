// The main window's zoom: the per-axis modes derived from the percentages
// in DisplayScaleX and DisplayScaleY, SetDisplayScale, and ScaledBitBlt,
// which draws a surface rectangle at the zoomed size so that neighbouring
// blits meet without seams. Everything else copies surfaces 1:1.
#pragma once
#include "platform/pixels/surface.h"
#include "platform/wintypes.h"

// 0 = 100%, 1 = a whole multiple of 100%, 2 = any other percentage.
extern int ZoomModeX, ZoomModeY;
// Percent / 100 in mode 1 (kept from before in mode 2).
extern int ZoomFactorX, ZoomFactorY;
// Mode 2: the least k >= 2 with k x percent a multiple of 100; else 1.
extern int ZoomBlockX, ZoomBlockY;

// Percentages above this are refused, so zoomed sizes stay in range.
constexpr int MaxDisplayScale = 10000;

struct ZoomAxis {
  int mode, factor, block;
};
// The mode, factor and block of one axis at `percent`; `factor` keeps
// `previousFactor` in mode 2.
ZoomAxis ComputeZoomAxis(int percent, int previousFactor);

// Checks both percentages (100 to MaxDisplayScale) before storing either,
// derives the modes and resizes every shown window (ResizeWin0). 1 when
// both were accepted and the windows were resized.
int SetDisplayScale(int px, int py);

// Where ScaledBitBlt reads and draws under the current zoom.
struct ScaledBlit {
  int stretch;         // 0: plain copy of (sx, sy, w, h) to (x, y)
  int x, y, w, h;      // destination
  int sx, sy, sw, sh;  // source
};
ScaledBlit ScaledBlitRects(int x, int y, int w, int h, int sx, int sy);

// BitBlt's arguments with the zoom applied.
BOOL ScaledBitBlt(HWND dst, int x, int y, int w, int h, HBITMAP src, int sx, int sy, DWORD rop);
