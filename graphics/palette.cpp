// The engine palette: building, fading, applying to the surfaces and the
// timed fade step.
#include "graphics/palette.h"

#include "core/base/script_vars.h"
#include "graphics/fade.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "graphics/zoom.h"
#include "platform/windows/window.h"

uint32_t BasePalette[256];
BYTE PaletteFadeFlags[256];
LOGPALETTE EnginePalette;
RGBQUAD EngineColourTable[256];
HPALETTE EnginePaletteHandle = 0;
int PalettePending = 0;

// Changes no colour by itself; the flag takes effect when the entry is next recomputed by
// FadePalette or SetPaletteEntryFaded.
void SetPaletteFadeFlag(int32_t index, BYTE flag) {
  if (index >= 0 && index <= 255) PaletteFadeFlags[index] = flag;
}

void MarkPalettePending() { PalettePending = 1; }
// A single slot, overwritten by each SelectEnginePalette, so select and restore pairs must not be
// nested.
static HPALETTE PreviousPalette = 0;

// Entries 0-9 and 246-255 are the system's; FadePalette leaves them alone.
static const int FirstFree = 10, LastFree = 245;

static FadeParams CurrentFade() {
  return MakeFadeParams(GetVar(VarFadeLevel), GetVar(VarFadeColourBelow), GetVar(VarFadeColourAbove));
}

// Writes the logical palette and the colour table together to keep them in step. peFlags is left
// alone, so free entries keep the PC_RESERVED given by BuildIdentityPalette.
static void StoreFaded(int i, const BYTE bgr[3]) {
  EnginePalette.palPalEntry[i].peRed = bgr[2];
  EnginePalette.palPalEntry[i].peGreen = bgr[1];
  EnginePalette.palPalEntry[i].peBlue = bgr[0];
  EngineColourTable[i] = {bgr[0], bgr[1], bgr[2], 0};
}

static void StorePlain(int i, uint32_t rgb) {
  BYTE bgr[3] = {(BYTE)rgb, (BYTE)(rgb >> 8), (BYTE)(rgb >> 16)};
  StoreFaded(i, bgr);
}

// 0x00112233 becomes 0x00332211. The unsigned copy keeps a negative colour from spreading its sign
// bit in the shift.
uint32_t ScriptColourToRgb(int32_t colour) {
  uint32_t c = (uint32_t)colour;
  return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void BuildIdentityPalette() {
  EnginePalette.palVersion = 0x300;
  EnginePalette.palNumEntries = 256;
  PALETTEENTRY system[256];
  GetSystemPaletteEntries(0, 256, system);
  for (int i = 0; i < 256; i++) {
    bool fixed = i < FirstFree || i > LastFree;
    // System colours stay at their own indexes, and flag 0 keeps the fade off them even when
    // SetPaletteEntryFaded sets one.
    if (fixed) {
      PALETTEENTRY e = system[i];
      e.peFlags = 0;
      EnginePalette.palPalEntry[i] = e;
      BasePalette[i] = (uint32_t)e.peRed << 16 | (uint32_t)e.peGreen << 8 | e.peBlue;
      EngineColourTable[i] = {e.peBlue, e.peGreen, e.peRed, 0};
      PaletteFadeFlags[i] = 0;
    } else {
      EnginePalette.palPalEntry[i] = {0, 0, 0, PC_RESERVED};
      BasePalette[i] = 0;
      EngineColourTable[i] = {0, 0, 0, 0};
      PaletteFadeFlags[i] = 1;
    }
  }
  if (EnginePaletteHandle) DeletePalette(EnginePaletteHandle);
  EnginePaletteHandle = CreatePalette(&EnginePalette);
}

// Starts from BasePalette each time, not from the last faded result, so rounding does not build up
// over a long fade. Windows see the new colours only after ApplyPalette.
void FadePalette() {
  FadeParams fade = CurrentFade();
  for (int i = FirstFree; i <= LastFree; i++) {
    if (PaletteFadeFlags[i]) {
      BYTE bgr[3];
      FadeColour(BasePalette[i], fade, bgr);
      StoreFaded(i, bgr);
    } else {
      StorePlain(i, BasePalette[i]);
    }
  }
}

// Unlike FadePalette this also accepts the system entries. Neither the handle nor any surface is
// touched, so several entries can be set before one ApplyPalette.
void SetPaletteEntryFaded(int i, uint32_t rgb) {
  if (i < 0 || i > 255) return;
  BasePalette[i] = rgb;
  if (PaletteFadeFlags[i]) {
    BYTE bgr[3];
    FadeColour(rgb, CurrentFade(), bgr);
    StoreFaded(i, bgr);
  } else {
    StorePlain(i, rgb);
  }
}

void ApplyPalette() {
  // CreatePalette copies the entries, so later edits to EnginePalette do not reach an existing
  // handle and a new one has to be made. If that fails, the surfaces keep their old colour tables.
  if (EnginePaletteHandle) DeletePalette(EnginePaletteHandle);
  EnginePaletteHandle = CreatePalette(&EnginePalette);
  if (!EnginePaletteHandle) return;
  for (int n = 0; n < WindowRecordCount; n++) {
    const WindowSurface* s = RecordSurface(n);
    if (!s || s->bitsPerPixel != 8) continue;
    HWND hwnd = RecordWindow(n);
    HPALETTE old = SelectPalette(hwnd, EnginePaletteHandle, 0);
    RealizePalette(hwnd);
    SetDIBColorTable(s->bitmap, 0, 256, EngineColourTable);
    const WindowRecord& rec = WindowTable[n];
    // Comes after the colour table is set, so the copy shows the new colours, and before the old
    // palette is put back.
    if (rec.kind == 1) ScaledBitBlt(hwnd, 0, 0, rec.width, rec.height, s->bitmap, 0, 0, SRCCOPY);
    // Takes the engine palette out of the window again, as a palette should not be deleted while
    // selected and the next call deletes this one.
    if (old) SelectPalette(hwnd, old, 0);
  }
}

// Bytes 05 01 read as 0x105 and skip the apply, leaving it to the end of the run. A null `next` or
// fewer than two bytes applies at once.
void ApplyPaletteUnlessPaletteOp(const BYTE* next, size_t room) {
  if (next && room >= 2) {
    unsigned opcode = next[0] | next[1] << 8;
    if (opcode >= 0x100 && opcode <= 0x10F) return;
  }
  ApplyPalette();
}

int IsPaletteFadeDone() {
  return FadeDone(GetVar(VarFadeLevel), GetVar(VarFadeTarget), GetVar(VarFadeStep));
}

// The level is written back to its script variable first because FadePalette reads it from there.
// A finished fade returns early and avoids remaking the palette on each tick.
void StepPaletteFade() {
  if (IsPaletteFadeDone()) return;
  SetVar(VarFadeLevel, NextFadeLevel(GetVar(VarFadeLevel), GetVar(VarFadeTarget), GetVar(VarFadeStep)));
  FadePalette();
  ApplyPalette();
}

// However often the palette was marked since the last pass, it is applied once.
void ApplyPendingPalette() {
  if (PalettePending != 1) return;
  ApplyPalette();
  PalettePending = 0;
}

void SelectEnginePalette(HWND hwnd) {
  if (!EnginePaletteHandle) return;
  PreviousPalette = SelectPalette(hwnd, EnginePaletteHandle, 0);
  RealizePalette(hwnd);
}

void RestorePalette(HWND hwnd) {
  if (PreviousPalette) SelectPalette(hwnd, PreviousPalette, 0);
}

// Keeps the old palette in a local, leaving PreviousPalette to the select and restore pair.
// InvalidateRect only queues the repaint; the drawing happens when the window handles its paint
// message.
void RepaintWithPalette(int n) {
  HWND hwnd = RecordWindow(n);
  if (!hwnd || !EnginePaletteHandle) return;
  HPALETTE old = SelectPalette(hwnd, EnginePaletteHandle, 0);
  RealizePalette(hwnd);
  InvalidateRect(hwnd, nullptr, 0);
  if (old) SelectPalette(hwnd, old, 0);
}

// Zeroing the handle makes a second call harmless and turns SelectEnginePalette and
// RepaintWithPalette into no-ops.
void FreeEnginePalette() {
  if (EnginePaletteHandle) DeletePalette(EnginePaletteHandle);
  EnginePaletteHandle = 0;
}
