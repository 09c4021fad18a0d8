// Logical palettes, the per-window selection and the system palette with
// the 20 static colours of a 256-colour display.
#include "platform/pixels/palette.h"

#include <algorithm>
#include <map>

namespace {

// Palettes are copied into a table under handles that count up from 1, and a second table maps
// each window to the handle selected for it. RealizePalette follows window to handle to colours
// and writes them into the one system palette that all windows share, so the last call wins. The
// system palette is filled with its static colours on first use.
struct Palette {
  WORD count;
  PALETTEENTRY entries[256];
};

std::map<HPALETTE, Palette> Palettes;
HPALETTE NextPalette = 1;
std::map<HWND, HPALETTE> Selected;

// Entries 0-9 and 246-255 of the system palette.
const PALETTEENTRY StaticLow[10] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},   {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0}, {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0},
};
const PALETTEENTRY StaticHigh[10] = {
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},
    {0, 255, 0, 0},     {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},
    {0, 255, 255, 0},   {255, 255, 255, 0},
};

PALETTEENTRY SystemEntries[256];
bool SystemReady = false;

void ResetSystemPalette() {
  for (PALETTEENTRY& e : SystemEntries) e = {0, 0, 0, 0};
  std::copy_n(StaticLow, 10, SystemEntries);
  std::copy_n(StaticHigh, 10, SystemEntries + 246);
  SystemReady = true;
}

}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 256) return 0;
  Palette p;
  p.count = lp->palNumEntries;
  std::copy_n(lp->palPalEntry, 256, p.entries);
  HPALETTE h = NextPalette++;
  Palettes[h] = p;
  return h;
}

BOOL DeletePalette(HPALETTE pal) {
  // Selections hold bare handles, so they go with the palette; RealizePalette looks the handle up
  // with operator[], which would otherwise insert an empty entry for it.
  for (auto it = Selected.begin(); it != Selected.end();)
    it = it->second == pal ? Selected.erase(it) : std::next(it);
  return Palettes.erase(pal) ? 1 : 0;
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out) {
  auto it = Palettes.find(pal);
  if (it == Palettes.end() || start >= it->second.count) return 0;
  // Cut to the used entries: with 16 in use, asking for 20 from 10 copies 6.
  count = std::min<UINT>(count, it->second.count - start);
  std::copy_n(it->second.entries + start, count, out);
  return count;
}

UINT GetSystemPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) {
  if (!SystemReady) ResetSystemPalette();
  if (start >= 256) return 0;
  count = std::min<UINT>(count, 256 - start);
  std::copy_n(SystemEntries + start, count, out);
  return count;
}

HPALETTE SelectPalette(HWND hwnd, HPALETTE pal, BOOL forceBackground) {
  HPALETTE old = 0;
  auto it = Selected.find(hwnd);
  if (it != Selected.end()) old = it->second;
  // An unknown handle leaves the window's selection as it was; the 0 returned is also the answer
  // when nothing was selected before.
  if (pal && !Palettes.count(pal)) return 0;
  if (pal)
    Selected[hwnd] = pal;
  else
    Selected.erase(hwnd);
  return old;
}

// The free entries 10-245 of the system palette take the selected
// palette's colours at the same places; the static colours stay.
UINT RealizePalette(HWND hwnd) {
  if (!SystemReady) ResetSystemPalette();
  auto it = Selected.find(hwnd);
  if (it == Selected.end()) return 0;
  const Palette& p = Palettes[it->second];
  UINT placed = 0;
  // A palette of 256 places 236 entries, one of 16 places 6 (10 to 15); system entries past its
  // count keep their earlier colours.
  for (UINT i = 10; i < 246 && i < p.count; i++, placed++) {
    SystemEntries[i] = p.entries[i];
    SystemEntries[i].peFlags = 0;
  }
  return placed;
}
