// FreeType and fontconfig live in a module of their own (libtarvi_fonts.so,
// built from the layer's ft_*.cpp files), loaded when the first face is
// opened or listed: a start that draws no text yet, and every headless run
// that draws none, loads neither library nor the ones they pull in.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/fonts/font.h"
#include "platform/fonts/font_enum.h"

// What the module offers the rest of the layer: the font.h and
// font_enum.h calls of the same meaning.
struct FontModuleEntries {
  int (*open)(const char* faceNameSjis, int pixelSize);
  void (*close)(int font);
  int (*metrics)(int font, FontMetrics* out);
  int (*glyph)(int font, uint32_t code, unsigned flags, FontGlyph* out);
  void (*reset)();
  std::vector<FontFamilyInfo> (*japaneseFamilies)();
};

// The module's one exported entry.
extern "C" const FontModuleEntries* TarviFontModuleEntries();

// The module's entries, loading it on first use; null (said once on
// stderr) when it cannot be loaded.
const FontModuleEntries* FontModule();
// Whether the module is loaded in this process.
bool FontModuleLoaded();
