// Reading what a dialog drew, for the toolkit's tests: the dark pixels
// ("ink") inside a rectangle of the screen, as the dialog's window shows
// them.
#pragma once
#include "platform/windows/window.h"

namespace sb {

// Whether the pixel of `dlg` at a screen point is ink.
bool DialogInkAt(HWND dlg, POINT screen);
// The pixels of `dlg` inside the screen rectangle whose blue is below 0x80
// (text and marks on a light face or a white field).
int DialogInk(HWND dlg, const RECT& screen);
// The same inside control `id`, shrunk by `inset` pixels on each side (its
// frame left out); 0 when there is no such control.
int DialogItemInk(HWND dlg, int id, int inset);

}  // namespace sb
