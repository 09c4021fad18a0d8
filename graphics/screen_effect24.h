// The blend transitions of 24-bit surfaces, effects 101-111: B holds up to
// four pictures stacked at A's frame height (layer n is B's rows nH to
// nH + H - 1), which the effects take as the base picture, an overlay, the
// overlay's mask and a threshold map, and blend into A through the tone and
// blend tables.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Effect `effect` (above 100; unknown numbers copy layer 0) from B's layers
// to A, shown in A's window (`main` when A has none).
void ScreenEffect24(HWND main, int a, int b, int32_t effect);
