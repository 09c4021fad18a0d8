// Click areas through the main window's procedure: hover and pressed looks
// follow the pointer and the primary button, the release sends the area's
// command id to the script's menu event, inert areas swallow clicks, and
// the table's marks survive a clear of the areas.
#include "text/click_areas.h"

#include <gtest/gtest.h>

#include "core/script/events.h"
#include "core/script/soc_stack.h"
#include "tests/text/choice_fixture.h"

using namespace sb;

namespace {

class ClickAreas : public AreaChoices {
 public:
  // Area n over (x, y, 100, 30) of record 0 with command id `id`, looks from
  // record 1's colours 1 (normal), 2 (hover) and 3 (pressed).
  void Area(int32_t n, int32_t id, int x, int y, int32_t pressedX = 0) {
    const int32_t f[15] = {id, 0, x, y, 100, 30, 1, 0, 0, 1, 0, 40, 1, pressedX, 80};
    ASSERT_EQ(SetClickArea(n, f), 1);
  }
  uint32_t At(int x, int y) { return RecordPixel(0, x, y); }
};

TEST_F(ClickAreas, LooksFollowThePointerAndTheReleaseSendsTheCommand) {
  SetEventLabel(MenuEvent, 0);
  Area(3, 303, 0, 0);
  Area(5, 505, 200, 0);
  MoveTo(10, 10);
  EXPECT_EQ(At(0, 0), 2u);
  // Press on area 3, move to area 5 with the button held, release there.
  Button(true);
  EXPECT_EQ(At(0, 0), 3u);
  MoveTo(210, 10);
  EXPECT_EQ(At(0, 0), 1u);
  EXPECT_EQ(At(200, 0), 2u);
  EXPECT_EQ(SocStackDepth, 0);
  Button(false);
  EXPECT_EQ(LastMenuId, 505);
  EXPECT_EQ(SocStackDepth, 1);  // the menu event was entered
  EXPECT_EQ(At(200, 0), 2u);    // hovered again under the pointer
  EXPECT_EQ(ClickAreaCurrent, 5);
  // Off every area the current one is back to normal.
  MoveTo(500, 500);
  EXPECT_EQ(At(200, 0), 1u);
  EXPECT_EQ(ClickAreaLook, 0);
}

TEST_F(ClickAreas, PressOutsideAndReleaseOverAnAreaSendsItsCommand) {
  Area(2, 202, 0, 0);
  LastMenuId = 0;
  MoveTo(500, 500);
  Button(true);
  MoveTo(10, 10);
  Button(false);
  EXPECT_EQ(LastMenuId, 202);
}

TEST_F(ClickAreas, OverlappingAreasTheLowerNumberWins) {
  Area(9, 909, 0, 0);
  Area(4, 404, 50, 10);
  EXPECT_EQ(ClickAreaAt(0, 60, 20), 4);
  EXPECT_EQ(ClickAreaAt(0, 10, 20), 9);
  EXPECT_EQ(ClickAreaAt(1, 60, 20), -1);  // another window
  Click(60, 20);
  EXPECT_EQ(LastMenuId, 404);
}

TEST_F(ClickAreas, InertAreaSwallowsTheClickOfAClickWait) {
  Area(1, 101, 0, 0, ClickAreaInert);
  LastMenuId = 0;
  PushWaitState(WaitClick);
  Click(10, 10);
  EXPECT_EQ(CurrentWaitState, WaitClick);
  EXPECT_EQ(LastMenuId, 0);
  EXPECT_EQ(At(0, 0), 2u);  // it still hovers
  Click(300, 300);
  EXPECT_NE(CurrentWaitState, WaitClick);
}

TEST_F(ClickAreas, AreasComeBeforeTheChoices) {
  AddArea(1, 0, 0);
  Start(0x10000, 0, 0, 400, 300);
  Area(0, 77, 0, 0);
  Click(10, 10);
  EXPECT_EQ(CurrentWaitState, WaitSelect);
  EXPECT_EQ(LastMenuId, 77);
}

TEST_F(ClickAreas, ClearingKeepsTheMarksOfAreasOneTo255) {
  Area(0, 1, 0, 0);
  Area(1, 2, 200, 0);
  ClearClickAreas();
  EXPECT_EQ(ClickAreasOn, 0);
  EXPECT_EQ(ClickAreaMouseMove(0, 210, 10), 0);
  Area(7, 8, 400, 0);
  EXPECT_EQ(ClickAreaAt(0, 210, 10), 1);
  EXPECT_EQ(ClickAreaAt(0, 10, 10), -1);
  // Clearing the last used area switches them off; numbers outside the
  // table change nothing.
  for (int n : {1, 7}) ClearClickArea(n);
  EXPECT_EQ(ClickAreasOn, 0);
  const int32_t f[15] = {};
  EXPECT_EQ(SetClickArea(256, f), 0);
  EXPECT_EQ(SetClickArea(-1, f), 0);
  EXPECT_EQ(ClearClickArea(1000), 0);
  EXPECT_EQ(ClickAreasOn, 0);
}

}  // namespace
