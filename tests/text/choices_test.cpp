// The choice screen on the engine's own window procedures: layout of text
// choices in rows and columns, the looks drawn in each layer and in the
// target, the current choice at the start, the pointer warp, the hit test of
// icon-data choices and their drawing lists, and the mouse (moves, presses,
// releases) injected through the headless backend.
#include "text/choices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builds/build.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"
#include "platform/windows/input.h"
#include "tests/support/graphics_env.h"
#include "tests/support/text_env.h"
#include "tests/support/window_env.h"
#include "text/click_areas.h"
#include "text/decorated.h"
#include "text/select_keys.h"
#include "text/text_attrs.h"
#include "text/wait_mark.h"
#include "tests/text/choice_fixture.h"

using namespace sb;

namespace {

TEST_F(ChoiceScreen, TextChoicesStandInRowsAndRingWithTheArrows) {
  AddTextChoice(1, "alpha");
  AddTextChoice(2, "beta");
  AddTextChoice(3, "gamma");
  Start(0, 40, 100, 300, 200);
  int h0 = Choices[0].height, h1 = Choices[1].height;
  ASSERT_GT(h0, 0);
  EXPECT_EQ(Choices[0].y, 0);
  EXPECT_EQ(Choices[1].y, h0);
  EXPECT_EQ(Choices[2].y, h0 + h1);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(Choices[i].x, 0);
    EXPECT_EQ(Choices[i].width, 300);
    EXPECT_EQ(Choices[i].normalWindow, 256);
    EXPECT_EQ(Choices[i].hoverWindow, 257);
    EXPECT_EQ(Choices[i].pressedWindow, 258);
  }
  EXPECT_EQ(Choices[2].linkDown, 0);
  EXPECT_EQ(Choices[0].linkUp, 2);
  EXPECT_EQ(Choices[1].linkDown, 2);

  // Each layer holds every choice in its group's look: the normal layer the
  // target's picture with text, the hover and pressed layers (box bit in
  // their start flags) their box colour 251 and 255 behind the text.
  EXPECT_EQ(RecordPixel(256, 299, h0 - 1), (uint32_t)Back);
  EXPECT_GT(CountInk(256, 0, h0, 300, h1, Back), 0);
  EXPECT_EQ(RecordPixel(257, 299, h0 - 1), 251u);
  EXPECT_EQ(RecordPixel(258, 299, h0 - 1), 255u);
  // The target: the current choice (the first) in its hover look, the
  // others in their normal look.
  EXPECT_EQ(RecordPixel(0, 40 + 299, 100), 251u);
  EXPECT_EQ(RecordPixel(0, 40 + 299, 100 + h0), (uint32_t)Back);
  EXPECT_GT(Ink(0, Choices[1], 40, 100), 0);
  EXPECT_EQ(GetCurrentChoice(), 0);
  EXPECT_EQ(SelectState.look, LookHover);
}

TEST_F(ChoiceScreen, WidthModes) {
  struct {
    int mode;
    bool widest;  // else each its own string's width
  } cases[] = {{1, true}, {2, false}};
  for (const auto& c : cases) {
    ClearChoices();
    AddTextChoice(1, "a");
    AddTextChoice(2, "a much longer line");
    ASSERT_EQ(Select(Result, On | c.mode << 4, EngineColourTable, 0, 0, 0, 400, 100), 1);
    int w0 = 0, w1 = 0, h = 0;
    SetVar(VarTextFlags, GetVar(1008) & ~TextFlagBox);
    GetStringExtent("a", &w0, &h);
    GetStringExtent("a much longer line", &w1, &h);
    EXPECT_EQ(Choices[0].width, c.widest ? w1 : w0) << c.mode;
    EXPECT_EQ(Choices[1].width, w1) << c.mode;
  }
}

// Columns of different widths stand side by side from the right, the first
// choice furthest right, none drawn over another.
TEST_F(ChoiceScreen, VerticalColumnsNeverOverlap) {
  SetTextVertical(1);
  AddTextChoice(1, "ab");
  AddTextChoice(2, Sjis(u8"漢字").c_str());
  AddTextChoice(3, Sjis(u8"仮名").c_str());  // a layout by column positions alone puts it over the second
  Start(0, 100, 50, 300, 200);
  int64_t covered = 0;
  for (int i = 0; i < 3; i++) {
    covered += Choices[i].width;
    EXPECT_GE(Choices[i].x, 0);
    EXPECT_EQ(Choices[i].y, 0);
    EXPECT_EQ(Choices[i].height, 200);
    for (int j = i + 1; j < 3; j++) {
      bool apart = Choices[i].x >= Choices[j].x + Choices[j].width || Choices[j].x >= Choices[i].x + Choices[i].width;
      EXPECT_TRUE(apart) << i << " and " << j;
      EXPECT_GT(Choices[i].x, Choices[j].x) << "the earlier choice stands further right";
    }
  }
  EXPECT_LT(Choices[0].width, Choices[1].width);
  EXPECT_EQ(Choices[0].x + Choices[0].width, covered);
  EXPECT_EQ(Choices[2].x, 0);
  // Left goes to the next column.
  EXPECT_EQ(Choices[0].linkLeft, 1);
  EXPECT_EQ(Choices[2].linkLeft, 0);
}

TEST_F(ChoiceScreen, CurrentChoiceAtTheStart) {
  AddTextChoice(5, "one");
  AddTextChoice(6, "two");
  SetVar(Result, 6);
  Start(0, 0, 0, 200, 100);
  EXPECT_EQ(GetCurrentChoice(), 1);
  EXPECT_EQ(GetSelectedValue(), 6);
  EXPECT_EQ(RecordPixel(0, 199, Choices[1].y), 251u);
  PopWaitState();
  // No current choice: every choice in its normal look.
  ClsWindow(0, Back, 0, 0, 0, 0, 800, 600, 0);
  Start(0x10000, 0, 0, 200, 100);
  EXPECT_EQ(GetCurrentChoice(), -1);
  EXPECT_EQ(RecordPixel(0, 199, Choices[1].y), (uint32_t)Back);
  PopWaitState();
  // A choice under the pointer wins, unless the start mode ignores it.
  MoveTo(10, Choices[0].y + 2);
  Start(0, 0, 0, 200, 100);
  EXPECT_EQ(GetCurrentChoice(), 0);
  PopWaitState();
  SetSelectStartMode(1);
  Start(0, 0, 0, 200, 100);
  EXPECT_EQ(GetCurrentChoice(), 1);
}

TEST_F(ChoiceScreen, SuppressionLeavesOtherTextChoicesUndrawn) {
  AddTextChoice(1, "one");
  AddTextChoice(2, "two");
  Start(0x200, 20, 20, 200, 100);
  EXPECT_EQ(Ink(0, Choices[1], 20, 20), 0);
  EXPECT_EQ(RecordPixel(0, 20 + 199, 20), 251u);
  PopWaitState();
  ClsWindow(0, Back, 0, 0, 0, 0, 800, 600, 0);
  Start(0x100, 20, 20, 200, 100);
  EXPECT_EQ(Ink(0, Choices[0], 20, 20), 0);
  EXPECT_GT(Ink(0, Choices[1], 20, 20), 0);
}

TEST_F(AreaChoices, WarpMovesThePointerOntoTheCurrentChoice) {
  AddArea(1, 10, 20);
  SetSelectWarp(1);
  Start(0, 100, 50, 400, 300);
  POINT want = ScreenPointOf(0, 100 + 10 + 170, 50 + 20 + 20);
  EXPECT_EQ(HeadlessLastWarp().x, want.x);
  EXPECT_EQ(HeadlessLastWarp().y, want.y);
  // The uninstaller aims at three quarters and the middle, whatever the size.
  const BuildConfig* saved = CurrentBuild;
  CurrentBuild = &PeldrinBuild;
  POINT p = ChoiceWarpPoint(0);
  CurrentBuild = saved;
  EXPECT_EQ(p.x, 100 + 10 + 150);
  EXPECT_EQ(p.y, 50 + 20 + 20);
  // A warp point of the script's own is used as it stands.
  SetChoiceWarpPoint(0, 7, 9);
  p = ChoiceWarpPoint(0);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 9);
}

TEST_F(AreaChoices, PressAndReleasePickTheChoiceUnderThePointer) {
  AddArea(1, 0, 0);
  AddArea(2, 0, 50);
  Start(0, 100, 100, 400, 300);
  EXPECT_EQ(LookAt(100, 100), 2u);  // current: hover
  EXPECT_EQ(LookAt(100, 150), 1u);
  MoveTo(110, 160);
  EXPECT_EQ(GetCurrentChoice(), 1);
  EXPECT_EQ(LookAt(100, 100), 1u);
  EXPECT_EQ(LookAt(100, 150), 2u);
  // Press on the first, release on the second: the second is picked.
  MoveTo(110, 110);
  Button(true);
  EXPECT_EQ(LookAt(100, 100), 3u);
  EXPECT_EQ(SelectState.look, LookPressed);
  MoveTo(110, 160);
  EXPECT_EQ(LookAt(100, 100), 1u);
  Button(false);
  EXPECT_EQ(GetVar(Result), 2);
  EXPECT_NE(CurrentWaitState, WaitSelect);
}

TEST_F(AreaChoices, ReleaseOutsideEveryChoicePicksNothing) {
  AddArea(1, 0, 0);
  Start(0, 100, 100, 400, 300);
  SetVar(Result, -9);
  MoveTo(110, 110);
  Button(true);
  MoveTo(600, 500);
  EXPECT_EQ(LookAt(100, 100), 2u);  // off every choice the pressed one hovers
  Button(false);
  EXPECT_EQ(GetVar(Result), -9);
  EXPECT_EQ(CurrentWaitState, WaitSelect);
}

TEST_F(AreaChoices, DisabledChoiceHoversButCannotBePicked) {
  AddArea(1, 0, 0, ChoiceDisabled);
  Start(0x10000, 100, 100, 400, 300);
  SetVar(Result, -9);
  MoveTo(110, 110);
  EXPECT_EQ(LookAt(100, 100), 2u);
  Button(true);
  Button(false);
  SendMessage(main, WM_KEYDOWN, VK_RETURN, 0);
  SendMessage(main, WM_KEYUP, VK_RETURN, 0);
  EXPECT_EQ(GetVar(Result), -9);
  EXPECT_EQ(CurrentWaitState, WaitSelect);
}

TEST_F(AreaChoices, ChoiceWithoutLooksDrawsNothing) {
  AddAreaChoice(4, 0, 0, 0, 200, 40, 1, ChoiceNoLooks, 0, 1, 0, 40, 1, 0, 80);
  Start(0, 100, 100, 400, 300);
  EXPECT_EQ(LookAt(100, 100), (uint32_t)Back);
  Click(110, 110);
  EXPECT_EQ(GetVar(Result), 4);
}

// Icon-data choices take their rectangles and looks from the icon data.
class IconChoices : public ChoiceScreen {
 protected:
  std::vector<int32_t> words;
  void Load() {
    ASSERT_EQ(IconAlloc((int64_t)words.size() * 4), 1);
    std::memcpy(IconData.data(), words.data(), words.size() * 4);
  }
  // A fill of (x, y, 20, 20) of record 0 in `colour`, then the end.
  static std::vector<int32_t> Fill(int32_t colour, int x, int y) { return {-6, 0, colour, 0, x, y, 20, 20, -1}; }
};

TEST_F(IconChoices, RectanglesLooksAndWarpWithoutTheOffset) {
  // 0: rectangles (300, 200, 100, 40) and (500, 200, 20, 20); 9, 18, 27: the looks.
  words = {300, 200, 100, 40, 500, 200, 20, 20, -1};
  for (int32_t colour : {21, 22, 23}) {
    std::vector<int32_t> f = Fill(colour, 300, 200);
    words.insert(words.end(), f.begin(), f.end());
  }
  Load();
  AddAreaChoice(8, 0, ChoiceIconData, 0, 0, 0, 0, 9, 0, 0, 18, 0, 0, 27, 0);
  SetSelectWarp(1);
  Start(0x10000, 100, 50, 400, 300);
  EXPECT_EQ(RecordPixel(0, 300, 200), 21u);
  EXPECT_TRUE(ChoiceHitTest(0, 310, 210));
  EXPECT_TRUE(ChoiceHitTest(0, 505, 205));
  EXPECT_FALSE(ChoiceHitTest(0, 410, 260));  // the rectangle moved by the offset
  // The warp point lies inside the choice that is drawn and hit-tested.
  POINT p = ChoiceWarpPoint(0);
  EXPECT_EQ(p.x, 300 + 75);
  EXPECT_EQ(p.y, 200 + 20);
  EXPECT_TRUE(ChoiceHitTest(0, p.x, p.y));
  MoveTo(310, 210);
  EXPECT_EQ(RecordPixel(0, 300, 200), 22u);
  Button(true);
  EXPECT_EQ(RecordPixel(0, 300, 200), 23u);
  Button(false);
  EXPECT_EQ(GetVar(Result), 8);
}

TEST_F(IconChoices, DrawListsAndRectangleListsStayInsideTheData) {
  struct {
    std::vector<int32_t> words;
    int32_t at;
    bool drawn;
  } cases[] = {
      {{-6, 0, 30, 0, 0, 0, 20, 20, -1}, 0, true},
      {{-6, 0, 30, 0, 0, 0, 20, 20}, 0, true},   // no end mark: the data's end
      {{-6, 0, 30, 0, 0, 0, 20}, 0, false},      // operands cut off
      {{-2, 5, -6, 0, 30, 0, 0, 0, 20, 20}, 0, false},  // a wait is no drawing op
      {{-6, 0, 30, 0, 0, 0, 20, 20, -1}, -1, false},
      {{-6, 0, 30, 0, 0, 0, 20, 20, -1}, 9, false},
      {{-6, 0, 30, 0, 0, 0, 20, 20, -1}, 0x7FFFFFFF, false},
  };
  for (const auto& c : cases) {
    ClsWindow(0, Back, 0, 0, 0, 0, 800, 600, 0);
    words = c.words;
    Load();
    RunDrawList(c.at);
    EXPECT_EQ(RecordPixel(0, 5, 5) == 30u, c.drawn) << c.at << " " << c.words.size();
  }
  // A rectangle list without its end mark ends with the data.
  words = {0, 0, 10, 10, 20, 20};
  Load();
  AddAreaChoice(1, 0, ChoiceIconData, 0, 0, 0, 0, -5, 0, 0, -5, 0, 0, -5, 0);
  AddAreaChoice(2, 0, ChoiceIconData, 1 << 30, 0, 0, 0, -5, 0, 0, -5, 0, 0, -5, 0);
  EXPECT_TRUE(ChoiceHitTest(0, 5, 5));
  EXPECT_FALSE(ChoiceHitTest(0, 25, 25));
  EXPECT_FALSE(ChoiceHitTest(1, 5, 5));
}

TEST(ChoiceList, TextChoiceKeepsItsOwnCopyAndTheListHoldsAtMost256) {
  ClearChoices();
  char text[16];
  std::strcpy(text, "first");
  ASSERT_EQ(AddTextChoice(1, text), 1);
  std::strcpy(text, "XXXXX");  // the script text it came from is gone
  EXPECT_STREQ(GetChoiceText(0), "first");
  for (int i = 1; i < ChoiceCapacity; i++) ASSERT_EQ(AddTextChoice(i, "x"), 1);
  EXPECT_EQ(AddTextChoice(999, "x"), 0);
  EXPECT_EQ(AddAreaChoice(999, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(GetChoiceCount(), ChoiceCapacity);
  EXPECT_EQ(GetChoiceText(-1), nullptr);
  EXPECT_EQ(GetChoiceText(ChoiceCapacity), nullptr);
  int32_t rect[4];
  EXPECT_EQ(GetChoiceRect(ChoiceCapacity, rect), 0);
  EXPECT_EQ(SetChoiceLinks(-1, 0, 0, 0, 0), 0);
  EXPECT_EQ(SetChoiceWarpPoint(300, 0, 0), 0);
  ClearChoices();
  EXPECT_EQ(GetChoiceCount(), 0);
}

TEST_F(ChoiceScreen, MeasureTextChoices) {
  AddTextChoice(1, "ab");
  AddTextChoice(2, "abcd");
  AddAreaChoice(3, 0, 0, 0, 500, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  int32_t w = 0, h = 0;
  ASSERT_EQ(MeasureTextChoices(&w, &h), 1);
  int w0, h0, w1, h1;
  SetVar(VarTextFlags, GetVar(1008) & ~TextFlagBox);
  GetStringExtent("ab", &w0, &h0);
  GetStringExtent("abcd", &w1, &h1);
  EXPECT_EQ(w, w1);
  EXPECT_EQ(h, h0 + h1);
}

}  // namespace

namespace {

// Without a configured size the layers wait for the first selection, which
// makes them at its area's size; a larger area enlarges them.
TEST_F(ChoiceScreen, LayersAreMadeWhenTheAreaNeedsThem) {
  ASSERT_EQ(CreateSelectLayers(0, 0), 1);
  EXPECT_EQ(RecordSurface(256), nullptr);
  AddTextChoice(1, "one");
  Start(0, 0, 0, 300, 200);
  for (int n = 256; n <= 258; n++) {
    ASSERT_NE(RecordSurface(n), nullptr);
    EXPECT_EQ(RecordSurface(n)->width, 300);
  }
  PopWaitState();
  Start(0, 0, 0, 320, 100);
  EXPECT_EQ(RecordSurface(257)->width, 320);
  EXPECT_EQ(RecordSurface(257)->height, 100);
}

}  // namespace
