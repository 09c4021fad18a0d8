// Start-up, reset and shutdown steps of the command libraries, which arrive
// later; until then each does nothing.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

#include "commands/menu_table.h"
// The icon lib's selection values.
void ResetIconLibSelection();
// Shows the cursor again when a script hid it (CursorShown back to 1);
// commands/system_mouse_lib.cpp.
void RestoreCursorShown();
