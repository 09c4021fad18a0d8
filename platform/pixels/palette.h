// Logical palettes and the system palette of a 256-colour display. The host
// shows true colour, so a palette changes nothing on the screen by itself:
// 8-bit surfaces are shown through their own colour tables. Palettes are
// still made, selected and realised so the engine's bookkeeping holds, and
// the system palette answers the 20 static colours (entries 0-9 and
// 246-255) that such a display reserves.
#pragma once
#include "platform/wintypes.h"

using HPALETTE = uint32_t;

struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};

constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

// Always 256 entries here; `palNumEntries` says how many are used.
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[256];
};

HPALETTE CreatePalette(const LOGPALETTE* lp);
BOOL DeletePalette(HPALETTE pal);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out);

// The system palette: the static colours, then whatever was realised last.
UINT GetSystemPaletteEntries(UINT start, UINT count, PALETTEENTRY* out);

// Selects `pal` for drawing into `hwnd`; returns the palette it replaces
// (0: none). RealizePalette maps the selected palette into the system
// palette and returns the number of entries it placed.
HPALETTE SelectPalette(HWND hwnd, HPALETTE pal, BOOL forceBackground);
UINT RealizePalette(HWND hwnd);
