// The engine palette shared by every 8-bit surface: the base colours the
// script and pictures set, per-entry fade flags, and the faded palette in
// three forms kept in step (the logical palette, the colour table every
// 8-bit surface receives, and the palette handle). The fade level and
// colours live in script variables 1000-1004; a timed fade steps the level
// on every timer tick.
#pragma once
#include <cstdint>

#include "platform/pixels/palette.h"
#include "platform/pixels/surface.h"

// Fade variables.
constexpr int VarFadeLevel = 1000;
constexpr int VarFadeColourBelow = 1001;
constexpr int VarFadeColourAbove = 1002;
constexpr int VarFadeTarget = 1003;
constexpr int VarFadeStep = 1004;

// Unfaded colours, 0x00RRGGBB (in memory blue, green, red, 0).
extern uint32_t BasePalette[256];
// Nonzero: the entry follows the fade.
extern BYTE PaletteFadeFlags[256];
// Entry `index`'s fade flag; indexes outside 0-255 are ignored.
void SetPaletteFadeFlag(int32_t index, BYTE flag);
// The faded palette: logical palette, colour table and handle (0 when its
// creation failed).
extern LOGPALETTE EnginePalette;
extern RGBQUAD EngineColourTable[256];
extern HPALETTE EnginePaletteHandle;
// 1: apply the palette at the start of the next timer pass.
extern int PalettePending;
// The palette is applied at the start of the next timer pass.
void MarkPalettePending();

// Start-up form: the 20 static system colours (fade flag 0) and 236 free
// black entries (fade flag 1); creates EnginePaletteHandle.
void BuildIdentityPalette();
// Recomputes entries 10-245 from BasePalette and the current level.
void FadePalette();
// Sets base colour i (0x00RRGGBB) and its faded forms; i outside 0-255 is
// ignored.
void SetPaletteEntryFaded(int i, uint32_t rgb);
// Remakes the palette handle and pushes the colour table into every 8-bit
// surface, redrawing the shown ones.
void ApplyPalette();
// ApplyPalette unless the instruction at `next` (with `room` bytes of text
// from there) is a palette instruction 0x100-0x10F, so a run of them
// applies once.
void ApplyPaletteUnlessPaletteOp(const BYTE* next, size_t room);
// One timer tick of the timed fade.
void StepPaletteFade();
// 1 when the level equals the target or the step is 0 or less.
int IsPaletteFadeDone();
// ApplyPalette when PalettePending is set, then clears it.
void ApplyPendingPalette();

// Brackets every copy of a surface to a window.
void SelectEnginePalette(HWND hwnd);
void RestorePalette(HWND hwnd);
// Realises the palette on record n's window and repaints it whole.
void RepaintWithPalette(int n);

// Script colour 0x00BBGGRR to 0x00RRGGBB (red and blue exchanged, bits
// 24-31 dropped).
uint32_t ScriptColourToRgb(int32_t colour);

// Deletes the palette handle (engine shutdown).
void FreeEnginePalette();
