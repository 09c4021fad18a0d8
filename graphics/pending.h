// Start-up, reset and shutdown steps of the graphics whose work arrives with
// the display-mode, blend, animation, plug-in, chip and sprite code; until
// then each does nothing.
#pragma once
#include "graphics/window_record.h"
#include "platform/wintypes.h"

// Tone and blend tables.
void InitBlendTables();
// Picture plug-ins.
void UnloadSusiePlugins();
