// Start-up, reset and shutdown steps of the command libraries, which arrive
// later; until then each does nothing.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Menu table: cleared at start, entry 0 the main window's menu, destroyed at the end.
void ClearMenuTable();
void KeepMainMenu(HWND hwnd);
void DestroyMenus();
// The icon lib's selection values.
void ResetIconLibSelection();
// Shows the cursor again when a script hid it (CursorShown back to 1).
void RestoreCursorShown();
// The main window class's menu resource as a menu handle, so the window has
// its menu bar (and the client area the frame routines expect) until the
// menus themselves arrive.
uint32_t LoadMenuResource(uint32_t instance, int resource);
