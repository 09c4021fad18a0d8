// The dialog manager run with the user on the headless backend: keys,
// typed text and clicks injected while a dialog of the test's own template
// is up reach its controls and its procedure as a user's would, and the
// dialog draws what it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/backend.h"
#include "platform/host/headless.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/sjis.h"
#include "platform/pixels/surface.h"
#include "platform/toolkit/dialog.h"
#include "platform/windows/box.h"
#include "platform/windows/input.h"
#include "tests/support/dialog_ink.h"
#include "tests/support/test_window.h"

namespace {

const DialogItemTemplate Items[] = {
    {100, ItemEdit, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, "", 8, 8, 120, 12},
    {101, ItemCheckBox, BS_AUTOCHECKBOX | WS_TABSTOP, "check", 8, 24, 80, 10},
    {102, ItemRadio, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, "one", 8, 36, 60, 10},
    {103, ItemRadio, BS_AUTORADIOBUTTON | WS_TABSTOP, "two", 8, 48, 60, 10},
    {104, ItemList, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP | WS_GROUP, "", 8, 60, 120, 40},
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 8, 104, 50, 14},
    {2, ItemButton, WS_TABSTOP, "Cancel", 62, 104, 50, 14},
    {105, ItemButton, 0, "no stop", 116, 104, 20, 14},
};
const DialogTemplate Template{500, "test", "ＭＳ Ｐゴシック", 9, 140, 124, Items, 8};

// What the procedure saw at the end.
struct Outcome {
  std::string text;  // UTF-8
  int check = -1, radio = 0, selection = -2;
  int editInk = 0;   // dark pixels drawn inside the edit
  int changes = 0;   // EN_CHANGE notifications
  // The radio buttons' marks as drawn: the corners of the mark's square,
  // and its centre, for "one" and "two".
  DWORD corner[2] = {0, 0}, centre[2] = {0, 0};
} Out;

// The mark of radio button `id`: down the column 6 pixels in from its left
// to the first pixel not of the face, then that row's left pixel (the
// square's corner) and the pixel 6 below (the centre).
void RadioMark(HWND dlg, int id, DWORD* corner, DWORD* centre) {
  RECT r;
  if (!DialogItemScreenRect(dlg, id, &r)) return;
  for (LONG y = r.top; y < r.bottom; y++) {
    POINT p{r.left + 6, y};
    ScreenToClient(dlg, &p);
    DWORD rgb = 0;
    if (!GetScreenPixel(dlg, p.x, p.y, &rgb) || rgb == 0xD4D0C8) continue;
    GetScreenPixel(dlg, p.x - 6, p.y, corner);
    GetScreenPixel(dlg, p.x, p.y + 6, centre);
    return;
  }
}

// A step of the user: a key, typed text, a click on a control (released
// `slide` pixels to the right), or the close box.
struct Step {
  enum Kind { Key, Down, Up, Type, ClickOn, Close } kind;
  int value;          // the key, or the control id
  const char* text;   // typed text
  int slide;
};
std::vector<Step> Steps;
HWND Owner = 0;

LRESULT Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    for (const char* e : {"zero", "one", "two", "three"}) SendDlgItemMessage(dlg, 104, LB_ADDSTRING, 0, (LPARAM)e);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = LoWord((DWORD)wParam);
  if (id == 100 && HiWord((DWORD)wParam) == EN_CHANGE) Out.changes++;
  if (id != 1 && id != 2) return TRUE;
  char text[256];
  GetDlgItemText(dlg, 100, text, sizeof text);
  Out.text = SjisToUtf8Lossy(text);
  Out.check = (int)IsDlgButtonChecked(dlg, 101);
  Out.radio = IsDlgButtonChecked(dlg, 102) ? 102 : IsDlgButtonChecked(dlg, 103) ? 103 : 0;
  Out.selection = (int)SendDlgItemMessage(dlg, 104, LB_GETCURSEL, 0, 0);
  Out.editInk = sb::DialogItemInk(dlg, 100, 3);
  RadioMark(dlg, 102, &Out.corner[0], &Out.centre[0]);
  RadioMark(dlg, 103, &Out.corner[1], &Out.centre[1]);
  EndDialog(dlg, id);
  return TRUE;
}

// Schedules the steps once the dialog is up, where its controls now are.
void Schedule(HWND dlg, int) {
  DWORD t = timeGetTime() + 10;
  for (const Step& s : Steps) {
    switch (s.kind) {
      case Step::Key:
        HeadlessScheduleKey(t, (UINT)s.value, TRUE);
        HeadlessScheduleKey(t + 1, (UINT)s.value, FALSE);
        break;
      case Step::Down: HeadlessScheduleKey(t, (UINT)s.value, TRUE); break;
      case Step::Up: HeadlessScheduleKey(t, (UINT)s.value, FALSE); break;
      case Step::Type: HeadlessScheduleText(t, s.text); break;
      case Step::ClickOn: {
        RECT r;
        ASSERT_TRUE(DialogItemScreenRect(dlg, s.value, &r));
        int x = (r.left + r.right) / 2, y = r.top + 6;
        HeadlessScheduleMouseMove(t, x, y);
        HeadlessScheduleButton(t + 1, VK_LBUTTON, TRUE);
        HeadlessScheduleMouseMove(t + 2, x + s.slide, y);
        HeadlessScheduleButton(t + 3, VK_LBUTTON, FALSE);
        break;
      }
      case Step::Close: HeadlessScheduleClose(t, dlg); break;
    }
    t += 20;
  }
}

int OwnerInput = 0;
LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN || m == WM_CHAR) OwnerInput++;
  return DefWindowProc(h, m, w, l);
}

class DialogInput : public ::testing::Test {
 protected:
  void SetUp() override {
    Owner = sb::OpenTestWindow("DialogOwner", OwnerProc, 0, 0, 400, 300);
    ASSERT_NE(Owner, 0u);
    SetFocus(Owner);
    OwnerInput = 0;
    DialogClearAnswers();
    SetDialogInteractive(true);
    SetDialogInspector(Schedule);
    Out = Outcome{};
  }
  void TearDown() override {
    SetDialogInspector(nullptr);
    SetDialogInteractive(false);
    Steps.clear();
  }
  LRESULT Run(std::vector<Step> steps) {
    Steps = std::move(steps);
    return DialogBoxIndirectParam(0, &Template, Owner, Proc, 0);
  }
};

TEST_F(DialogInput, TypedTextGoesIntoTheFocusedEditAndReturnTakesTheDefault) {
  EXPECT_EQ(Run({{Step::Key, 'A'}, {Step::Key, 'B'}, {Step::Type, 0, (const char*)u8"あい"},
                 {Step::Key, VK_BACK}, {Step::Key, VK_RETURN}}),
            1);
  EXPECT_EQ(Out.text, (const char*)u8"abあ");
  // The double-byte character is told once, when its trail byte came.
  EXPECT_EQ(Out.changes, 5);
  EXPECT_GT(Out.editInk, 10);
  EXPECT_EQ(OwnerInput, 0);
  EXPECT_TRUE(IsWindowEnabled(Owner));
  EXPECT_FALSE(InputTextMode());
}

TEST_F(DialogInput, KeysMoveTheFocusAndWorkTheControls) {
  struct Case {
    std::vector<Step> steps;
    LRESULT result;
    int check, radio, selection;
  } cases[] = {
      // Tab to the check box, Space checks it; Tab into the radio buttons
      // lands on "one" (none is checked), Down moves to "two" and checks it.
      {{{Step::Key, VK_TAB}, {Step::Key, VK_SPACE}, {Step::Key, VK_TAB}, {Step::Key, VK_DOWN}, {Step::Key, VK_RETURN}},
       1, 1, 103, -1},
      // The radio buttons are one tab stop: the third Tab reaches the list,
      // where Down twice selects row 1.
      {{{Step::Key, VK_TAB}, {Step::Key, VK_TAB}, {Step::Key, VK_TAB}, {Step::Key, VK_DOWN}, {Step::Key, VK_DOWN},
        {Step::Key, VK_RETURN}},
       1, 0, 0, 1},
      // Back into the group from the list, Shift+Tab lands on the checked
      // "two"; Up moves to "one".
      {{{Step::Key, VK_TAB}, {Step::Key, VK_TAB}, {Step::Key, VK_DOWN}, {Step::Key, VK_TAB}, {Step::Down, VK_SHIFT},
        {Step::Key, VK_TAB}, {Step::Up, VK_SHIFT}, {Step::Key, VK_UP}, {Step::Key, VK_RETURN}},
       1, 0, 102, -1},
      // ... and on the first when none is checked; Space checks it.
      {{{Step::Key, VK_TAB}, {Step::Key, VK_TAB}, {Step::Key, VK_TAB}, {Step::Down, VK_SHIFT}, {Step::Key, VK_TAB},
        {Step::Up, VK_SHIFT}, {Step::Key, VK_SPACE}, {Step::Key, VK_RETURN}},
       1, 0, 102, -1},
      // The arrows go round the group and never leave it.
      {{{Step::Key, VK_TAB}, {Step::Key, VK_TAB}, {Step::Key, VK_RIGHT}, {Step::Key, VK_DOWN}, {Step::Key, VK_RETURN}},
       1, 0, 102, -1},
      // Shift+Tab from the edit passes the button that is no tab stop and
      // reaches Cancel; Return presses the focused button.
      {{{Step::Down, VK_SHIFT}, {Step::Key, VK_TAB}, {Step::Up, VK_SHIFT}, {Step::Key, VK_RETURN}}, 2, 0, 0, -1},
      {{{Step::Key, VK_ESCAPE}}, 2, 0, 0, -1},
      {{{Step::Close}}, 2, 0, 0, -1},
  };
  for (Case& c : cases) {
    Out = Outcome{};
    EXPECT_EQ(Run(c.steps), c.result);
    EXPECT_EQ(Out.check, c.check);
    EXPECT_EQ(Out.radio, c.radio);
    EXPECT_EQ(Out.selection, c.selection);
  }
}

TEST_F(DialogInput, ClicksWorkTheControlsAndASlideOffTakesNothing) {
  EXPECT_EQ(Run({{Step::ClickOn, 101}, {Step::ClickOn, 103}, {Step::ClickOn, 104}, {Step::ClickOn, 1, nullptr, 200},
                 {Step::ClickOn, 1}}),
            1);
  EXPECT_EQ(Out.check, 1);
  EXPECT_EQ(Out.radio, 103);
  EXPECT_EQ(Out.selection, 0);
  // Radio buttons are round: the corners of their square show the face;
  // the chosen one has a dark dot, the other a white well.
  EXPECT_EQ(Out.corner[0], 0xD4D0C8u);
  EXPECT_EQ(Out.corner[1], 0xD4D0C8u);
  EXPECT_EQ(Out.centre[0], 0xFFFFFFu);
  EXPECT_LT(Out.centre[1] & 0xFF, 0x40u) << std::hex << Out.centre[1];
}

TEST_F(DialogInput, ADialogNobodyAnswersGivesUpUnderTheVirtualClock) {
  DWORD start = timeGetTime();
  EXPECT_EQ(Run({}), 2);
  EXPECT_GE(timeGetTime() - start, 600000u);
}

}  // namespace
