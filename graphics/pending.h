// Start-up, reset and shutdown steps of the graphics whose work arrives with
// the animation, chip and sprite code; until
// then each does nothing.
#pragma once
#include "graphics/window_record.h"
#include "platform/wintypes.h"

// Animation player: AnimeOn off, phase counter 11, highest slot 31, every slot idle at its first operation.
void ResetAnimeSlots();
// Chips and sprite memory.
void ChipFree();
void SpriteFree();
