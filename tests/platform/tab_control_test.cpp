// The tab control and the pages that live inside a dialog: the control's
// messages (inserting, selecting, the display area, tabs wrapping into
// rows), and on the headless backend a user's clicks on a tab and on a
// page's check box, the dialog's veto of a tab change, the keys of a page
// reaching the dialog round it, the keyboard alone working every control of
// the sheet and its shown page, and the page drawn in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "platform/kernel/clock.h"
#include "platform/pixels/surface.h"
#include "platform/toolkit/dialog.h"
#include "platform/toolkit/tab_control.h"
#include "platform/windows/input.h"
#include "tests/support/test_window.h"

namespace {

const DialogItemTemplate SheetItems[] = {
    {900, ItemTab, WS_TABSTOP, "", 4, 4, 192, 120},
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 90, 130, 50, 14},
    {2, ItemButton, WS_TABSTOP, "Cancel", 146, 130, 50, 14},
};
const DialogItemTemplate PageOneItems[] = {{910, ItemCheckBox, BS_AUTOCHECKBOX | WS_TABSTOP, "first", 8, 8, 80, 10}};
const DialogItemTemplate PageTwoItems[] = {
    {-1, ItemStatic, 0, "&label", 8, 8, 80, 10},
    {920, ItemCheckBox, BS_AUTOCHECKBOX | WS_TABSTOP, "second", 8, 24, 80, 10},
};
const DialogTemplate Sheet{800, "sheet", "ＭＳ Ｐゴシック", 9, 200, 148, SheetItems, 3};
const DialogTemplate PageOne{801, "", "ＭＳ Ｐゴシック", 9, 180, 80, PageOneItems, 1, WS_CHILD};
const DialogTemplate PageTwo{802, "", "ＭＳ Ｐゴシック", 9, 180, 80, PageTwoItems, 2, WS_CHILD};

const DialogTemplate* Find(int id) {
  for (const DialogTemplate* t : {&Sheet, &PageOne, &PageTwo})
    if (t->id == id) return t;
  return nullptr;
}

HWND Pages[2];
bool Veto = false;
struct Outcome {
  int asked = 0, changed = 0, selection = -2;
  int first = -1, second = -1;
  int tickInk = 0;  // dark pixels inside the second page's box, drawn on the sheet
} Out;

LRESULT PageProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// A sheet whose tab control starts empty; any button ends it.
LRESULT EmptyProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND) EndDialog(dlg, LoWord((DWORD)wParam));
  return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

int InkIn(HWND sheet, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  int ink = 0;
  for (LONG y = r.top; y < r.bottom; y++)
    for (LONG x = r.left + 2; x < r.left + 12; x++) {
      POINT p{x, y};
      ScreenToClient(sheet, &p);
      DWORD rgb = 0xFFFFFF;
      if (GetScreenPixel(sheet, p.x, p.y, &rgb) && (rgb & 0xFF) < 0x40) ink++;
    }
  return ink;
}

LRESULT SheetProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      HWND tab = GetDlgItem(dlg, 900);
      const char* titles[2] = {"one", "two"};
      for (int i = 0; i < 2; i++) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = (char*)titles[i];
        SendMessage(tab, TCM_INSERTITEM, (WPARAM)i, (LPARAM)&item);
        Pages[i] = CreateDialogParam(0, 801 + i, dlg, PageProc, 0);
      }
      RECT area;
      GetClientRect(tab, &area);
      SendMessage(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
      RECT at;
      GetWindowRect(tab, &at);
      POINT o{at.left, at.top};
      ScreenToClient(dlg, &o);
      for (HWND page : Pages)
        MoveWindow(page, o.x + area.left, o.y + area.top, area.right - area.left, area.bottom - area.top, FALSE);
      ShowWindow(Pages[0], SW_SHOW);
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR* h = (const NMHDR*)lParam;
      if (h->code == TCN_SELCHANGING) {
        Out.asked++;
        return Veto;
      }
      if (h->code == TCN_SELCHANGE) {
        Out.changed++;
        int sel = (int)SendMessage(h->hwndFrom, TCM_GETCURSEL, 0, 0);
        for (int i = 0; i < 2; i++) ShowWindow(Pages[i], i == sel ? SW_SHOW : SW_HIDE);
      }
      return FALSE;
    }
    case WM_COMMAND: {
      int id = LoWord((DWORD)wParam);
      if (id != 1 && id != 2) return FALSE;
      Out.selection = (int)SendDlgItemMessage(dlg, 900, TCM_GETCURSEL, 0, 0);
      Out.first = (int)IsDlgButtonChecked(Pages[0], 910);
      Out.second = (int)IsDlgButtonChecked(Pages[1], 920);
      Out.tickInk = InkIn(dlg, GetDlgItem(Pages[1], 920));
      EndDialog(dlg, id);
      return TRUE;
    }
  }
  return FALSE;
}

// Clicks on tab 1, then on the second page's box, then a key.
UINT FinalKey = VK_ESCAPE;
void Schedule(HWND dlg, int) {
  DWORD t = timeGetTime() + 10;
  auto click = [&](const RECT& r) {
    int x = r.left + 6, y = (r.top + r.bottom) / 2;
    HeadlessScheduleMouseMove(t, x, y);
    HeadlessScheduleButton(t + 1, VK_LBUTTON, TRUE);
    HeadlessScheduleButton(t + 2, VK_LBUTTON, FALSE);
    t += 20;
  };
  RECT r;
  ASSERT_TRUE(DialogTabScreenRect(dlg, 900, 1, &r));
  click(r);
  // The page is hidden until the tab shows it; its box is where it will be.
  ASSERT_TRUE(GetWindowRect(GetDlgItem(Pages[1], 920), &r));
  click(r);
  HeadlessScheduleKey(t, FinalKey, TRUE);
  HeadlessScheduleKey(t + 1, FinalKey, FALSE);
}

class TabControl : public ::testing::Test {
 protected:
  HWND owner = 0;
  void SetUp() override {
    owner = sb::OpenTestWindow("TabOwner", DefWindowProc, 0, 0, 400, 300);
    ASSERT_NE(owner, 0u);
    SetDialogTemplateFinder(Find);
    DialogClearAnswers();
    Out = Outcome{};
    Veto = false;
  }
  void TearDown() override {
    SetDialogInspector(nullptr);
    SetDialogInteractive(false);
    SetDialogTemplateFinder(nullptr);
  }
};

TEST_F(TabControl, MessagesKeepTheTabsAndTheDisplayArea) {
  SetDialogInspector([](HWND dlg, int) {
    HWND t = GetDlgItem(dlg, 900);
    auto insert = [&](int at, const char* text) {
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = (char*)text;
      return SendMessage(t, TCM_INSERTITEM, (WPARAM)at, (LPARAM)&item);
    };
    EXPECT_EQ(SendMessage(t, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(insert(0, "b"), 0);
    EXPECT_EQ(SendMessage(t, TCM_GETCURSEL, 0, 0), 0);  // the first tab is selected
    EXPECT_EQ(insert(5, "c"), 1);                       // past the end: appended
    EXPECT_EQ(insert(0, "a"), 0);                       // before the selection: it moves along
    EXPECT_EQ(SendMessage(t, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(t, TCM_SETCURSEL, 3, 0), -1);
    EXPECT_EQ(SendMessage(t, TCM_SETCURSEL, 2, 0), 1);
    EXPECT_EQ(SendMessage(t, TCM_GETITEMCOUNT, 0, 0), 3);
    RECT one{}, area{};
    ASSERT_TRUE(SendMessage(t, TCM_GETITEMRECT, 0, (LPARAM)&one));
    EXPECT_FALSE(SendMessage(t, TCM_GETITEMRECT, 3, (LPARAM)&one));
    GetClientRect(t, &area);
    RECT whole = area;
    SendMessage(t, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
    EXPECT_GE(area.top, one.bottom);
    SendMessage(t, TCM_ADJUSTRECT, TRUE, (LPARAM)&area);
    EXPECT_EQ(area.top, whole.top);
    EXPECT_EQ(area.right, whole.right);
    // Long titles wrap into rows; the area starts below the last one.
    for (int i = 0; i < 12; i++) insert(99, "a rather long tab title");
    RECT last{};
    ASSERT_TRUE(SendMessage(t, TCM_GETITEMRECT, 14, (LPARAM)&last));
    EXPECT_GT(last.top, one.top);
    area = whole;
    SendMessage(t, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
    EXPECT_GE(area.top, last.bottom);
    SendMessage(t, TCM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(SendMessage(t, TCM_GETCURSEL, 0, 0), -1);
  });
  ASSERT_TRUE(DialogQueueAction("800 press 2"));
  EXPECT_EQ(DialogBoxIndirectParam(0, &Sheet, owner, EmptyProc, 0), 2);
}

// On a control whose tabs take several rows, whichever tab is selected,
// its row is the one next to the display area, and a tab stays where the
// pointer finds it.
TEST_F(TabControl, TheSelectedTabsRowIsNextToThePage) {
  static const struct Case {
    int count;
    const char* title;
    int minRows;
  } cases[] = {{4, "a rather long tab title", 2}, {9, "a rather long tab title", 3}, {7, "mid title", 2}};
  static const Case* current = nullptr;
  for (const Case& c : cases) {
    current = &c;
    SetDialogInspector([](HWND dlg, int) {
      HWND t = GetDlgItem(dlg, 900);
      for (int i = 0; i < current->count; i++) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = (char*)current->title;
        SendMessage(t, TCM_INSERTITEM, (WPARAM)i, (LPARAM)&item);
      }
      for (int sel = 0; sel < current->count; sel++) {
        SendMessage(t, TCM_SETCURSEL, (WPARAM)sel, 0);
        std::vector<RECT> r((size_t)current->count);
        std::vector<LONG> tops;
        LONG lowest = 0;
        for (int i = 0; i < current->count; i++) {
          ASSERT_TRUE(SendMessage(t, TCM_GETITEMRECT, (WPARAM)i, (LPARAM)&r[(size_t)i]));
          lowest = std::max(lowest, r[(size_t)i].bottom);
          if (std::find(tops.begin(), tops.end(), r[(size_t)i].top) == tops.end()) tops.push_back(r[(size_t)i].top);
          POINT mid{(r[(size_t)i].left + r[(size_t)i].right) / 2, (r[(size_t)i].top + r[(size_t)i].bottom) / 2};
          EXPECT_EQ(TabAt(t, mid), i) << current->count << " tabs, selected " << sel;
        }
        EXPECT_GE((int)tops.size(), current->minRows) << current->count;
        EXPECT_EQ(r[(size_t)sel].bottom, lowest) << current->count << " tabs, selected " << sel;
        RECT area{};
        GetClientRect(t, &area);
        SendMessage(t, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
        EXPECT_GE(area.top, lowest);
      }
    });
    ASSERT_TRUE(DialogQueueAction("800 press 2"));
    EXPECT_EQ(DialogBoxIndirectParam(0, &Sheet, owner, EmptyProc, 0), 2);
  }
}

TEST_F(TabControl, ClicksSwitchThePageAndWorkItsControls) {
  struct Case {
    bool veto;
    UINT key;
    LRESULT result;
    int selection, second;
  } cases[] = {
      // Escape on a page's box cancels the dialog round it.
      {false, VK_ESCAPE, 2, 1, 1},
      // Return there takes the dialog's default button.
      {false, VK_RETURN, 1, 1, 1},
      // A vetoed change keeps the first page; the click lands on no box.
      {true, VK_RETURN, 1, 0, 0},
  };
  SetDialogInteractive(true);
  SetDialogInspector(Schedule);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.veto);
    Out = Outcome{};
    Veto = c.veto;
    FinalKey = c.key;
    EXPECT_EQ(DialogBoxIndirectParam(0, &Sheet, owner, SheetProc, 0), c.result);
    EXPECT_EQ(Out.asked, 1);
    EXPECT_EQ(Out.changed, c.veto ? 0 : 1);
    EXPECT_EQ(Out.selection, c.selection);
    EXPECT_EQ(Out.first, 0);
    EXPECT_EQ(Out.second, c.second);
    // The tick is drawn on the sheet where the page's box is.
    if (c.second) EXPECT_GT(Out.tickInk, 5);
  }
}

// Keys only, from the focus the sheet opens with (the tab control).
std::vector<std::pair<UINT, UINT>> KeySteps;  // {key, held}
void ScheduleKeys(HWND, int) {
  DWORD t = timeGetTime() + 10;
  for (auto [vk, held] : KeySteps) {
    if (held) HeadlessScheduleKey(t, held, TRUE);
    HeadlessScheduleKey(t + 1, vk, TRUE);
    HeadlessScheduleKey(t + 2, vk, FALSE);
    if (held) HeadlessScheduleKey(t + 3, held, FALSE);
    t += 20;
  }
}

TEST_F(TabControl, TheKeyboardReachesEveryControlOfTheSheetAndItsShownPage) {
  struct Case {
    std::vector<std::pair<UINT, UINT>> keys;
    LRESULT result;
    int selection, first, second;
  } cases[] = {
      // Tab goes from the tab control into the page: Space ticks its box.
      {{{VK_TAB, 0}, {VK_SPACE, 0}, {VK_RETURN, 0}}, 1, 0, 1, 0},
      // ... then on to OK and Cancel, and round to the tab control.
      {{{VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, 0}, {VK_RETURN, 0}}, 2, 0, 0, 0},
      {{{VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, 0}, {VK_RIGHT, 0}, {VK_RETURN, 0}}, 1, 1, 0, 0},
      // Shift+Tab goes backwards: Cancel, OK, the page's box.
      {{{VK_TAB, VK_SHIFT}, {VK_TAB, VK_SHIFT}, {VK_TAB, VK_SHIFT}, {VK_SPACE, 0}, {VK_ESCAPE, 0}}, 2, 0, 1, 0},
      // Ctrl+Tab shows the next page, whose box Tab then reaches; the page
      // before is out of the round.
      {{{VK_TAB, 0}, {VK_TAB, VK_CONTROL}, {VK_TAB, 0}, {VK_SPACE, 0}, {VK_RETURN, 0}}, 1, 1, 0, 1},
      // Ctrl+Tab goes round.
      {{{VK_TAB, VK_CONTROL}, {VK_TAB, VK_CONTROL}, {VK_RETURN, 0}}, 1, 0, 0, 0},
      // Alt and the label's letter reach the control after the label.
      {{{VK_TAB, VK_CONTROL}, {'L', VK_MENU}, {VK_SPACE, 0}, {VK_RETURN, 0}}, 1, 1, 0, 1},
  };
  SetDialogInteractive(true);
  SetDialogInspector(ScheduleKeys);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    Out = Outcome{};
    KeySteps = c.keys;
    EXPECT_EQ(DialogBoxIndirectParam(0, &Sheet, owner, SheetProc, 0), c.result);
    EXPECT_EQ(Out.selection, c.selection);
    EXPECT_EQ(Out.first, c.first);
    EXPECT_EQ(Out.second, c.second);
  }
}

}  // namespace
