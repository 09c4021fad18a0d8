// Start-up, reset and shutdown steps of the graphics whose work arrives with
// the gauge code; until then each does nothing.
#pragma once
#include "graphics/window_record.h"
#include "platform/wintypes.h"

// Per-tick gauge overlay (the timer tick calls it).
void GaugeTick();
