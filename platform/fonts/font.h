// Faces and glyphs for everything the platform draws text with: a face is
// opened by its Shift-JIS name and a pixel size and named by a small
// handle; its glyphs come as one-bit (bit 7 leftmost) or 8-bit grey
// bitmaps with the pen advance. FreeType renders them, fontconfig finds the
// files, and a cache keyed by face, size and code keeps FreeType out of the
// drawing loops. GUI thread only.
#pragma once
#include <cstdint>

// The Japanese system faces stand for the IPA faces of the same design
// ("ＭＳ ゴシック" IPAGothic, "ＭＳ Ｐゴシック" IPAPGothic, "ＭＳ 明朝" IPAMincho);
// any other name is looked up through fontconfig, and a name it does not
// know falls back to IPAGothic. Returns a handle above 0, or 0 when no face
// could be loaded or the size is outside 1..1024 pixels.
int FontOpen(const char* faceNameSjis, int pixelSize);
// Gives a handle back; the face itself stays loaded while other handles use it.
void FontClose(int font);

struct FontMetrics {
  int height;   // the cell height: baseline to baseline
  int ascent;   // baseline below the cell's top
  int descent;  // below the baseline
  int pixelSize;
};
// 1 and the metrics of an open face; 0 for a bad handle.
int FontGetMetrics(int font, FontMetrics* out);

enum FontGlyphFlags : unsigned {
  FontMono = 0,          // one bit per pixel, bit 7 leftmost, rows `pitch` bytes apart
  FontGrey = 1,          // one byte per pixel, 0 (clear) to 255 (ink)
  FontUnicode = 2,       // `code` is a Unicode scalar value rather than Shift-JIS
};

struct FontGlyph {
  int width, height;  // of the bitmap
  int left;           // from the pen position to the bitmap's left edge
  int top;            // from the baseline up to the bitmap's top row
  int advance;        // pen advance in pixels
  int pitch;          // bytes from one row to the next
  const uint8_t* bits;  // null for an empty glyph (a space); valid until FontClose
};

// The glyph of a Shift-JIS code (a single byte 0x00-0xFF or a lead and
// trail byte as lead << 8 | trail) or of a Unicode value. A code the face
// has no glyph for gives the face's missing-glyph box. Returns 1, or 0 for
// a bad handle or a Shift-JIS code that names no character.
int FontGetGlyph(int font, uint32_t code, unsigned flags, FontGlyph* out);

// The width in pixels of a Shift-JIS or UTF-8 text set on one line.
int FontTextWidth(int font, const char* text, bool utf8);
// How many texts FontTextWidth has measured in this process: a caller that
// measures again what it measured before shows here (tests bound it).
extern unsigned long FontTextMeasures;
// The next character of a UTF-8 or Shift-JIS text as the code
// FontGetGlyph takes; advances `*text`, and gives 0 at the end.
uint32_t FontNextCode(const char** text, bool utf8);

// Forgets every face and cached glyph (tests).
void FontReset();
