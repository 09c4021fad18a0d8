// Plain text into a window surface: glyph bitmaps from the platform's
// faces, cut to the surface, written as one colour.
#include "text/plain_text.h"

#include <algorithm>

#include "graphics/palette.h"
#include "graphics/window_surface.h"
#include "platform/fonts/font.h"

namespace {

// Draws one line of text by walking its character codes, fetching a one-bit glyph for each and
// writing the set pixels straight into the record's surface. The pen advances whether or not
// anything is visible, so the same loop also measures the text.
constexpr int DefaultFacePixels = 16;

BYTE NearestEngineIndex(uint32_t colour) {
  int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  for (int i = 0; i < 256; i++) {
    const RGBQUAD& q = EngineColourTable[i];
    int64_t dr = q.rgbRed - r, dg = q.rgbGreen - g, db = q.rgbBlue - b;
    int64_t d = dr * dr + dg * dg + db * db;
    // The strict comparison gives a tie to the lowest index.
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return (BYTE)best;
}

}  // namespace

void DrawPlainText(int font, int n, int x, int y, uint32_t colour, const char* text, int32_t* width,
                   int32_t* height) {
  // The default face is opened for the one call.
  int own = font ? 0 : FontOpen("ＭＳ ゴシック", DefaultFacePixels);
  if (!font) font = own;
  FontMetrics m{};
  FontGetMetrics(font, &m);
  const WindowSurface* s = RecordSurface(n);
  // Stored blue first, so 0x000000FF (red) becomes 00 00 FF. An 8-bit surface uses just the first
  // byte, replaced by a palette index.
  BYTE pixel[3] = {(BYTE)(colour >> 16), (BYTE)(colour >> 8), (BYTE)colour};
  if (s && s->bitsPerPixel == 8) pixel[0] = NearestEngineIndex(colour);
  int bytes = s ? s->bitsPerPixel / 8 : 0;
  int64_t pen = x;
  const char* p = text;
  for (uint32_t code; (code = FontNextCode(&p, false)) != 0;) {
    FontGlyph g{};
    // A character without a glyph does not move the pen.
    if (!FontGetGlyph(font, code, FontMono, &g)) continue;
    if (s && g.bits) {
      // Glyphs hang from the baseline: y 10, ascent 14 and top 12 put the first row at 12.
      int64_t gx = pen + g.left, gy = (int64_t)y + m.ascent - g.top;
      for (int r = 0; r < g.height; r++) {
        int64_t py = gy + r;
        if (py < 0 || py >= s->height) continue;
        BYTE* row = s->bits + (size_t)py * s->rowBytes;
        for (int c = 0; c < g.width; c++) {
          int64_t px = gx + c;
          if (px < 0 || px >= s->width) continue;
          // Bit 7 is leftmost: column 10 is tested in byte 1 with mask 0x20.
          if (!(g.bits[(size_t)r * g.pitch + c / 8] & (0x80 >> (c % 8)))) continue;
          std::copy(pixel, pixel + bytes, row + (size_t)px * bytes);
        }
      }
    }
    pen += g.advance;
  }
  *width = (int32_t)std::clamp<int64_t>(pen - x, INT32_MIN, INT32_MAX);
  *height = m.height;
  if (own) FontClose(own);
}
