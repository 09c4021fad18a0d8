// The mes lib's rows from built scripts on the headless engine: the message
// drawn without waiting, the anti-aliasing weights and double size, the
// plain-text font and its drawing (pixels against the face's own glyphs),
// the two waits, the message font rows, the font list from a scripted set
// of installed faces, and the undefined rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/lib_dispatch.h"
#include "commands/mes_lib.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "platform/fonts/font.h"
#include "platform/host/headless.h"
#include "platform/pixels/surface.h"
#include "tests/commands/lib_run.h"
#include "tests/core/statement_run.h"
#include "tests/support/graphics_env.h"
#include "tests/support/record_pixels.h"
#include "tests/support/text_env.h"
#include "text/glyph_blit.h"
#include "text/kanji_window.h"
#include "text/mes_display.h"
#include "text/text_attrs.h"
#include "text/text_font.h"

using namespace sb;

namespace {

// Drives the rows of the mes lib through built scripts and compares what they leave in records,
// the text surface, script variables and the wait state. Drawing is checked against reference
// pixels made directly with the font functions, so position, colour and face must all agree. The
// font, the weights and the double-size flag are shared state that outlives a script; some tests
// reset it per case, while the message font test lets its cases build on each other. RunRows stops
// before the end statement, and its stopOnYield flag separates rows that wait from rows that do
// not.
constexpr int Shown = 1, Hidden = 2, Shown8 = 3;

// Gives each test three records of 200 by 80: a shown and a hidden one at 24 bits, and a shown one
// at 8 bits. The drawing font is deleted and the weights are restored first, because rows change
// both. A box that came up without a queued answer fails the test at the end.
class MesLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTextEngine();
    DeleteTextDrawFont();
    ResetTextAAWeights();
    ASSERT_EQ(MakeRecord(Shown, 1, 0, 0, 200, 80, 24), 1);
    ASSERT_EQ(MakeRecord(Hidden, 0, 0, 0, 200, 80, 24), 1);
    ASSERT_EQ(MakeRecord(Shown8, 1, 0, 100, 200, 80, 8), 1);
  }
  void TearDown() override {
    DeleteTextDrawFont();
    EXPECT_EQ(BoxUnscriptedCount(), 0);
  }
  // Starts one lib instruction, the op and then its sub-command byte, and returns the script so
  // that operands can be chained on.
  static Script& Row(Script& s, uint8_t sub) { return s.Op(LibMes).Byte(sub); }
};

// The pixels `text` sets when drawn with `face` at `size` with its cell's
// top-left at (x, y): the reference the drawing rows must match exactly.
std::vector<std::pair<int, int>> GlyphPixels(const char* face, int size, int x, int y, const std::string& text) {
  std::vector<std::pair<int, int>> px;
  int font = FontOpen(face, size);
  FontMetrics m{};
  FontGetMetrics(font, &m);
  const char* p = text.c_str();
  int pen = x;
  // FontNextCode moves p past the character it returns, one byte or two, and gives 0 at the end of
  // the text.
  for (uint32_t code; (code = FontNextCode(&p, false)) != 0;) {
    FontGlyph g{};
    FontGetGlyph(font, code, FontMono, &g);
    // Glyph rows hold one bit per pixel, leftmost pixel in the top bit: column 10 is in byte 1
    // under mask 0x80 >> 2 = 0x20. The glyph's top is measured up from the baseline, so with
    // ascent 14 and top 12 its first row lands at y + 2.
    for (int r = 0; r < g.height; r++)
      for (int c = 0; c < g.width; c++)
        if (g.bits[(size_t)r * g.pitch + c / 8] & (0x80 >> (c % 8)))
          px.push_back({pen + g.left + c, y + m.ascent - g.top + r});
    pen += g.advance;
  }
  FontClose(font);
  return px;
}

// Scans the whole surface, so a stray pixel far from the text also breaks a comparison.
std::vector<std::pair<int, int>> PixelsOf(int n, uint32_t value) {
  std::vector<std::pair<int, int>> px;
  const WindowSurface* s = RecordSurface(n);
  for (int y = 0; y < s->height; y++)
    for (int x = 0; x < s->width; x++)
      if (RecordPixel(n, x, y) == value) px.push_back({x, y});
  return px;
}

// GlyphPixels lists pixels character by character and PixelsOf row by row, so both need one order,
// by y and then x, before they can be compared. Duplicates are kept.
std::vector<std::pair<int, int>> Sorted(std::vector<std::pair<int, int>> v) {
  std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  return v;
}

TEST_F(MesLibTest, MessageWithoutWaitingIsDrawnAndShownAtOnce) {
  Script s;
  s.Op(10).Value(Shown).Value(0).Value(0).Value(200).Value(40);  // _set_text_area
  Set(s, VarMesSpeed, 8);  // slow: _mes would wait
  Row(s, 0).Value(Shown).Str("あいうえお");
  Set(s, 900, 1);
  ClearPresented();
  // With stopOnYield set, true means that no row yielded, even though the message speed is slow.
  ASSERT_TRUE(RunRows(s, true));
  EXPECT_EQ(GetVar(900), 1);
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(MesWindowIndex, Shown);
  // MesText rests on the terminator once the whole message has been used up.
  EXPECT_EQ(*MesText, 0);
  EXPECT_GT(CountInk(Shown, 0, 0, 200, 40, 0), 0);
  ASSERT_GT(PresentedCount(), 0u);
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 100; x += 3) ASSERT_EQ(ScreenPixel(Shown, x, y), RecordPixel(Shown, x, y)) << x << "," << y;

  // A message longer than the area stops at the full page.
  Script p;
  // A 40 by 20 area cannot hold fifteen characters, so MesText must be left pointing at the rest.
  p.Op(10).Value(Hidden).Value(0).Value(0).Value(40).Value(20);
  Row(p, 0).Value(Hidden).Str("あいうえおかきくけこさしすせそ");
  ASSERT_TRUE(RunRows(p, true));
  EXPECT_NE(*MesText, 0);
  EXPECT_EQ(CurrentWaitState, WaitRun);
}

TEST_F(MesLibTest, AntiAliasWeightsAndDoubleSize) {
  // The first operand picks the patterns by how many of their four bits are set: 2 takes 3, 5, 6,
  // 9, 10 and 12. A value of 3 then makes those weights 3 * 512 = 1536 and must leave the others
  // alone. Pattern 0 has no entry, so pattern p is at index p - 1.
  struct {
    int32_t which, value;
    std::vector<int> patterns;  // set to value * 512
  } cases[] = {
      {1, 2, {1, 2, 4, 8}},
      {2, 3, {3, 5, 6, 9, 10, 12}},
      {3, 1, {7, 11, 13, 14}},
      {4, 5, {15}},
  };
  for (auto& c : cases) {
    ResetTextAAWeights();
    int32_t before[15];
    std::copy(TextAAWeights, TextAAWeights + 15, before);
    Script s;
    Row(s, 1).Value(c.which).Value(c.value);
    Row(s, 2).Ref(901).Value(c.which);
    ASSERT_TRUE(RunRows(s));
    for (int p = 1; p <= 15; p++) {
      bool hit = std::find(c.patterns.begin(), c.patterns.end(), p) != c.patterns.end();
      EXPECT_EQ(TextAAWeights[p - 1], hit ? c.value * 512 : before[p - 1]) << c.which << " pattern " << p;
    }
    // The read-back tells only zero from non-zero: a level of 5 gives 1, not 5.
    EXPECT_EQ(GetVar(901), 1) << c.which;
  }
  // Level 0 reads back 0, a negative level 1; double size through which 0.
  Script z;
  Row(z, 1).Value(2).Value(0);
  Row(z, 2).Ref(902).Value(2);
  Row(z, 1).Value(3).Value(-1);
  Row(z, 2).Ref(903).Value(3);
  Row(z, 1).Value(0).Value(1);
  Row(z, 2).Ref(904).Value(0);
  ASSERT_TRUE(RunRows(z));
  EXPECT_EQ(GetVar(902), 0);
  EXPECT_EQ(GetVar(903), 1);
  EXPECT_EQ(TextDoubleSize, 1);
  EXPECT_EQ(GetVar(904), 1);

  // Which 7 reads its value and changes nothing; reads of 5 and -1 leave
  // the result alone. The instructions after them still run.
  int32_t before[15];
  std::copy(TextAAWeights, TextAAWeights + 15, before);
  // Values the read row does not produce, so an unwanted write of 0 or 1 would show.
  SetVar(905, 77), SetVar(906, 78);
  Script o;
  // The value is an expression that must still be evaluated, or the script would go on in the
  // middle of the operand.
  Row(o, 1).Value(7).Value(Var(5) + 9);
  Row(o, 2).Ref(905).Value(5);
  Row(o, 2).Ref(906).Value(-1);
  Set(o, 907, 1);
  ASSERT_TRUE(RunRows(o));
  EXPECT_TRUE(std::equal(before, before + 15, TextAAWeights));
  EXPECT_EQ(GetVar(905), 77);
  EXPECT_EQ(GetVar(906), 78);
  EXPECT_EQ(GetVar(907), 1);
}

TEST_F(MesLibTest, DrawTextPixelsExtentsAndScreenCopies) {
  std::string text = Sjis(u8"永Ab");
  // size and face are the operands of row 3; refFace and refSize name the font its output must
  // equal. Size 0 falls back to 16 pixels.
  struct {
    int size, face;
    const char* refFace;
    int refSize;
  } fonts[] = {
      {0, 0, "ＭＳ ゴシック", 16},   // no font made: the default face
      {24, 0, "ＭＳ ゴシック", 24},
      {20, 1, "ＭＳ 明朝", 20},
      {18, 9, "ＭＳ ゴシック", 18},  // any other face: the lookup's choice
  };
  for (auto& f : fonts) {
    for (int rec : {Shown, Hidden}) {
      // Both subs draw the same pixels and return the same extents; they differ in that 4 also
      // presents a shown record.
      for (int sub : {4, 5}) {
        // Blackens the record, so the pixels collected afterwards come from this case alone.
        ClsWindow(0, 0x000000, 1, rec, 0, 0, 200, 80, 0);
        Script s;
        Row(s, 3).Value(f.size).Value(f.face);
        Row(s, (uint8_t)sub).Value(rec).Value(7).Value(5).Value(0x00306090).Ref(910).Ref(911).Str(text);
        ClearPresented();
        ASSERT_TRUE(RunRows(s));
        // The colour operand has red in its low byte and the record has it in the high one:
        // 0x00306090 is stored as 0x906030.
        EXPECT_EQ(Sorted(PixelsOf(rec, 0x906030)), Sorted(GlyphPixels(f.refFace, f.refSize, 7, 5, text)))
            << f.size << "/" << f.face;
        int font = FontOpen(f.refFace, f.refSize);
        FontMetrics m{};
        FontGetMetrics(font, &m);
        EXPECT_EQ(GetVar(910), FontTextWidth(font, text.c_str(), false));
        EXPECT_EQ(GetVar(911), m.height);
        FontClose(font);
        bool shows = rec == Shown && sub == 4;
        EXPECT_EQ(PresentedCount() > 0, shows) << rec << "/" << sub;
        if (shows) EXPECT_EQ(ScreenPixel(Shown, 7 + 1, 5 + 8), RecordPixel(Shown, 8, 13));
      }
    }
  }
  EXPECT_EQ(TextDrawFontHandle() != 0, true);

  // An empty text: width 0, the cell height; an 8-bit record takes the
  // nearest colour; a record without a surface draws nothing and still
  // measures.
  Script e;
  Row(e, 5).Value(Hidden).Value(0).Value(0).Value(0xFFFFFF).Ref(912).Ref(913).Str("");
  Row(e, 5).Value(Shown8).Value(2).Value(2).Value(0).Ref(914).Ref(915).Str(text);
  // Record 250 was not made by this test. Its width must still equal the one measured for the
  // 8-bit record, as text and font are the same.
  Row(e, 4).Value(250).Value(2).Value(2).Value(0).Ref(916).Ref(917).Str(text);
  ASSERT_TRUE(RunRows(e));
  EXPECT_EQ(GetVar(912), 0);
  EXPECT_GT(GetVar(913), 0);
  EXPECT_EQ(GetVar(916), GetVar(914));
  EXPECT_GT(GetVar(916), 0);
}

TEST_F(MesLibTest, WaitsPushTheirStatesAndYield) {
  struct {
    uint8_t sub;
    int32_t state;
  } cases[] = {{6, WaitAnyInput}, {7, WaitMciMovieSkippable}};
  for (auto& c : cases) {
    // Drops the state pushed by the case before, so the check sees only this row's push.
    ResetWaitState();
    Script s;
    Row(s, c.sub);
    Set(s, 920, 1);
    SetVar(920, 0);
    // false here is the yield itself: the run stops at the wait, before the instruction that would
    // set variable 920.
    EXPECT_FALSE(RunRows(s, true));
    EXPECT_EQ(CurrentWaitState, c.state);
    EXPECT_EQ(GetVar(920), 0);
  }
}

// A fingerprint of the message font: the text surface's pixels for one
// character.
std::vector<bool> MessageGlyph() {
  // Cleared before and after, so that old ink does not enter the fingerprint and the glyph does
  // not stay behind for the next check.
  ClearKanjiWindow();
  OutputTextRun(0, 0, "永", 2, 0);
  std::vector<bool> px;
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 48; x++) px.push_back(KanjiPixel(x, y));
  ClearKanjiWindow();
  return px;
}

TEST_F(MesLibTest, MessageFontRows) {
  CreateTextFont(20, 0, "ＭＳ ゴシック");
  std::vector<bool> gothic = MessageGlyph();
  CreateTextFont(20, 0, "ＭＳ 明朝");
  std::vector<bool> mincho = MessageGlyph();
  // If both faces drew the same glyph, the comparisons below could not tell which one is in use.
  ASSERT_NE(gothic, mincho);

  // The cases run in order with no reset between them. Face 5 is expected to keep the mincho font
  // of the case above it, and sub 13 keeps the 24 pixels and double size left by {12, 1}, where 12
  // was doubled to 24.
  struct {
    uint8_t sub;
    std::vector<int32_t> values;
    const char8_t* face;  // for 12 and 13
    bool isMincho;
    int pixels, dbl;
  } cases[] = {
      {8, {0}, nullptr, false, 20, 0},
      {8, {1}, nullptr, true, 20, 0},
      {8, {5}, nullptr, true, 20, 0},  // no font made: the last stays
      {12, {24, 0}, u8"ＭＳ ゴシック", false, 24, 0},
      {12, {12, 1}, u8"ＭＳ 明朝", true, 24, 1},
      {13, {}, u8"ＭＳ ゴシック", false, 24, 1},
  };
  for (auto& c : cases) {
    // A planted pixel: the row passes only if it clears the text surface.
    SetKanjiPixel(3, 3, true);
    Script s;
    Row(s, c.sub);
    for (int32_t v : c.values) s.Value(v);
    if (c.face) s.Str(Sjis(c.face));
    ASSERT_TRUE(RunRows(s));
    EXPECT_FALSE(KanjiPixel(3, 3)) << (int)c.sub;  // cleared in every case
    EXPECT_EQ(TextFontPixelSize(), c.pixels) << (int)c.sub;
    EXPECT_EQ(TextDoubleSize, c.dbl) << (int)c.sub;
    // The two fingerprints were taken at 20 pixels, so the glyph can be compared only at that
    // size.
    if (c.pixels == 20) EXPECT_EQ(MessageGlyph(), c.isMincho ? mincho : gothic) << (int)c.sub;
  }
}

FontFamilyInfo Face(const char8_t* name, bool outline, bool fixed) {
  return {Sjis(name), outline, fixed};
}

TEST_F(MesLibTest, FontListKeepsFixedOutlineFacesOnly) {
  // Two names survive: 等幅Ａ at index 0 and MonoB at index 1. The others fall out as a bitmap face,
  // a proportional face, an @ name, and the two ＭＳ faces, which are left out although they are
  // fixed outline faces.
  std::vector<FontFamilyInfo> faces = {
      Face(u8"ビットマップ等幅", false, true), Face(u8"可変幅", true, false),
      Face(u8"@縦等幅", true, true),         Face(u8"ＭＳ ゴシック", true, true),
      Face(u8"等幅Ａ", true, true),          Face(u8"ＭＳ 明朝", true, true),
      Face(u8"MonoB", true, true),
  };
  HeadlessSetFontFamilies(&faces);
  StoreStringVar(3, 0, "MonoB");
  StoreStringVar(4, 0, Sjis(u8"ＭＳ ゴシック").c_str());
  StoreStringVar(5, 0, "keep");
  Script s;
  // Row 9 builds the list that rows 10 and 11 read, so it has to run first.
  Row(s, 9);
  // The last operand is the number of the string variable holding the name to find; the result is
  // its index in the list, or -1.
  Row(s, 10).Ref(930).Value(3);
  Row(s, 10).Ref(931).Value(4);
  Row(s, 11).Ref(932).Value(0).Value(6);
  Row(s, 11).Ref(933).Value(1).Value(7);
  // A refused index gives -1 and leaves the target string as it was, hence "keep" in string
  // variable 5.
  Row(s, 11).Ref(934).Value(2).Value(5);
  Row(s, 11).Ref(935).Value(-1).Value(5);
  ASSERT_TRUE(RunRows(s));
  EXPECT_EQ(GetVar(930), 1);
  EXPECT_EQ(GetVar(931), -1);
  EXPECT_EQ(GetVar(932), 0);
  EXPECT_EQ(StringVarText(6, 0), Sjis(u8"等幅Ａ"));
  EXPECT_EQ(GetVar(933), 0);
  EXPECT_EQ(std::string(StringVarText(7, 0)), "MonoB");
  EXPECT_EQ(GetVar(934), -1);
  EXPECT_EQ(GetVar(935), -1);  // a negative index is refused too
  EXPECT_EQ(std::string(StringVarText(5, 0)), "keep");
}

TEST_F(MesLibTest, FontListHoldsAtMostSixtyFourFaces) {
  std::vector<FontFamilyInfo> faces;
  // All 70 would pass the filter, so only the limit cuts the list: Mono63 is the last one in at
  // index 63 and Mono64 is not found.
  for (int i = 0; i < 70; i++) faces.push_back({"Mono" + std::to_string(i), true, true});
  // The long name keeps its place at index 1, so the numbering of the others does not move; 255 of
  // its 300 characters come back.
  faces[1].name = std::string(300, 'L');  // cut to the slot
  HeadlessSetFontFamilies(&faces);
  StoreStringVar(3, 0, "Mono63");
  StoreStringVar(4, 0, "Mono64");
  Script s;
  Row(s, 9);
  Row(s, 10).Ref(940).Value(3);
  Row(s, 10).Ref(941).Value(4);
  Row(s, 11).Ref(942).Value(63).Value(6);
  Row(s, 11).Ref(943).Value(64).Value(6);
  Row(s, 11).Ref(944).Value(1).Value(8);
  ASSERT_TRUE(RunRows(s));
  EXPECT_EQ(GetVar(940), 63);
  EXPECT_EQ(GetVar(941), -1);
  EXPECT_EQ(GetVar(942), 0);
  EXPECT_EQ(std::string(StringVarText(6, 0)), "Mono63");
  EXPECT_EQ(GetVar(943), -1);
  EXPECT_EQ(std::string(StringVarText(8, 0)), std::string(255, 'L'));

  // A shorter list afterwards ends where it ends.
  std::vector<FontFamilyInfo> two = {{"Mono0", true, true}, {"Other", true, true}};
  HeadlessSetFontFamilies(&two);
  Script r;
  Row(r, 9);
  // String variable 3 still says Mono63, found at 63 before; -1 shows that leftovers of the longer
  // list are not searched.
  Row(r, 10).Ref(945).Value(3);
  Row(r, 11).Ref(946).Value(2).Value(6);
  ASSERT_TRUE(RunRows(r));
  EXPECT_EQ(GetVar(945), -1);
  EXPECT_EQ(GetVar(946), -1);

  // The default headless list has only the built-in faces: nothing to offer.
  HeadlessSetFontFamilies(nullptr);
  Script d;
  Row(d, 9);
  Row(d, 11).Ref(947).Value(0).Value(6);
  ASSERT_TRUE(RunRows(d));
  EXPECT_EQ(GetVar(947), -1);
}

TEST_F(MesLibTest, UndefinedRowsShowTheBoxAndGoOn) {
  // 14 is the first number after the rows used above; 0x80 and 0xFF would turn negative if the
  // byte were read as signed.
  for (uint8_t sub : {14, 0x80, 0xFF}) {
    // This loop does not repeat the set-up, so the log is emptied by hand to keep the count at
    // one.
    BoxLogClear();
    BoxQueueAnswer(IDOK);
    Script s;
    Row(s, sub).Value(1).Str("skipped");
    // Stores this round's own number, so a value left by an earlier round cannot pass for success.
    Set(s, 950, sub);
    ASSERT_TRUE(RunRows(s));
    EXPECT_EQ(GetVar(950), sub);
    ASSERT_EQ(BoxLog().size(), 1u);
    EXPECT_EQ(BoxLog()[0].text, BoxText(u8"mes lib:未定義命令です (INIT.SO4)"));
    EXPECT_EQ(BoxLog()[0].flags, 48u);
  }
}

}  // namespace
