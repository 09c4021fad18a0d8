// Reset and shutdown steps of the input code (mouse, wheel, hooks), which
// arrives later; until then each does nothing.
#pragma once

// Switches the wheel mapping off when it is on.
void WheelShutdown();
// Removes the keyboard and mouse hooks.
void RemoveInputHooks();
