// Start-up, reset and shutdown steps of the graphics whose work arrives with
// the display-mode, animation, plug-in, chip and sprite code; until
// then each does nothing.
#pragma once
#include "graphics/window_record.h"
#include "platform/wintypes.h"

// Animation player: AnimeOn off, phase counter 11, highest slot 31, every slot idle at its first operation.
void ResetAnimeSlots();
// Picture plug-ins, chips and sprite memory.
void UnloadSusiePlugins();
void ChipFree();
void SpriteFree();
