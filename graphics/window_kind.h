// Switching a window record between shown in its own window and off-screen:
// the record is rebuilt through the scratch record 260, keeping its size,
// depth, pixels, text state, drag band, z-order key and styles.
#pragma once
#include "platform/wintypes.h"

// Rebuilds record `target` from record `source` as `kind` at client
// position (x, y), then destroys `source`. 1, or 0 after a fatal box.
int CopyWindowRecord(int target, int source, HWND parent, int x, int y, int kind);
// Record n to shown (toShown not 0) or off-screen. A free record, or one
// already of that kind, succeeds without change. 1, or 0 after a fatal box.
int change_window(int n, HWND parent, int toShown);
