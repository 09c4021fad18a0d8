// Placeholders for graphics steps that start-up, reset and shutdown call in
// their fixed order (see pending.h).
#include "graphics/pending.h"

// Resets the animation slots.
void ResetAnimeSlots() {}
// Unloads the picture plug-ins.
void UnloadSusiePlugins() {}
// Frees the chip store.
void ChipFree() {}
// Frees the sprite memory.
void SpriteFree() {}
