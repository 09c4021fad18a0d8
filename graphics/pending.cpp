// Placeholders for graphics steps that start-up, reset and shutdown call in
// their fixed order (see pending.h).
#include "graphics/pending.h"

// Tests the processor for the vector copy paths.
void DetectMmx() {}
// Builds the identity engine palette and its handle.
void BuildIdentityPalette() {}
// Creates the record's surface.
int CreateDIB(HWND, WindowRecord*, const void*, int) { return 1; }
// The faded colour table of the engine palette.
const void* EngineColourTable() { return nullptr; }
// Fills the tone and blend tables.
void InitBlendTables() {}
// Builds the wipe patterns.
void InitTransitionPatterns() {}
// Resets the timed fill state.
void ClsReset() {}
// Resets the animation slots.
void ResetAnimeSlots() {}
// Restores the display mode the program found.
void RestoreDisplayAtExit(HWND) {}
// Deletes the surfaces and the palette handle.
void FreeWindowSurfaces() {}
// Unloads the picture plug-ins.
void UnloadSusiePlugins() {}
// Frees the chip store.
void ChipFree() {}
// Frees the sprite memory.
void SpriteFree() {}
// Reopens the palette window when it was open at the last end.
void PaletteWindowAtStart(HWND) {}
// Keeps the palette window's position for the next start.
void SavePaletteWindowPos() {}
