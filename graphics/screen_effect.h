// The whole-screen transitions: the picture of window record B is brought
// into the shown record A step by step. ScreenEffect runs the stepwise
// effects 1-17 on surfaces of any depth and hands numbers above 100 to the
// 24-bit blends (screen_effect24.h); ScrollEffect scrolls a tall picture
// through A's window. An effect runs to its end inside the call: steps are
// paced by busy-waiting on the millisecond clock, no message is dispatched
// meanwhile, and a pending key or button cuts the skippable ones short. A
// ends up holding the new picture and the screen showing it; B is never
// changed.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Effect `effect` from B to A, shown in A's window (`main` when A has none).
// Numbers the build does not carry, and 0, copy B at once.
void ScreenEffect(HWND main, int a, int b, int32_t effect);

// Scrolls B through A's window (`window` when A has none): frames of A's
// size from B's rows, `step` rows apart (negative: upwards from the bottom),
// paced by `delayMs`, up to row `end`; then A receives the last frame.
// -1 when a key or button ended it, else 0.
int ScrollEffect(HWND window, int a, int b, DWORD delayMs, int32_t step, int32_t end);

// Raw surface operations of the effects, clipped to both surfaces.
// Fills A's whole surface with the script colour 0x00BBGGRR as 24-bit pixels.
void FillSurface24(int a, int32_t colour);
// Row r of A receives the first p + 3 RandomTable[r & 127] bytes of B's row r.
void RaggedCopy(int a, int b, uint32_t p);
// Every row of A receives the bitwise complement of B's row.
void NegativeCopy(int a, int b);
