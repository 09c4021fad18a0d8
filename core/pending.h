// Reset and shutdown steps of the input code (keys, mouse, wheel, hooks) and
// the script events, which arrive later; until then each does nothing.
#pragma once

// Switches the wheel mapping off when it is on.
void WheelShutdown();
// Removes the keyboard and mouse hooks.
void RemoveInputHooks();
// Clears the 256 entries of KeyModeTable.
void ClearKeyModeTable();
