// Placeholders for input steps of the reset and the shutdown (see pending.h).
#include "core/pending.h"

// Clears the wheel's enabled flag when its mode is on.
void WheelShutdown() {}
// Unhooks the input hooks.
void RemoveInputHooks() {}
