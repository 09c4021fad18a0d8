// Menus a script builds, chosen by the user on the headless backend: a
// click on the bar opens the pop-up, the keys or a click on an item choose,
// and the choice reaches the main window as the menu event's id; a grey
// item, Escape or a click elsewhere choose nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "commands/menu_table.h"
#include "core/script/events.h"
#include "platform/host/headless.h"
#include "platform/kernel/clock.h"
#include "platform/windows/input.h"
#include "tests/core/statement_run.h"
#include "tests/support/window_env.h"

using namespace sb;

namespace {

class MenuChoiceTest : public ::testing::Test {
 protected:
  HWND main = 0;
  void SetUp() override {
    main = ResetWindowedEngine();
    ClearMenuTable();
    if (!GetMenu(main)) SetMenu(main, CreateMenu());
    KeepMainMenu(main);
    Script s;
    s.Op(31).Value(Const(5)).Value(Const(0)).Value(Const(0)).Value(Const(401)).Str("&Save");
    s.Op(31).Value(Const(5)).Value(Const(1)).Value(Const(0)).Value(Const(402)).Str("&Load");
    s.Op(31).Value(Const(5)).Value(Const(2)).Value(Const(0)).Value(Const(403)).Str("Grey");
    s.Op(36).Value(Const(5)).Value(Const(2)).Value(Const(MF_GRAYED));
    s.Op(33).Value(Const(0)).Value(Const(0)).Value(Const(0)).Value(Const(5)).Str("&File");
    s.Op(31).Value(Const(0)).Value(Const(1)).Value(Const(0)).Value(Const(404)).Str("&Help");
    s.Op(37);
    s.Label("idle");
    s.Op(0x21A).LabelRef("idle");
    RunText(s.Build());
    // The seven menu commands; the timer passes then keep the script idling.
    for (int i = 0; i < 7; i++) ASSERT_EQ(StepInstruction(), 0);
    ASSERT_EQ(GetMenuItemCount(GetMenu(main)), 2);
  }
  void TearDown() override { DestroyMenus(); }

 public:
  POINT BarPoint(int item) {
    RECT r;
    EXPECT_TRUE(MenuBarItemRect(main, item, &r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Row `row` of the pop-up of bar item 0.
  POINT RowPoint(int row) {
    RECT r;
    EXPECT_TRUE(MenuBarItemRect(main, 0, &r));
    return POINT{r.left + 30, r.bottom + MenuPopupPad + row * MenuRowHeight + MenuRowHeight / 2};
  }
  void Click(DWORD* t, POINT p) {
    HeadlessScheduleMouseMove(*t, p.x, p.y);
    HeadlessScheduleButton(*t + 1, VK_LBUTTON, TRUE);
    HeadlessScheduleButton(*t + 2, VK_LBUTTON, FALSE);
    *t += 20;
  }
  void Key(DWORD* t, UINT vk) {
    HeadlessScheduleKey(*t, vk, TRUE);
    HeadlessScheduleKey(*t + 1, vk, FALSE);
    *t += 20;
  }
  // Takes and dispatches messages until the scheduled input is used up,
  // then what that input left queued, as the program's loop does.
  void RunInput() {
    MSG m;
    while (HeadlessPendingInput() > 0 && GetMessage(&m, 0, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
};

TEST_F(MenuChoiceTest, TheUsersChoiceReachesTheMenuEvent) {
  struct Case {
    const char* what;
    int32_t id;  // 0: nothing chosen
    void (*input)(MenuChoiceTest*, DWORD*);
  } cases[] = {
      {"click on the bar, Down, Down, Return", 402,
       [](MenuChoiceTest* f, DWORD* t) {
         f->Click(t, f->BarPoint(0));
         f->Key(t, VK_DOWN);
         f->Key(t, VK_DOWN);
         f->Key(t, VK_RETURN);
       }},
      {"click on the bar, click on the first row", 401,
       [](MenuChoiceTest* f, DWORD* t) {
         f->Click(t, f->BarPoint(0));
         f->Click(t, f->RowPoint(0));
       }},
      {"a command on the bar itself", 404, [](MenuChoiceTest* f, DWORD* t) { f->Click(t, f->BarPoint(1)); }},
      {"Alt+F opens the pop-up on its first row", 401,
       [](MenuChoiceTest* f, DWORD* t) {
         HeadlessScheduleKey(*t, VK_MENU, TRUE);
         f->Key(t, 'F');
         HeadlessScheduleKey(*t, VK_MENU, FALSE);
         *t += 20;
         f->Key(t, VK_RETURN);
       }},
      {"a grey row, then Escape", 0,
       [](MenuChoiceTest* f, DWORD* t) {
         f->Click(t, f->BarPoint(0));
         f->Click(t, f->RowPoint(2));
         f->Key(t, VK_ESCAPE);
       }},
      {"a click off the menu", 0,
       [](MenuChoiceTest* f, DWORD* t) {
         f->Click(t, f->BarPoint(0));
         f->Click(t, POINT{700, 500});
       }},
      {"click on the bar, then an item's own letter", 402,
       [](MenuChoiceTest* f, DWORD* t) {
         f->Click(t, f->BarPoint(0));
         f->Key(t, 'L');
       }},
      {"a letter no item has does nothing; Escape", 0,
       [](MenuChoiceTest* f, DWORD* t) {
         f->Click(t, f->BarPoint(0));
         f->Key(t, 'Q');
         f->Key(t, VK_ESCAPE);
       }},
  };
  int32_t last = LastMenuId;
  for (const Case& c : cases) {
    DWORD t = timeGetTime() + 10;
    c.input(this, &t);
    RunInput();
    EXPECT_EQ(LastMenuId, c.id ? c.id : last) << c.what;
    if (c.id) last = c.id;
    EXPECT_EQ(MenuPopupWindow(0), 0u) << c.what;
    EXPECT_EQ(GetCapture(), 0u) << c.what;
  }
}

// A pop-up tracked at a point, with no bar: a press outside it closes it
// with no choice; the keys and an item's letter choose.
TEST_F(MenuChoiceTest, ATrackedPopupTakesKeysAndLettersAndClosesOnAPressOutside) {
  HMENU file = GetSubMenu(GetMenu(main), 0);
  struct Case {
    const char* what;
    UINT id;
    void (*input)(MenuChoiceTest*, DWORD*);
  } cases[] = {
      {"a press outside", 0, [](MenuChoiceTest* f, DWORD* t) { f->Click(t, POINT{700, 500}); }},
      {"Down, Down, Return", 402,
       [](MenuChoiceTest* f, DWORD* t) {
         f->Key(t, VK_DOWN);
         f->Key(t, VK_DOWN);
         f->Key(t, VK_RETURN);
       }},
      {"the letter of Save", 401, [](MenuChoiceTest* f, DWORD* t) { f->Key(t, 'S'); }},
      {"Left and Right leave it open; Escape", 0,
       [](MenuChoiceTest* f, DWORD* t) {
         f->Key(t, VK_LEFT);
         f->Key(t, VK_RIGHT);
         f->Key(t, VK_ESCAPE);
       }},
      {"a click on its first row", 401,
       [](MenuChoiceTest* f, DWORD* t) {
         f->Click(t, POINT{100 + 30, 100 + MenuPopupPad + MenuRowHeight / 2});
       }},
  };
  for (const Case& c : cases) {
    DWORD t = timeGetTime() + 10;
    c.input(this, &t);
    EXPECT_EQ(MenuTrackPopup(file, main, POINT{100, 100}), c.id) << c.what;
    EXPECT_EQ(MenuPopupWindow(0), 0u) << c.what;
    EXPECT_EQ(GetCapture(), 0u) << c.what;
    RunInput();
  }
}

TEST_F(MenuChoiceTest, TheOpenPopupShowsItsRowsAndTheBarItemSinks) {
  DWORD t = timeGetTime() + 10;
  Click(&t, BarPoint(0));
  HeadlessScheduleKey(t + 50, VK_ESCAPE, TRUE);
  struct Seen {
    HWND popup = 0;
    int open = -1;
    RECT row1{};
  };
  static Seen seen;
  seen = Seen{};
  // Looks at the menu while it is up, from a timer its loop dispatches.
  SetTimer(main, 77, 30, [](HWND h, UINT, UINT_PTR id, DWORD) {
    if (!MenuPopupWindow(0)) return;
    KillTimer(h, id);
    seen.popup = MenuPopupWindow(0);
    seen.open = MenuBarOpenItem(h);
    MenuPopupItemRect(0, 1, &seen.row1);
  });
  RunInput();
  KillTimer(main, 77);
  EXPECT_NE(seen.popup, 0u);
  EXPECT_EQ(seen.open, 0);
  RECT bar;
  ASSERT_TRUE(MenuBarItemRect(main, 0, &bar));
  EXPECT_EQ(seen.row1.top, bar.bottom + MenuPopupPad + MenuRowHeight);
  EXPECT_EQ(MenuPopupWindow(0), 0u);
}

}  // namespace
