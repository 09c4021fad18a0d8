// Counting a dialog's ink (see dialog_ink.h).
#include "tests/support/dialog_ink.h"

#include "platform/pixels/surface.h"
#include "platform/toolkit/dialog.h"

namespace sb {

bool DialogInkAt(HWND dlg, POINT screen) {
  // The point came in by value, so converting it in place leaves the caller's copy in screen
  // coordinates.
  ScreenToClient(dlg, &screen);
  DWORD rgb = 0xFFFFFF;
  // The low byte is blue; a pixel that cannot be read counts as no ink.
  return GetScreenPixel(dlg, screen.x, screen.y, &rgb) && (rgb & 0xFF) < 0x80;
}

int DialogInk(HWND dlg, const RECT& screen) {
  int ink = 0;
  for (LONG y = screen.top; y < screen.bottom; y++)
    for (LONG x = screen.left; x < screen.right; x++) ink += DialogInkAt(dlg, POINT{x, y}) ? 1 : 0;
  return ink;
}

int DialogItemInk(HWND dlg, int id, int inset) {
  RECT r;
  if (!DialogItemScreenRect(dlg, id, &r)) return 0;
  // An inset of half the control's size or more leaves an empty rectangle, which counts as 0.
  return DialogInk(dlg, RECT{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset});
}

}  // namespace sb
