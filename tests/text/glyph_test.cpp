// The text font, the text surface and the blitters: glyph pixels against
// FreeType's own rendering of the same face, the fit search, double size,
// bold widening, anti-aliasing weights, the backup buffer, the decorated
// rectangles of every style, and clipping at the surface's edges.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <string>

#include "core/base/script_vars.h"
#include "graphics/blend_tables.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "tests/support/graphics_env.h"
#include "tests/support/script_env.h"
#include "tests/support/text_env.h"
#include "text/decorated.h"
#include "text/def_moji.h"
#include "text/glyph_blit.h"
#include "text/kanji_window.h"
#include "text/text_attrs.h"
#include "text/text_font.h"

using namespace sb;

namespace {

constexpr int Rec = 1;
constexpr uint32_t Grey = 0x808080;

class GlyphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTextEngine();
    ASSERT_EQ(MakeRecord(Rec, 0, 0, 0, 400, 300, 24), 1);
    ClsWindow(0, 0x808080, 1, Rec, 0, 0, 400, 300, 0);
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
};

std::string FontFile(const char* family) {
  FcPattern* pat = FcNameParse((const FcChar8*)family);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcChar8* file = nullptr;
  std::string path;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = (const char*)file;
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return path;
}

TEST_F(GlyphTest, GlyphPixelsMatchFreeType) {
  std::string file = FontFile("IPAGothic");
  ASSERT_FALSE(file.empty());
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, 16);
  int ascent = (int)((face->size->metrics.ascender + 63) >> 6);
  struct {
    const char* sjis;
    uint32_t unicode;
  } chars[] = {{"あ", 0x3042}, {"漢", 0x6F22}, {"A", 'A'}, {"g", 'g'}, {"」", 0x300D}};
  for (auto& c : chars) {
    ClearKanjiWindow();
    int w = 0, h = 0;
    DrawTextRunH(c.sjis, (int)strlen(c.sjis), 0, 0, &w, &h);
    ASSERT_EQ(FT_Load_Char(face, c.unicode, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME), 0);
    FT_GlyphSlot g = face->glyph;
    EXPECT_EQ(w, (int)((g->advance.x + 32) >> 6)) << c.sjis;
    int mismatches = 0, ink = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        int bx = x - g->bitmap_left, by = y - (ascent - g->bitmap_top);
        bool want = bx >= 0 && by >= 0 && bx < (int)g->bitmap.width && by < (int)g->bitmap.rows &&
                    (g->bitmap.buffer[by * g->bitmap.pitch + (bx >> 3)] & (0x80 >> (bx & 7)));
        mismatches += KanjiPixel(x, y) != want;
        ink += want;
      }
    EXPECT_EQ(mismatches, 0) << c.sjis;
    EXPECT_GT(ink, 0) << c.sjis;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST_F(GlyphTest, FitSearchDoubleSizeAndFallbacks) {
  struct {
    int size, dbl;
    const char* face;
    int pixels;
    int w, h;  // extent of "あ" with plain flags
  } cases[] = {
      {16, 0, "ＭＳ ゴシック", 16, 16, 16}, {24, 0, "ＭＳ 明朝", 24, 24, 24},
      {16, 1, "ＭＳ ゴシック", 32, 16, 16}, {12, 0, "NoSuchFace", 12, 12, 12},
      {100000, 0, "ＭＳ ゴシック", 1024, 1024, 1024},
  };
  SetVar(VarTextFlags, 0);
  for (auto& c : cases) {
    CreateTextFont(c.size, c.dbl, c.face);
    EXPECT_EQ(TextFontPixelSize(), c.pixels) << c.size;
    EXPECT_EQ(TextFontSize, c.size);
    int w = 0, h = 0, n = 0;
    GetCharExtent("あ", &w, &h, &n);
    EXPECT_EQ(w, c.w) << c.size << " " << c.dbl;
    EXPECT_EQ(h, c.h) << c.size << " " << c.dbl;
  }
  // No size left to try: the box, and the program goes on.
  BoxQueueAnswer(IDOK);
  CreateTextFont(0, 0, "ＭＳ 明朝");
  EXPECT_EQ(BoxLog().back().text, BoxText(u8"フォントが選べません (INIT.SO4)"));
  // A long face name is cut on a character boundary and still falls back.
  CreateTextFont(16, 0, "ああああああああああああああああああああああ");
  EXPECT_EQ(TextFontPixelSize(), 16);
}

TEST_F(GlyphTest, SurfaceWidthAndBold) {
  ASSERT_EQ(CreateKanjiWindow(0, 100, 20), 1);
  EXPECT_EQ(KanjiWindow.width, 128);
  EXPECT_EQ(KanjiWindow.rowBytes, 16);
  EXPECT_EQ(CreateKanjiWindow(0, 100000, 20), 0);
  // No size: a surface of no pixels, on which nothing is drawn.
  ASSERT_EQ(CreateKanjiWindow(0, 0, -3), 1);
  SetVar(VarTextFlags, 0);
  DrawMesCharH(Rec, "あ", 10, 10, 1);
  EXPECT_EQ(CountInk(Rec, 10, 10, 16, 16, Grey), 0);
  ASSERT_EQ(CreateKanjiWindow(0, 100, 20), 1);
  // A pixel in column 7 of an 8-wide run widens into column 8; the one beyond is cleared first.
  SetKanjiPixel(7, 0, true);
  SetKanjiPixel(8, 1, true);
  EmboldenGlyphs(8, 2);
  EXPECT_TRUE(KanjiPixel(8, 0));
  EXPECT_FALSE(KanjiPixel(9, 0));
  EXPECT_FALSE(KanjiPixel(8, 1));
  ClearKanjiWindow();
  SetKanjiPixel(15, 0, true);
  EmboldenGlyphsAA(16, 1);
  for (int x = 15; x <= 18; x++) EXPECT_TRUE(KanjiPixel(x, 0)) << x;
  EXPECT_FALSE(KanjiPixel(19, 0));
}

TEST_F(GlyphTest, AntiAliasingWeights) {
  ASSERT_EQ(MakeRecord(2, 0, 0, 0, 40, 40, 8), 1);
  struct {
    int pattern;  // TR 1, TL 2, BR 4, BL 8
    int level;    // share of the background that stays
  } cases[] = {{2, 144}, {1, 144}, {3, 96}, {7, 48}, {15, 0}};
  for (auto& c : cases) {
    ClearKanjiWindow();
    ClsWindow(0, Grey, 1, Rec, 0, 0, 400, 300, 0);
    SetKanjiPixel(1, 0, c.pattern & 1);
    SetKanjiPixel(0, 0, c.pattern & 2);
    SetKanjiPixel(1, 1, c.pattern & 4);
    SetKanjiPixel(0, 1, c.pattern & 8);
    BlitGlyphsAA(Rec, 255, 5, 5, 1, 1);
    uint32_t expect = BlendValue(0xFF, 0x80, c.level);
    EXPECT_EQ(RecordPixel(Rec, 5, 5), expect * 0x010101u) << c.pattern;
    // An 8-bit surface takes the colour only from the top-right pixel.
    ClsWindow(0, 0, 0, 2, 0, 0, 40, 40, 0);
    BlitGlyphsAA(2, 7, 5, 5, 1, 1);
    EXPECT_EQ(RecordPixel(2, 5, 5), (c.pattern & 1) ? 7u : 0u) << c.pattern;
  }
  // Weights a script wrote out of range are clamped where they are used.
  TextAAWeights[0] = 1000000 * 512;
  TextAAWeights[1] = -512;
  ClearKanjiWindow();
  SetKanjiPixel(1, 0, true);
  ClsWindow(0, Grey, 1, Rec, 0, 0, 400, 300, 0);
  BlitGlyphsAA(Rec, 255, 5, 5, 1, 1);
  EXPECT_EQ(RecordPixel(Rec, 5, 5), BlendValue(0xFF, 0x80, 255) * 0x010101u);
  EXPECT_EQ(TextAAWeights[0], 1000000 * 512);  // the script still reads what it stored
}

TEST_F(GlyphTest, BackupBufferRecordsAndBlendsBack) {
  ASSERT_EQ(MakeRecord(2, 0, 0, 0, 40, 40, 8), 1);
  ASSERT_EQ(create_backup_kanji_window(400, 300), 1);
  ClearBackupKanjiWindow();
  SetBackupKanjiMode(1);
  SetVar(VarTextFlags, 0);
  DrawMesCharH(2, "あ", 0, 0, 0);  // 8-bit: drawn, not recorded
  EXPECT_GT(CountInk(2, 0, 0, 16, 16, 0), 0);
  for (uint32_t p : BackupKanjiWindow.pixels) ASSERT_EQ(p, 0xFF000000u);
  DrawMesCharH(Rec, "あ", 20, 20, 0);
  SetBackupKanjiMode(0);
  int recorded = 0;
  for (uint32_t p : BackupKanjiWindow.pixels) recorded += p == 0x00FFFFFFu;
  EXPECT_EQ(recorded, CountInk(Rec, 20, 20, 16, 16, Grey));
  // Blended into a clean 24-bit window the glyph comes back, and the rest stays.
  ASSERT_EQ(MakeRecord(3, 0, 0, 0, 400, 300, 24), 1);
  ClsWindow(0, 0x0000FF, 1, 3, 0, 0, 400, 300, 0);
  DrawBackupKanji(0, 0, 400, 300, 3, 0, 0, 0);
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 60; x++) {
      uint32_t want = RecordPixel(Rec, x, y) == 0xFFFFFFu ? 0xFFFFFFu : 0xFF0000u;
      ASSERT_EQ(RecordPixel(3, x, y), want) << x << "," << y;
    }
  // Out-of-range rectangles are cut, never read outside the buffer.
  DrawBackupKanji(-50, -50, 1000, 1000, 3, 0, 0, 0);
  DrawBackupKanji(390, 290, 100, 100, 3, 0, 0, 0);
}

// The bounding box of the pixels that differ from grey.
void InkBox(int n, int* x0, int* y0, int* x1, int* y1) {
  *x0 = *y0 = 1 << 20;
  *x1 = *y1 = -1;
  for (int y = 0; y < 300; y++)
    for (int x = 0; x < 400; x++)
      if (RecordPixel(n, x, y) != Grey) {
        *x0 = std::min(*x0, x), *y0 = std::min(*y0, y);
        *x1 = std::max(*x1, x + 1), *y1 = std::max(*y1, y + 1);
      }
}

TEST_F(GlyphTest, BoxRectanglesOfEveryStyleMatchTheExtent) {
  struct {
    int flags, sx, sy;
    int hx, hy, hw, hh;  // horizontal box relative to (100, 100)
    int vx, vy;          // vertical box's left-top relative to (100, 100); same size
  } cases[] = {
      {0, 0, 0, 0, 0, 16, 16, -16, 0},  {1, 0, 0, 0, 0, 17, 16, -17, 0}, {2, 0, 0, 0, 0, 17, 17, -17, 0},
      {3, 0, 0, 0, 0, 18, 17, -18, 0},  {8, 0, 0, 0, 0, 16, 16, -16, 0}, {9, 0, 0, 0, 0, 16, 16, -17, 0},
      {10, 0, 0, 0, 0, 16, 16, -17, -1}, {11, 0, 0, 0, 0, 16, 16, -18, -1},
      {3, 4, 2, 2, 1, 22, 19, -20, 1},
  };
  SetVar(VarBoxColour, 4);  // a colour of its own
  for (auto& c : cases) {
    for (int vertical = 0; vertical < 2; vertical++) {
      ClsWindow(0, Grey, 1, Rec, 0, 0, 400, 300, 0);
      SetVar(VarTextFlags, c.flags | TextFlagBox);
      SetVar(VarSpacingX, c.sx);
      SetVar(VarSpacingY, c.sy);
      SetVar(VarShadowColour, 0);
      if (vertical) DrawMesCharV(Rec, "あ", 100, 100, 0);
      else DrawMesCharH(Rec, "あ", 100, 100, 0);
      int x0, y0, x1, y1;
      InkBox(Rec, &x0, &y0, &x1, &y1);
      int ex = vertical ? c.vx : c.hx, ey = vertical ? c.vy : c.hy;
      EXPECT_EQ(x0 - 100, ex) << "flags " << c.flags << " v" << vertical;
      EXPECT_EQ(y0 - 100, ey) << "flags " << c.flags << " v" << vertical;
      EXPECT_EQ(x1 - x0, c.hw) << "flags " << c.flags << " v" << vertical;
      EXPECT_EQ(y1 - y0, c.hh) << "flags " << c.flags << " v" << vertical;
      if (!vertical && !(c.flags & TextFlagNoMargins)) {
        SetVar(VarTextFlags, c.flags);
        int w = 0, h = 0, n = 0;
        GetCharExtent("あ", &w, &h, &n);
        EXPECT_EQ(w, c.hw) << "flags " << c.flags;
        EXPECT_EQ(h, c.hh) << "flags " << c.flags;
      }
    }
  }
  SetVar(VarSpacingX, 0), SetVar(VarSpacingY, 0);
}

TEST_F(GlyphTest, StartAttributesShadowAndText) {
  SetVar(VarShadowColour, 0);
  DrawMesCharH(Rec, "あ", 50, 50, 0);  // flags 3: text 17 x 16, shadow 17 x 16 one lower right
  int x0, y0, x1, y1;
  InkBox(Rec, &x0, &y0, &x1, &y1);
  EXPECT_GE(x0, 50);
  EXPECT_GE(y0, 50);
  EXPECT_LE(x1, 50 + 18);
  EXPECT_LE(y1, 50 + 17);
  int white = 0, black = 0;
  for (int y = 50; y < 67; y++)
    for (int x = 50; x < 68; x++) {
      white += RecordPixel(Rec, x, y) == 0xFFFFFFu;
      black += RecordPixel(Rec, x, y) == 0u;
    }
  EXPECT_GT(white, 0);
  EXPECT_GT(black, 0);
}

TEST_F(GlyphTest, DrawingAtTheEdgesIsClipped) {
  ASSERT_EQ(MakeRecord(2, 0, 0, 0, 40, 40, 8), 1);
  const int spots[][2] = {{-10, -10}, {395, 295}, {-100000, 5}, {5, 2000000000}, {INT32_MIN + 5, INT32_MAX - 5}};
  for (int bits : {24, 8}) {
    int n = bits == 24 ? Rec : 2;
    for (int flags : {3, 7, 15}) {
      SetVar(VarTextFlags, flags);
      for (auto& s : spots) {
        DrawMesCharH(n, "あ", s[0], s[1], 1);
        DrawMesCharV(n, "あ", s[0], s[1], 1);
        DrawString(n, "あいう", s[0], s[1]);
        DrawStringV(n, "あいう", s[0], s[1]);
      }
    }
  }
  CreateTextFont(16, 1, "ＭＳ ゴシック");
  DrawMesCharH(Rec, "あ", 390, 290, 1);
  // Nothing is drawn for the terminator.
  EXPECT_EQ(DrawMesCharH(Rec, "", 10, 10, 1), 0);
}

TEST_F(GlyphTest, StringExtents) {
  SetVar(VarTextFlags, 3);
  int w = 0, h = 0;
  GetStringExtent("あいA", &w, &h);
  EXPECT_EQ(w, 16 + 16 + 8 + 2 * 3);
  EXPECT_EQ(h, 17);
  SetTextVertical(1);
  GetStringExtent("あいA", &w, &h);
  EXPECT_EQ(w, 16 + 2);
  EXPECT_EQ(h, 48 + 3);
  SetTextVertical(0);
}

TEST_F(GlyphTest, UserCharacterSheetCellIsCentredInAFullWidthSpace) {
  ASSERT_EQ(MakeRecord(2, 0, 0, 0, 256, 192, 8), 1);
  // Cell 1: a 2 x 2 square at its top-left.
  ClsWindow(0, 1, 0, 2, 16, 0, 2, 2, 0);
  CreateUserCharSheet(0);
  LoadUserCharSheet(2);
  EXPECT_EQ(UserCharCell(0xEBA0), 1);
  EXPECT_EQ(UserCharCell(0xEC40), 94);
  EXPECT_EQ(UserCharCell(0xEB40), -1);
  std::string run = "あ\xEB\xA0い";
  ClearKanjiWindow();
  int w = 0, h = 0;
  DrawTextRunH(run.c_str(), (int)run.size(), 0, 0, &w, &h);
  EXPECT_EQ(w, 48);
  EXPECT_TRUE(KanjiPixel(16, 0));
  EXPECT_TRUE(KanjiPixel(17, 1));
  EXPECT_FALSE(KanjiPixel(18, 0));
  // A sheet loaded from a 320-wide window: cells 0-19 from its first 16 rows.
  ASSERT_EQ(MakeRecord(3, 0, 0, 0, 320, 192, 8), 1);
  ClsWindow(0, 1, 0, 3, 0, 16, 1, 1, 0);  // top-left pixel of cell 20
  LoadUserCharSheet(3);
  EXPECT_EQ(UserCharSheet[0][40], 0x80);
  EXPECT_EQ(UserCharSheet[0][2], 0x00);
}

}  // namespace
