// Start-up, reset and shutdown steps of the graphics whose work arrives with
// the plug-in code; until then each does nothing.
#pragma once
#include "graphics/window_record.h"
#include "platform/wintypes.h"

// Picture plug-ins.
void UnloadSusiePlugins();
