// Faces and glyphs: the Japanese system face names reach the IPA faces of
// the same design (fixed or proportional, gothic or mincho), unknown names
// fall back to the gothic face, one-bit glyphs put the leftmost pixel in
// bit 7, Shift-JIS and Unicode codes reach the same glyph, the cell height
// is the face's line height, and glyphs are cached.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/fonts/font.h"

namespace {

std::vector<uint8_t> Bits(int font, uint32_t code, unsigned flags) {
  FontGlyph g{};
  if (!FontGetGlyph(font, code, flags, &g) || !g.bits) return {};
  return std::vector<uint8_t>(g.bits, g.bits + (size_t)g.pitch * g.height);
}

int Advance(int font, uint32_t code) {
  FontGlyph g{};
  return FontGetGlyph(font, code, 0, &g) ? g.advance : -1;
}

TEST(Fonts, SystemFaceNamesReachTheirIpaFaces) {
  int gothic = FontOpen("ＭＳ ゴシック", 16);
  int pgothic = FontOpen("ＭＳ Ｐゴシック", 16);
  int mincho = FontOpen("ＭＳ 明朝", 16);
  int unknown = FontOpen("どこにもない書体", 16);
  int empty = FontOpen("", 16);
  for (int f : {gothic, pgothic, mincho, unknown, empty}) ASSERT_GT(f, 0);
  // The fixed face gives 'i' and 'W' the same half width; the proportional one does not.
  EXPECT_EQ(Advance(gothic, 'i'), Advance(gothic, 'W'));
  EXPECT_EQ(Advance(gothic, 'i'), 8);
  EXPECT_NE(Advance(pgothic, 'i'), Advance(pgothic, 'W'));
  // Mincho draws kana differently from gothic.
  EXPECT_NE(Bits(mincho, 0x82A0, FontGrey), Bits(gothic, 0x82A0, FontGrey));
  // An unknown face is the gothic face.
  EXPECT_EQ(Bits(unknown, 0x82A0, FontGrey), Bits(gothic, 0x82A0, FontGrey));
  EXPECT_EQ(Bits(empty, 'A', FontMono), Bits(gothic, 'A', FontMono));
  for (int f : {gothic, pgothic, mincho, unknown, empty}) FontClose(f);
}

TEST(Fonts, MonoGlyphsAreBitSevenLeftmostAndMatchTheGreyOnes) {
  int font = FontOpen("ＭＳ ゴシック", 24);
  ASSERT_GT(font, 0);
  FontGlyph mono{}, grey{};
  // A black square inks every pixel of its rows.
  ASSERT_EQ(FontGetGlyph(font, 0x81A1, FontMono, &mono), 1);
  ASSERT_EQ(FontGetGlyph(font, 0x25A0, FontGrey | FontUnicode, &grey), 1);
  ASSERT_NE(mono.bits, nullptr);
  ASSERT_GT(mono.width, 8);
  EXPECT_EQ(mono.pitch, (mono.width + 7) / 8);
  EXPECT_EQ(grey.pitch, grey.width);
  int row = mono.height / 2;
  EXPECT_EQ(mono.bits[(size_t)row * mono.pitch], 0xFF);
  // The last byte's unused low bits stay clear.
  int used = mono.width % 8;
  if (used) EXPECT_EQ(mono.bits[(size_t)row * mono.pitch + mono.pitch - 1] & (0xFF >> used), 0);
  EXPECT_EQ(mono.width, grey.width);
  EXPECT_EQ(grey.bits[(size_t)row * grey.pitch + grey.width / 2], 255);
  // A slanted stroke: '/' has ink at the bottom left, not the top left.
  FontGlyph slash{};
  ASSERT_EQ(FontGetGlyph(font, '/', FontMono, &slash), 1);
  ASSERT_NE(slash.bits, nullptr);
  EXPECT_TRUE(slash.bits[(size_t)(slash.height - 2) * slash.pitch] & 0x80);
  EXPECT_FALSE(slash.bits[0] & 0x80);
  FontClose(font);
}

TEST(Fonts, ShiftJisAndUnicodeCodesAndBadCodes) {
  int font = FontOpen("ＭＳ 明朝", 20);
  ASSERT_GT(font, 0);
  struct {
    uint32_t sjis, unicode;
  } same[] = {{0x82A0, 0x3042}, {0x8140, 0x3000}, {'A', 'A'}, {0xB1, 0xFF71}, {0x88EA, 0x4E00}};
  for (const auto& c : same) EXPECT_EQ(Bits(font, c.sjis, FontGrey), Bits(font, c.unicode, FontGrey | FontUnicode)) << c.sjis;
  FontGlyph g;
  for (uint32_t bad : {0x8100u, 0x82u, 0x10000u, 0x4142u, 0xFFFFFFFFu}) EXPECT_EQ(FontGetGlyph(font, bad, 0, &g), 0) << bad;
  EXPECT_EQ(FontGetGlyph(0, 'A', 0, &g), 0);
  EXPECT_EQ(FontGetGlyph(999, 'A', 0, &g), 0);
  FontClose(font);
  EXPECT_EQ(FontGetGlyph(font, 'A', 0, &g), 0);
  FontClose(font);  // twice is harmless
}

TEST(Fonts, CellMetricsSizesAndCache) {
  for (int size : {8, 12, 16, 24, 48}) {
    int font = FontOpen("ＭＳ ゴシック", size);
    ASSERT_GT(font, 0);
    FontMetrics m{};
    ASSERT_EQ(FontGetMetrics(font, &m), 1);
    EXPECT_EQ(m.pixelSize, size);
    EXPECT_GE(m.height, size);
    EXPECT_EQ(m.ascent + m.descent, m.height);
    // Full-width kana fill the em square of a fixed face.
    EXPECT_EQ(Advance(font, 0x82A0), size);
    FontGlyph a{}, b{};
    FontGetGlyph(font, 0x82A0, FontMono, &a);
    FontGetGlyph(font, 0x82A0, FontMono, &b);
    EXPECT_EQ(a.bits, b.bits) << "the second lookup comes from the cache";
    EXPECT_EQ(FontTextWidth(font, "あいA", false), 2 * size + size / 2);
    EXPECT_EQ(FontTextWidth(font, (const char*)u8"あいA", true), 2 * size + size / 2);
    FontClose(font);
  }
  EXPECT_EQ(FontOpen("ＭＳ ゴシック", 0), 0);
  EXPECT_EQ(FontOpen("ＭＳ ゴシック", -5), 0);
  EXPECT_EQ(FontOpen("ＭＳ ゴシック", 100000), 0);
  FontMetrics m;
  EXPECT_EQ(FontGetMetrics(0, &m), 0);
}

}  // namespace

// Thin strokes survive every size the dialogs and the debug windows use:
// the underscore is never a blank glyph, grey or one-bit; a space stays blank.
TEST(Fonts, AnUnderscoreAlwaysHasInk) {
  auto inkOf = [](const FontGlyph& g, int mode) {
    int ink = 0;
    for (int y = 0; g.bits && y < g.height; y++)
      for (int x = 0; x < g.width; x++)
        ink += mode == FontGrey ? g.bits[y * g.pitch + x] >= 0x40 : (g.bits[y * g.pitch + x / 8] >> (7 - x % 8)) & 1;
    return ink;
  };
  for (const char* face : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック"})
    for (int size : {12, 14, 16, 20})
      for (int mode : {FontGrey, FontMono}) {
        int font = FontOpen(face, size);
        ASSERT_GT(font, 0);
        FontGlyph g{}, space{};
        ASSERT_EQ(FontGetGlyph(font, '_', mode, &g), 1);
        ASSERT_EQ(FontGetGlyph(font, ' ', mode, &space), 1);
        EXPECT_GE(inkOf(g, mode), size / 3) << size << " " << mode;
        // Below the baseline, where an underscore belongs.
        EXPECT_LE(g.top, 0) << size;
        EXPECT_EQ(inkOf(space, mode), 0) << size;
        FontClose(font);
      }
}
