// Timed fills and copies: a fill or copy started with an effect on a shown
// window is drawn over the following timer passes, a share of the pixels
// per step, while the script waits in WaitClsEffect or WaitCopyEffect.
// Effect 1 dissolves in eight groups; effects 2-17 follow the 8 x 8 masks
// of the wipe-pattern slots. Variable 1024 sets how many passes are skipped
// between steps.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

constexpr int VarEffectPacing = 1024;

// One slot per effect 2-17: 8 phases of 8 mask rows, bit 7 the leftmost.
extern BYTE WipePatterns[16][64];
// Replaces slot `slot` (0-15) by a captured pattern.
void StoreWipePattern(int slot, const BYTE pattern[64]);

// The default pattern in all 16 slots; no copy running.
void InitTransitionPatterns();
// No fill running.
void ClsReset();

// Records a fill of the clipped rectangle; the step draws the index (8-bit)
// or the colour `bgr` (24-bit).
void StartClsTransition(int n, int x, int y, int w, int h, int effect, int32_t colour, const BYTE bgr[3]);
// Records a copy of the clipped rectangles; `key8` -1 or the 8-bit key,
// `keyBgr` null or the 24-bit key.
void StartCopyTransition(int effect, int src, int sx, int sy, int w, int h, int dst, int dx, int dy,
                         int key8, const BYTE* keyBgr);

// The run loop's steps for WaitClsEffect and WaitCopyEffect; each pops its
// wait state after its last step, or at once when the transition's records
// lost their surfaces or changed size or depth.
void ClsStep();
void TransitionStep();

// The mask (bit 7 = column 0 of each group of 8 columns) of the pixels that
// row `row` of an h-row rectangle draws at `phase`.
BYTE EffectRowMask(int effect, int phase, int row, int height);
