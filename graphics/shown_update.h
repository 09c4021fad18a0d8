// The screen update after a chip, sprite or line draw: the drawn rectangle,
// cut to the record's surface, copied to the window of a shown record.
#pragma once
#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"

inline void UpdateShownRect(int n, int x, int y, int w, int h) {
  const WindowSurface* s = RecordSurface(n);
  if (!s || WindowTable[n].kind != 1) return;
  int sx = x, sy = y;
  if (!ClipCopyRect(&sx, &sy, &x, &y, &w, &h, s->width, s->height, s->width, s->height)) return;
  UpdateWindowRect(n, x, y, w, h);
}
