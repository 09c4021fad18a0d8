// Registered characters: masks and colour glyphs captured from a 24-bit
// window, drawn by the "$G" escape with the text attributes, the box for a
// size never registered, the work buffer cleared for a smaller glyph, and
// registrations refused before they could read or write out of bounds.
#include "text/def_moji.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/script_vars.h"
#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "platform/windows/box.h"
#include "tests/support/graphics_env.h"
#include "tests/support/script_env.h"
#include "tests/support/text_env.h"
#include "text/mes_layout.h"
#include "text/text_attrs.h"
#include "text/text_font.h"

using namespace sb;

namespace {

constexpr int Pic = 1;   // 24-bit source of the glyphs
constexpr int Text = 2;  // 24-bit message window
constexpr uint32_t Grey = 0x808080;

class DefMojiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTextEngine();
    ASSERT_EQ(MakeRecord(Pic, 0, 0, 0, 200, 100, 24), 1);
    ASSERT_EQ(MakeRecord(Text, 0, 0, 0, 300, 200, 24), 1);
    ClsWindow(0, Grey, 1, Text, 0, 0, 300, 200, 0);
    SetTextArea(Text, 10, 10, 200, 100);
    // A white 18 x 18 square with a black hole at (4, 4) 2 x 2, at (0, 0);
    // a red square at (40, 0).
    ClsWindow(0, 0xFFFFFF, 1, Pic, 0, 0, 18, 18, 0);
    ClsWindow(0, 0x000000, 1, Pic, 4, 4, 2, 2, 0);
    ClsWindow(0, 0x0000FF, 1, Pic, 40, 0, 18, 18, 0);
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
  void Lay(const std::string& text) {
    const char* p = text.c_str();
    while (*p) DrawMesChar(Text, p, 0);
  }
};

TEST_F(DefMojiTest, MaskInTheTextColourWithDecorations) {
  ASSERT_NE(SetDefMoji(3, 0, Pic, 0, 0, 18, 0), 0);
  SetVar(VarTextColour, 255);  // white
  SetVar(VarShadowColour, 0);  // black
  Lay("$G3");  // start flags 3: the cell of "あ" is 18 wide
  EXPECT_EQ(WindowTable[Text].textX, 28);
  EXPECT_EQ(RecordPixel(Text, 10, 10), 0xFFFFFFu);
  EXPECT_EQ(RecordPixel(Text, 15, 15), Grey);         // the hole lets the background show
  EXPECT_EQ(RecordPixel(Text, 10 + 18, 10 + 18), 0u);  // the shadow one lower right
}

TEST_F(DefMojiTest, ColourGlyphKeepsItsColoursAndBlackIsTransparent) {
  ASSERT_NE(SetDefMoji(4, 1, Pic, 40, 0, 16, 0), 0);
  ASSERT_NE(SetDefMoji(5, 1, Pic, 0, 0, 16, 0), 0);
  SetVar(VarTextFlags, 0);
  Lay("$G4$g5");
  EXPECT_EQ(RecordPixel(Text, 10, 10), 0xFF0000u);  // red as stored (script colour 0x0000FF)
  // Plain flags: "あ" is 16 wide, so the second glyph starts at 26.
  EXPECT_EQ(RecordPixel(Text, 26, 10), 0xFFFFFFu);
  EXPECT_EQ(RecordPixel(Text, 30, 14), Grey);  // the black hole: what was below stays
}

TEST_F(DefMojiTest, MissingSizeShowsItsBoxAndTheMessageGoesOn) {
  ASSERT_NE(SetDefMoji(3, 0, Pic, 0, 0, 16, 0), 0);
  BoxQueueAnswer(IDOK);
  Lay("$G3あ");
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].text, BoxText(u8"登録文字が登録されていません(18ドット) (INIT.SO4)"));
  EXPECT_EQ(WindowTable[Text].textX, 10 + 18 + 18);
}

TEST_F(DefMojiTest, SmallerGlyphClearsTheWorkBufferAndYbaseAddsRows) {
  ASSERT_NE(SetDefMoji(1, 1, Pic, 40, 0, 18, 0), 0);
  ASSERT_NE(SetDefMoji(2, 0, Pic, 0, 0, 16, 2), 0);
  int w = 0, h = 0;
  CopyDefMojiGlyph(1, 18, &w, &h);
  CopyDefMojiGlyph(2, 16, &w, &h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 18);
  ClsWindow(0, Grey, 1, Text, 0, 0, 300, 200, 0);
  BlitDefMoji(Text, 255, 0, 0, 18, 18);
  // Nothing of the larger red glyph remains at its 17th and 18th columns.
  EXPECT_EQ(RecordPixel(Text, 17, 0), Grey);
  EXPECT_EQ(RecordPixel(Text, 15, 0), 0xFFFFFFu);
}

TEST_F(DefMojiTest, RefusedRegistrations) {
  ASSERT_EQ(MakeRecord(3, 0, 0, 0, 40, 40, 8), 1);
  struct {
    int slot, kind, record, x, y, size, ybase;
  } cases[] = {
      {32, 0, Pic, 0, 0, 18, 0},   {-1, 0, Pic, 0, 0, 18, 0},   {0, 0, Pic, 0, 0, 82, 0},
      {0, 0, Pic, 0, 0, -1, 0},    {0, 0, Pic, 0, 0, 18, -1},   {0, 0, Pic, 0, 0, 18, 128},
      {0, 0, 3, 0, 0, 18, 0},      {0, 0, 99, 0, 0, 18, 0},     {0, 0, Pic, 190, 0, 18, 0},
      {0, 0, Pic, 0, 90, 18, 0},   {0, 1, Pic, -1, 0, 18, 0},
  };
  for (auto& c : cases)
    EXPECT_EQ(SetDefMoji(c.slot, c.kind, c.record, c.x, c.y, c.size, c.ybase), 0)
        << c.slot << " " << c.record << " " << c.x << "," << c.y << " " << c.size << " " << c.ybase;
  // An odd kind releases the glyph and stores nothing.
  ASSERT_NE(SetDefMoji(6, 0, Pic, 0, 0, 18, 0), 0);
  EXPECT_NE(SetDefMoji(6, 7, Pic, 0, 0, 18, 0), 0);
  BoxQueueAnswer(IDOK);
  Lay("$G6");
  EXPECT_EQ(BoxLog().size(), 1u);
}

TEST_F(DefMojiTest, NeverBlittedIntoAnEightBitWindow) {
  ASSERT_NE(SetDefMoji(3, 1, Pic, 40, 0, 18, 0), 0);
  ASSERT_EQ(MakeRecord(3, 0, 0, 0, 40, 40, 8), 1);
  SetTextArea(3, 0, 0, 40, 40);
  const char* p = "$G3";
  DrawMesChar(3, p, 0);
  EXPECT_EQ(CountInk(3, 0, 0, 40, 40, 0), 0);
}

TEST_F(DefMojiTest, SlotsOfMixedKindsReadEachGlyphAsStored) {
  ASSERT_NE(SetDefMoji(7, 0, Pic, 0, 0, 16, 0), 0);   // a mask of 16
  ASSERT_NE(SetDefMoji(7, 1, Pic, 40, 0, 18, 0), 0);  // the slot becomes colour
  SetVar(VarTextFlags, 0);
  CreateTextFont(16, 0, "ＭＳ ゴシック");
  int w = 0, h = 0;
  CopyDefMojiGlyph(7, 16, &w, &h);  // read as the mask it is
  EXPECT_EQ(LastDefMojiKind, 0);
}

}  // namespace
