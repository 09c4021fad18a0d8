// The palette debug window (record 259): a 160 x 160 popup of 16 x 16
// swatches showing the faded palette, toggled by Shift+P, reopened at start
// where it was left (FILELOC.TXT).
#pragma once
#include "platform/wintypes.h"

// Opens the window, or closes it when it is open (keeping its position).
// 0, or -1 after a fatal box.
int PaletteWindow(HWND parent);
// Opens it when it was open at the last end.
void PaletteWindowAtStart(HWND parent);
// Keeps its position for the next start while it is open.
void SavePaletteWindowPos();
