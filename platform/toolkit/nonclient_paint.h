// The non-client parts the engine draws itself, for a windowed backend to
// show around a client area: a popup's frame, caption and close box, the
// menu bar (the item being tracked shown open) and the scroll bars.
#pragma once
#include "platform/windows/window.h"

// Paints them into `pixels` (0x00RRGGBB, `width` x `height`, pixel (0, 0)
// at the screen point `origin`); the client area's pixels are left as they
// are.
void PaintNonClient(HWND hwnd, DWORD* pixels, int width, int height, POINT origin);
