// The text font on the platform's faces: the fit search, the extents and
// the one-bit rendering into the text surface. Glyphs are looked up once
// per code and kept for the font's life, so drawing a character again never
// reaches FreeType.
#include "text/text_font.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/base/error.h"
#include "platform/fonts/font.h"
#include "platform/kernel/sjis.h"
#include "text/kanji_window.h"

int32_t TextFontSize = 16;
int32_t TextDoubleSize = 0;

namespace {

constexpr char DefaultFace[] = "ＭＳ ゴシック";
constexpr int FaceNameBytes = 31;  // a longer face name is cut here
constexpr int MaxFontPixels = 1024;

int Font = 0;
int FontPixels = 0;
FontMetrics Metrics{};

// A font asked for with RequestTextFont and not looked up yet.
struct PendingFont {
  bool waiting = false;
  int size = 0, doubleSize = 0;
  std::string face;
};
PendingFont Pending;

void FindTextFont(int size, int doubleSize, const char* face);

// The size globals stay as the request set them: a script may have changed
// them since (the double size alone, say) and draws with the face found
// for the request, as it would have been found at once.
void CreatePendingFont() {
  if (!Pending.waiting) return;
  Pending.waiting = false;
  FindTextFont(Pending.size, Pending.doubleSize, Pending.face.c_str());
}

struct CachedGlyph {
  FontGlyph glyph;
  bool known;  // the code names a character
};
std::unordered_map<uint32_t, CachedGlyph> Glyphs;

void UseFont(int font) {
  if (Font) FontClose(Font);
  Font = font;
  Glyphs.clear();
  Metrics = FontMetrics{};
  if (Font) FontGetMetrics(Font, &Metrics);
}

const CachedGlyph& GlyphOf(uint32_t code) {
  auto it = Glyphs.find(code);
  if (it != Glyphs.end()) return it->second;
  CachedGlyph c{};
  c.known = Font && FontGetGlyph(Font, code, FontMono, &c.glyph);
  if (!c.known) {
    // A code that names no character is a blank of its width.
    FontGlyph blank{};
    uint32_t stand = code > 0xFF ? 0x8140u : 0x20u;
    if (Font && FontGetGlyph(Font, stand, FontMono, &blank)) c.glyph.advance = blank.advance;
    c.glyph.bits = nullptr;
  }
  return Glyphs.emplace(code, c).first->second;
}

// The next character of a run of `n` bytes at text[i]: its code and bytes.
// A lead byte whose trail lies outside the run or is the terminator stands
// alone.
uint32_t NextCode(const char* text, int i, int n, int* len) {
  unsigned char c = (unsigned char)text[i];
  if (IsSjisLead(c) && i + 1 < n && text[i + 1] != 0) {
    *len = 2;
    return (uint32_t)c << 8 | (unsigned char)text[i + 1];
  }
  *len = 1;
  return c;
}

// The face name as a font would store it: at most 31 bytes, cut on a
// character boundary.
std::string CutFaceName(const char* face) {
  std::string s;
  for (const char* p = face ? face : ""; *p;) {
    int len = SjisCharLen(p);
    if (len == 0 || (int)s.size() + len > FaceNameBytes) break;
    s.append(p, (size_t)len);
    p += len;
  }
  return s;
}

// Opens `face` at `size` (doubled in double size) and tells whether three
// full-width characters fit three cells.
bool TryFont(const std::string& face, int size, int doubleSize, int cell) {
  int pixels = std::min(doubleSize == 1 ? 2 * size : size, MaxFontPixels);
  int font = FontOpen(face.c_str(), pixels);
  if (!font) return false;
  UseFont(font);
  FontPixels = pixels;
  int cx = 0, cy = 0;
  MeasureTextRun("亜位宇", 6, 0, &cx, &cy);
  return cx <= 3 * (int64_t)cell && cy <= cell;
}

// The fit search of CreateTextFont, and its box.
void FindTextFont(int size, int doubleSize, const char* face) {
  int64_t cell = doubleSize == 1 ? 2 * (int64_t)size : size;
  std::string current = CutFaceName(face);
  int cellSize = (int)std::clamp<int64_t>(cell, INT32_MIN, INT32_MAX);
  for (;;) {
    // Sizes above what any font can be made at start the search at the largest.
    for (int s = std::min(size, MaxFontPixels); s >= 1; s--)
      if (TryFont(current, s, doubleSize, cellSize)) return;
    if (current == DefaultFace) break;
    current = DefaultFace;
  }
  ErrorBox("フォントが選べません", 0);
}

}  // namespace

void CreateTextFont(int size, int doubleSize, const char* face) {
  Pending.waiting = false;
  TextDoubleSize = doubleSize;
  TextFontSize = size;
  FindTextFont(size, doubleSize, face);
}

void RequestTextFont(int size, int doubleSize, const char* face) {
  TextDoubleSize = doubleSize;
  TextFontSize = size;
  Pending.waiting = true;
  Pending.size = size;
  Pending.doubleSize = doubleSize;
  Pending.face = face ? face : "";
}

void DeleteTextFonts() {
  Pending.waiting = false;
  UseFont(0);
  FontPixels = 0;
}

void SetTextDoubleSize(int32_t v) { TextDoubleSize = v; }

int TextFontPixelSize() {
  CreatePendingFont();
  return FontPixels;
}

void MeasureTextRun(const char* text, int n, int extra, int* cx, int* cy) {
  CreatePendingFont();
  int64_t width = 0;
  for (int i = 0; i < n && text[i];) {
    int len = 1;
    uint32_t code = NextCode(text, i, n, &len);
    width += GlyphOf(code).glyph.advance + extra;
    i += len;
  }
  *cx = (int)std::clamp<int64_t>(width, INT32_MIN / 2, INT32_MAX / 2);
  *cy = Metrics.height;
}

int OutputTextRun(int x, int y, const char* text, int n, int extra) {
  CreatePendingFont();
  int pen = x;
  for (int i = 0; i < n && text[i];) {
    int len = 1;
    const CachedGlyph& c = GlyphOf(NextCode(text, i, n, &len));
    const FontGlyph& g = c.glyph;
    // The opaque background: the whole cell is painted black first.
    ClearKanjiRect(pen, y, g.advance + extra, Metrics.height);
    if (g.bits) {
      int gx = pen + g.left, gy = y + Metrics.ascent - g.top;
      for (int r = 0; r < g.height; r++) OrKanjiRow(gx, gy + r, g.bits + (size_t)r * g.pitch, g.width);
    }
    pen += g.advance + extra;
    i += len;
    if (pen > KanjiWindow.width) break;
  }
  return pen - x;
}
