// Start-up, reset and shutdown steps of the graphics whose work arrives with
// the surfaces, palette, display-mode and animation code; until then each
// does nothing (the creators report success).
#pragma once
#include "graphics/window_record.h"
#include "platform/wintypes.h"

// Processor probe for the vector copy paths.
void DetectMmx();
// The engine palette: identity colours and its handle.
void BuildIdentityPalette();
// (Re)creates a record's surface; 1 or 0 after its box.
int CreateDIB(HWND parent, WindowRecord* rec, const void* colourTable, int bitsPerPixel);
// The engine's current colour table (256 entries) for CreateDIB.
const void* EngineColourTable();
// Tone and blend tables.
void InitBlendTables();
// Wipe patterns of the timed fills and copies.
void InitTransitionPatterns();
// The fill routines' state.
void ClsReset();
// Animation player: AnimeOn off, phase counter 11, highest slot 31, every slot idle at its first operation.
void ResetAnimeSlots();
// Puts the display mode back at the end.
void RestoreDisplayAtExit(HWND hwnd);
// Deletes every record's DIB section, then the engine palette's handle.
void FreeWindowSurfaces();
// Picture plug-ins, chips and sprite memory.
void UnloadSusiePlugins();
void ChipFree();
void SpriteFree();
// The palette debug window: reopened at start, its position kept at the end.
void PaletteWindowAtStart(HWND parent);
void SavePaletteWindowPos();
