// Message layout through the cursor and the drawn cells: new lines, the
// indent character, the line-end reserve, tabs, vertical columns, page full,
// every escape, and broken texts that must end without a crash.
#include "text/mes_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/script_vars.h"
#include "app/timer_pass.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "platform/windows/box.h"
#include "platform/host/headless.h"
#include "tests/support/graphics_env.h"
#include "tests/support/text_env.h"
#include "text/text_attrs.h"

using namespace sb;

namespace {

constexpr int Rec = 1;

class MesLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTextEngine();
    ASSERT_EQ(MakeRecord(Rec, 0, 0, 0, 400, 300, 24), 1);
    SetVar(VarTextFlags, 0);  // plain: a full-width cell is 16 x 16
    SetTextArea(Rec, 10, 10, 160, 100);
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }

  WindowRecord& R() { return WindowTable[Rec]; }

  // Calls DrawMesChar until the text ends or a stop; the results in order.
  std::vector<int> Lay(const std::string& text, int maxCalls = 1000) {
    held_ = text;
    pos_ = held_.c_str();
    return Continue(maxCalls);
  }
  std::vector<int> Continue(int maxCalls = 1000, bool stopAtStops = true) {
    std::vector<int> results;
    while (*pos_ && (int)results.size() < maxCalls) {
      int r = DrawMesChar(Rec, pos_, 0);
      results.push_back(r);
      if (stopAtStops && r != MesDrawn) break;
    }
    return results;
  }
  std::string Rest() const { return pos_; }

  std::string held_;
  const char* pos_ = nullptr;
};

struct CursorCase {
  const char* name;
  const char* text;
  int vertical;
  int x, y;  // the cursor after the whole text
};

TEST_F(MesLayoutTest, CursorAfterTexts) {
  const CursorCase cases[] = {
      {"new line resets to the left edge", "あいう-えお", 0, 10 + 32, 26},
      {"slash returns to the area's edge without an indent", "あいう/えお", 0, 10 + 32, 26},
      {"escaped minus draws a character", "あ$-い", 0, 10 + 16 + 8 + 16, 10},
      {"dollar dollar draws a dollar", "$$", 0, 18, 10},
      {"separator", "$.$O$o", 0, 10, 10},
      {"home with indent kept, then 5", "あい$M3$.5", 0, 18, 10},
      {"vertical: half width takes the full cell", "AB", 1, 170, 10 + 32},
      {"vertical new column", "あ-い", 1, 170 - 16, 26},
      {"bar sets the indent for slash", "あ|い/う", 0, 10 + 16 + 16, 26},
  };
  for (const CursorCase& c : cases) {
    SetTextVertical(c.vertical);
    SetTextArea(Rec, 10, 10, 160, 100);
    Lay(c.text);
    EXPECT_EQ(Rest(), "") << c.name;
    EXPECT_EQ(R().textX, c.x) << c.name;
    EXPECT_EQ(R().textY, c.y) << c.name;
  }
}

// The same layout with the attributes every program starts with (the start's
// own system variables: bold and shadow, flags 3), where a full-width cell
// is 18 x 17 and a half-width one 10 x 17, and with the plain ones.
TEST_F(MesLayoutTest, CursorAfterTextsWithThePlayersStartAttributes) {
  struct Attrs {
    const char* name;
    bool start;  // the start's variables; else plain (flags 0)
    int full, half, line;
  } attrs[] = {{"plain", false, 16, 8, 16}, {"start", true, 18, 10, 17}};
  for (const Attrs& a : attrs) {
    ResetTextEngine();
    ASSERT_EQ(MakeRecord(Rec, 0, 0, 0, 400, 300, 24), 1);
    if (a.start) SetSystemVarStartValues();
    else SetVar(VarTextFlags, 0);
    if (a.start) ASSERT_EQ(GetVar(VarTextFlags), 3);
    struct {
      const char* name;
      const char* text;
      int x, y;
    } cases[] = {
        {"new line", "あいう-えお", 10 + 2 * a.full, 10 + a.line},
        {"slash", "あいう/えお", 10 + 2 * a.full, 10 + a.line},
        {"escaped minus", "あ$-い", 10 + 2 * a.full + a.half, 10},
        {"half-width", "AB", 10 + 2 * a.half, 10},
        {"bar indent", "あ|い/う", 10 + 2 * a.full, 10 + a.line},
        // Ten cells fill the 160-pixel line at 16, eight at 18: the rest wraps.
        {"wrap", "あいうえおかきくけこさ", 10 + (11 - 160 / a.full) * a.full, 10 + a.line},
    };
    for (const auto& c : cases) {
      SetTextVertical(0);
      SetTextArea(Rec, 10, 10, 160, 100);
      Lay(c.text);
      EXPECT_EQ(Rest(), "") << a.name << ": " << c.name;
      EXPECT_EQ(R().textX, c.x) << a.name << ": " << c.name;
      EXPECT_EQ(R().textY, c.y) << a.name << ": " << c.name;
    }
  }
}

TEST_F(MesLayoutTest, IndentCharacterHoldsWrappedAndSlashLines) {
  std::string open = "「";
  R().mesChar = (unsigned char)open[0] | (unsigned char)open[1] << 8;
  // 「 and nine more fill the 160-pixel line; the eleventh wraps under あ.
  Lay("「あいうえおかきくけこ");
  EXPECT_EQ(R().lineStart, 26);
  EXPECT_EQ(R().textX, 26 + 16);
  EXPECT_EQ(R().textY, 26);
  Lay("/さ");
  EXPECT_EQ(R().textX, 26 + 16);
  EXPECT_EQ(R().textY, 42);
  Lay("-し");
  EXPECT_EQ(R().textX, 10 + 16);
  EXPECT_EQ(R().lineStart, 10);
}

TEST_F(MesLayoutTest, WrapReserveIsForPunctuationOnly) {
  SetWrapReserve(Rec, 16);
  Lay("あいうえおかきくけ");  // nine: up to 154
  EXPECT_EQ(R().textY, 10);
  Lay("、");  // lead 0x81 may use the reserve
  EXPECT_EQ(R().textX, 170);
  EXPECT_EQ(R().textY, 10);
  SetTextArea(Rec, 10, 10, 160, 100);
  Lay("あいうえおかきくけこ");  // the tenth would end at 170 > 154
  EXPECT_EQ(R().textX, 26);
  EXPECT_EQ(R().textY, 26);
}

TEST_F(MesLayoutTest, TabStops) {
  struct {
    int step, from, to;
  } cases[] = {{0, 41, 41}, {40, 41, 80}, {40, 40, 40}, {40, 0, 0}, {40, 1, 40}};
  for (auto& c : cases) {
    SetTabStep(Rec, c.step);
    R().textX = 10 + c.from;
    Lay("_");
    EXPECT_EQ(R().textX, 10 + c.to) << c.step << " " << c.from;
  }
}

TEST_F(MesLayoutTest, PageFullKeepsTheCharacterForTheNextPage) {
  SetTextArea(Rec, 10, 10, 32, 32);  // two lines of two
  std::vector<int> r = Lay("あいうえお");
  ASSERT_EQ(r.back(), MesPageEnd);
  EXPECT_EQ(Rest(), "お");
  int before = CountInk(Rec, 0, 0, 400, 300, 0);
  ClearTextPage(Rec);  // clear colour 0
  EXPECT_EQ(CountInk(Rec, 0, 0, 400, 300, 0), 0);
  EXPECT_GT(before, 0);
  Continue();
  EXPECT_EQ(Rest(), "");
  EXPECT_EQ(R().textX, 26);
  EXPECT_EQ(R().textY, 10);
  EXPECT_GT(CountInk(Rec, 10, 10, 16, 16, 0), 0);

  // A new line that does not fit is a page end too, behind the minus.
  SetTextArea(Rec, 10, 10, 160, 16);
  r = Lay("あ-い");
  EXPECT_EQ(r.back(), MesPageEnd);
  EXPECT_EQ(Rest(), "い");
}

// A page end keeps an escaped or registered character whole for the next
// page: the text resumes at its "$".
TEST_F(MesLayoutTest, PageEndKeepsEscapedCharacters) {
  for (const char* last : {"$$", "$G3", "$-"}) {
    SetTextArea(Rec, 10, 10, 32, 16);  // one line of two
    std::vector<int> r = Lay(std::string("あい") + last);
    ASSERT_EQ(r.back(), MesPageEnd) << last;
    EXPECT_EQ(Rest(), last);
  }
}

TEST_F(MesLayoutTest, StopsAndEscapes) {
  std::vector<int> r = Lay("あ$H0い");
  EXPECT_EQ(r.back(), MesClickStop);
  EXPECT_EQ(Rest(), "い");
  r = Lay("$W500う");
  EXPECT_EQ(r.back(), MesTimedStop);
  EXPECT_EQ(WaitDeadline, 500u);
  EXPECT_EQ(Rest(), "う");
  // Without a number the wait is ignored.
  r = Lay("$Wう");
  EXPECT_EQ(r, std::vector<int>{MesDrawn});
  // Variables and attributes.
  Lay("$BR50=7$br51=R50");
  EXPECT_EQ(GetVar(50), 7);
  EXPECT_EQ(GetVar(51), 7);
  Lay("$C0=2$c0=3");
  EXPECT_EQ(GetVar(VarTextColour), 3);
  RestoreTextAttrs();
  EXPECT_EQ(GetVar(VarTextColour), 255);
}

TEST_F(MesLayoutTest, ClearAndHomeEscapes) {
  R().clearColour = 0;
  struct {
    int v;
    bool clears;
    int x, y;
  } cases[] = {{0, true, 58, 42}, {1, false, 10, 10}, {2, true, 10, 10}, {3, false, 26, 10}, {4, true, 26, 10},
               {9, false, 58, 42}};
  for (auto& c : cases) {
    SetTextArea(Rec, 10, 10, 160, 100);
    Lay("あ|い-/あいう");  // indent 26 after "あ|"
    R().lineStart = 26;
    R().textX = 58, R().textY = 42;
    std::string esc = "$M" + std::to_string(c.v);
    Lay(esc);
    EXPECT_EQ(CountInk(Rec, 0, 0, 400, 300, 0) == 0, c.clears) << c.v;
    EXPECT_EQ(R().textX, c.x) << c.v;
    EXPECT_EQ(R().textY, c.y) << c.v;
  }
}

// Broken texts end, draw what they can and keep correct extents.
TEST_F(MesLayoutTest, MalformedEscapesAreConsumedAndTheTextGoesOn) {
  struct {
    const char* text;
    int x;  // cursor after the text (half-width "x" is 8 wide)
  } cases[] = {
      {"$Bx", 18},       {"$BRx", 18},     {"$BR5x", 18},   {"$BR5=x", 18}, {"$Cx", 18},
      {"$C9=1x", 18},    {"$Gx", 18},     {"$G99x", 18},
      // No sign: the minus is a new line and the digits are text.
      {"$C-1=1x", 42},   {"$G-1x", 26},
      {"$Hx", 18},       {"$H5x", 18},     {"$Mx", 18},     {"$BR99999999=1x", 18},
      {"$", 10},         {"x$", 18},       {"$BR", 10},     {"$C0=", 10},
  };
  for (auto& c : cases) {
    SetTextArea(Rec, 10, 10, 160, 100);
    Lay(c.text);
    EXPECT_EQ(Rest(), "") << c.text;
    EXPECT_EQ(R().textX, c.x) << c.text;
  }
  RestoreTextAttrs();
  EXPECT_EQ(GetVar(VarTextColour), 255);
}

TEST_F(MesLayoutTest, LeadByteBeforeTheEndIsOneCharacter) {
  std::string text = "あ";
  text += '\x82';
  std::vector<int> r = Lay(text);
  EXPECT_EQ(Rest(), "");
  EXPECT_EQ(r.size(), 2u);
}

TEST_F(MesLayoutTest, CharactersThatNeverFitDoNotStopForEver) {
  struct {
    int w, h, vertical;
  } areas[] = {{160, 8, 0}, {8, 100, 0}, {8, 8, 0}, {160, 8, 1}, {8, 100, 1}, {0, 0, 0}, {-5, -5, 1}};
  for (auto& a : areas) {
    SetTextVertical(a.vertical);
    SetTextArea(Rec, 10, 10, a.w, a.h);
    int stops = 0;
    Lay("あいうえお");
    while (*pos_ && stops < 100) {
      ClearTextPage(Rec);
      stops++;
      Continue();
    }
    EXPECT_LT(stops, 10) << a.w << "x" << a.h << " v" << a.vertical;
  }
}

TEST_F(MesLayoutTest, AbsurdCoordinatesDoNotOverflow) {
  SetTabStep(Rec, -1);
  R().areaX = INT32_MAX - 5;
  R().areaWidth = INT32_MAX;
  R().textX = INT32_MIN;
  Lay("_あ-い/う_");
  SetTabStep(Rec, INT32_MIN);
  R().textX = INT32_MAX;
  Lay("_あ");
  SUCCEED();
}

TEST_F(MesLayoutTest, TextAreaOperationsBothDirections) {
  SetTextArea(Rec, 20, 30, 100, 50);
  EXPECT_EQ(R().areaX, 20);
  EXPECT_EQ(R().lineStart, 20);
  MoveTextArea(Rec, 25, 40);
  EXPECT_EQ(R().textX, 25);
  EXPECT_EQ(R().textY, 40);
  SetTextVertical(1);
  SetTextArea(Rec, 20, 30, 100, 50);
  EXPECT_EQ(R().areaX, 120);
  EXPECT_EQ(R().textX, 120);
  EXPECT_EQ(R().lineStart, 30);
  Lay("あ");
  MoveTextArea(Rec, 0, 0);
  EXPECT_EQ(R().areaX, 100);
  EXPECT_EQ(R().textX, 100);
  EXPECT_EQ(R().textY, 16);
  // Clearing in vertical mode takes the area left of its right edge.
  Lay("あいう");
  EXPECT_GT(CountInk(Rec, 0, 0, 100, 50, 0), 0);
  ClearTextArea(Rec);
  EXPECT_EQ(CountInk(Rec, 0, 0, 100, 50, 0), 0);
  EXPECT_GT(CountInk(Rec, 104, 30, 16, 16, 0), 0);  // the first one, outside the moved area
}

TEST_F(MesLayoutTest, ClearModeCopiesFromTheSource) {
  ASSERT_EQ(MakeRecord(2, 0, 0, 0, 400, 300, 24), 1);
  ClsWindow(0, 0x00FF00, 1, 2, 0, 0, 400, 300, 0);
  SetClearMode(Rec, 1);
  SetClearSource(Rec, 2, 0, 0, -1);
  ClearTextArea(Rec);
  EXPECT_EQ(RecordPixel(Rec, 10, 10), 0x00FF00u);
  EXPECT_EQ(RecordPixel(Rec, 169, 109), 0x00FF00u);
  EXPECT_EQ(RecordPixel(Rec, 170, 110), 0u);
}

}  // namespace
