// Faces for the rest of the layer: the calls of font.h, carried out by the
// fonts module (ft_fonts.cpp), which is loaded when the first face is
// opened; Shift-JIS codes are turned into Unicode values here.
#include "platform/fonts/font.h"

#include <string>

#include "platform/fonts/font_module.h"
#include "platform/host/layer_module.h"
#include "platform/kernel/sjis.h"

namespace {

const char ModuleFile[] = "libtarvi_fonts.so";
// Set once the module is loaded: until then no face exists.
const FontModuleEntries* Loaded = nullptr;

uint32_t DecodeUtf8(const char** text) {
  const unsigned char* s = (const unsigned char*)*text;
  if (!*s) return 0;
  uint32_t c = *s++;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (more) c &= 0x3F >> more;
  for (; more > 0 && (*s & 0xC0) == 0x80; more--) c = c << 6 | (*s++ & 0x3F);
  if (more) c = 0xFFFD;
  *text = (const char*)s;
  return c;
}

// The Unicode value of a Shift-JIS code; 0 when it names no character.
uint32_t SjisCodeToUnicode(uint32_t code) {
  char bytes[3] = {0, 0, 0};
  size_t len;
  if (code < 0x100) {
    if (code < 0x80) return code;
    bytes[0] = (char)code;
    len = 1;
  } else if (code <= 0xFFFF && IsSjisLead((unsigned char)(code >> 8))) {
    bytes[0] = (char)(code >> 8);
    bytes[1] = (char)code;
    len = 2;
  } else {
    return 0;
  }
  std::string utf8;
  if (!SjisToUtf8(bytes, len, &utf8) || utf8.empty()) return 0;
  const char* p = utf8.c_str();
  return DecodeUtf8(&p);
}

}  // namespace

const FontModuleEntries* FontModule() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto entry = (const FontModuleEntries* (*)())LayerModuleEntry(ModuleFile, "TarviFontModuleEntries");
    Loaded = entry ? entry() : nullptr;
  }
  return Loaded;
}

bool FontModuleLoaded() { return LayerModuleLoaded(ModuleFile); }

int FontOpen(const char* faceNameSjis, int pixelSize) {
  if (pixelSize < 1 || pixelSize > 1024) return 0;
  const FontModuleEntries* m = FontModule();
  return m ? m->open(faceNameSjis, pixelSize) : 0;
}

// A handle exists only once the module has made it.
void FontClose(int font) {
  if (Loaded) Loaded->close(font);
}

int FontGetMetrics(int font, FontMetrics* out) { return Loaded ? Loaded->metrics(font, out) : 0; }

int FontGetGlyph(int font, uint32_t code, unsigned flags, FontGlyph* out) {
  if (!Loaded) return 0;
  uint32_t unicode = (flags & FontUnicode) ? code : SjisCodeToUnicode(code);
  if (!unicode && code) return 0;
  return Loaded->glyph(font, unicode, flags, out);
}

uint32_t FontNextCode(const char** text, bool utf8) {
  if (utf8) return DecodeUtf8(text);
  const unsigned char* s = (const unsigned char*)*text;
  int len = SjisCharLen(*text);
  if (len == 0) return 0;
  *text += len;
  return len == 2 ? (uint32_t)s[0] << 8 | s[1] : s[0];
}

unsigned long FontTextMeasures = 0;

int FontTextWidth(int font, const char* text, bool utf8) {
  FontTextMeasures++;
  int width = 0;
  unsigned flags = utf8 ? FontUnicode : 0;
  for (uint32_t c; (c = FontNextCode(&text, utf8)) != 0;) {
    FontGlyph g;
    if (FontGetGlyph(font, c, flags, &g)) width += g.advance;
  }
  return width;
}

void FontReset() {
  if (Loaded) Loaded->reset();
}
