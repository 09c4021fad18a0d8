// Placeholders for command-library steps that start-up, reset and shutdown
// call in their fixed order (see pending.h).
#include "commands/pending.h"

// Zeroes the 256 menu handles.
void ClearMenuTable() {}
// Keeps the main window's menu as entry 0 of the menu table.
void KeepMainMenu(HWND) {}
// Destroys the pop-up menus, then the main menu.
void DestroyMenus() {}
// Clears the icon lib's selection values.
void ResetIconLibSelection() {}
// Shows the cursor when it is hidden.
void RestoreCursorShown() {}
// Any resource gives the same empty menu bar.
uint32_t LoadMenuResource(uint32_t, int resource) { return resource ? 1u : 0u; }
