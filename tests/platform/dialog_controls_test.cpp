// The dialog's controls worked by a user on the headless backend: a
// prefilled edit edited by caret, selection, mouse drag and the clipboard;
// a drop-down combo box opened and chosen from by keys and clicks; a
// trackbar dragged and stepped, each move told with its scroll code; and
// disabled controls that take nothing from the mouse, the keys or the
// scripted answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fonts/font.h"
#include "platform/host/headless.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/sjis.h"
#include "platform/pixels/surface.h"
#include "platform/toolkit/dialog.h"
#include "platform/windows/box.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/input.h"
#include "tests/support/dialog_ink.h"
#include "tests/support/test_window.h"

namespace {

const char* const Face = "ＭＳ Ｐゴシック";
const DialogItemTemplate Items[] = {
    {300, ItemEdit, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, "", 8, 8, 120, 12},
    {301, ItemCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, "", 8, 24, 120, 80},
    {302, ItemTrackbar, TBS_BOTH | TBS_NOTICKS | WS_TABSTOP, "", 8, 40, 120, 16},
    {303, ItemList, WS_BORDER | LBS_NOTIFY | WS_DISABLED | WS_TABSTOP, "", 8, 60, 120, 30},
    {304, ItemCheckBox, BS_AUTOCHECKBOX | WS_DISABLED | WS_TABSTOP, "off", 8, 94, 80, 10},
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 8, 108, 50, 14},
    {2, ItemButton, WS_TABSTOP, "Cancel", 62, 108, 50, 14},
};
const DialogTemplate Template{600, "controls", Face, 9, 140, 128, Items, 7};

// What the edit starts with (UTF-8), and what the procedure saw.
std::string Prefill = "abcdef";
// When above 0: the milliseconds after which the procedure empties the
// combo box, and how many entries it then puts back.
DWORD ResetComboAfter = 0;
int RefillCombo = 0;
constexpr UINT_PTR ResetTimer = 77;
struct Outcome {
  std::string text;  // UTF-8
  std::string sjis;  // the edit's bytes
  int combo = -2, pos = -1, list = -2, check = -1;
  std::vector<int> codes;  // WM_HSCROLL scroll codes, in order
  std::vector<int> listChanges;
  int editLeftInk = 0;  // dark pixels in the edit's first 40 pixels as drawn
} Out;

int EditLeftInk(HWND dlg) {
  RECT r;
  if (!DialogItemScreenRect(dlg, 300, &r)) return 0;
  return sb::DialogInk(dlg, RECT{r.left + 4, r.top + 3, r.left + 44, r.bottom - 3});
}

LRESULT Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetDlgItemText(dlg, 300, Utf8ToSjisLossy(Prefill.c_str()).c_str());
    for (int i = 0; i < 30; i++) {
      std::string e = "entry " + std::to_string(i);
      SendDlgItemMessage(dlg, 301, CB_ADDSTRING, 0, (LPARAM)e.c_str());
    }
    SendDlgItemMessage(dlg, 301, CB_SETCURSEL, 0, 0);
    SendDlgItemMessage(dlg, 302, TBM_SETRANGE, 1, (LPARAM)MakeLong(0, 100));
    SendDlgItemMessage(dlg, 302, TBM_SETPOS, 1, 50);
    for (const char* e : {"zero", "one", "two"}) SendDlgItemMessage(dlg, 303, LB_ADDSTRING, 0, (LPARAM)e);
    if (ResetComboAfter) SetTimer(dlg, ResetTimer, ResetComboAfter, nullptr);
    return TRUE;
  }
  if (msg == WM_TIMER && wParam == ResetTimer) {
    KillTimer(dlg, ResetTimer);
    SendDlgItemMessage(dlg, 301, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < RefillCombo; i++) SendDlgItemMessage(dlg, 301, CB_ADDSTRING, 0, (LPARAM)"fresh");
    return TRUE;
  }
  if (msg == WM_HSCROLL) {
    Out.codes.push_back(LoWord((DWORD)wParam));
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = LoWord((DWORD)wParam);
  if (id == 303) Out.listChanges.push_back(HiWord((DWORD)wParam));
  if (id != 1 && id != 2) return TRUE;
  static char text[8192];
  GetDlgItemText(dlg, 300, text, sizeof text);
  Out.text = SjisToUtf8Lossy(text);
  Out.sjis = text;
  Out.combo = (int)SendDlgItemMessage(dlg, 301, CB_GETCURSEL, 0, 0);
  Out.pos = (int)SendDlgItemMessage(dlg, 302, TBM_GETPOS, 0, 0);
  Out.list = (int)SendDlgItemMessage(dlg, 303, LB_GETCURSEL, 0, 0);
  Out.check = (int)IsDlgButtonChecked(dlg, 304);
  Out.editLeftInk = EditLeftInk(dlg);
  EndDialog(dlg, id);
  return TRUE;
}

// A user's step: a key (with Shift, Ctrl or Alt held), typed text, a press
// at a point of a control (x, y from its left and top; negative x from its
// right) moved by `dx` before the release, or a press at a row of the
// combo box's dropped list.
struct Step {
  enum Kind { Key, Type, Press, Row, Bytes, Drag, Wait } kind;
  int value = 0;          // the key, the control, or the row
  UINT held = 0;          // VK_SHIFT, VK_CONTROL, VK_MENU
  const char* text = nullptr;
  int x = 0, y = 0, dx = 0;
};
Step K(UINT vk, UINT held = 0) { return Step{Step::Key, (int)vk, held}; }
Step T(const char* utf8) { return Step{Step::Type, 0, 0, utf8}; }
Step P(int id, int x, int y, int dx = 0) { return Step{Step::Press, id, 0, nullptr, x, y, dx}; }
Step R(int row) { return Step{Step::Row, row}; }
// Character messages of raw bytes for the edit, ahead of the other steps
// (a lead byte alone cannot be typed).
Step B(const char* bytes) { return Step{Step::Bytes, 0, 0, bytes}; }
// A press at a point of the edit dragged by `dx` in `moves` moves.
Step D(int x, int dx, int moves) { return Step{Step::Drag, moves, 0, nullptr, x, 6, dx}; }
// Nothing for `ms`.
Step W(int ms) { return Step{Step::Wait, ms}; }
std::vector<Step> Steps;

int RowHeight() {
  int font = FontOpen(Face, (9 * 96 + 36) / 72);
  FontMetrics m{};
  int h = font && FontGetMetrics(font, &m) ? m.height + 2 : 14;
  if (font) FontClose(font);
  return h;
}

void Schedule(HWND dlg, int) {
  DWORD t = timeGetTime() + 10;
  for (const Step& s : Steps) {
    switch (s.kind) {
      case Step::Key:
        if (s.held) HeadlessScheduleKey(t, s.held, TRUE);
        HeadlessScheduleKey(t + 1, (UINT)s.value, TRUE);
        HeadlessScheduleKey(t + 2, (UINT)s.value, FALSE);
        if (s.held) HeadlessScheduleKey(t + 3, s.held, FALSE);
        break;
      case Step::Type: HeadlessScheduleText(t, s.text); break;
      case Step::Bytes:
        // Posted: they arrive once the dialog is shown, before the keys.
        for (const char* b = s.text; *b; b++) PostMessage(GetDlgItem(dlg, 300), WM_CHAR, (unsigned char)*b, 0);
        break;
      case Step::Wait: t += (DWORD)s.value; break;
      case Step::Drag: {
        RECT r;
        ASSERT_TRUE(DialogItemScreenRect(dlg, 300, &r));
        int x = s.x < 0 ? r.right + s.x : r.left + s.x, y = r.top + s.y;
        HeadlessScheduleMouseMove(t, x, y);
        HeadlessScheduleButton(t + 1, VK_LBUTTON, TRUE);
        for (int i = 1; i <= s.value; i++) HeadlessScheduleMouseMove(t + 1 + (DWORD)i, x + s.dx * i / s.value, y);
        HeadlessScheduleButton(t + 2 + (DWORD)s.value, VK_LBUTTON, FALSE);
        t += 2 + (DWORD)s.value;
        break;
      }
      case Step::Press:
      case Step::Row: {
        RECT r;
        ASSERT_TRUE(DialogItemScreenRect(dlg, s.kind == Step::Row ? 301 : s.value, &r));
        int x = s.x < 0 ? r.right + s.x : r.left + s.x, y = r.top + s.y;
        if (s.kind == Step::Row) {
          // Below the closed box (a row high and six pixels), past the frame.
          x = r.left + 20;
          y = r.top + RowHeight() + 6 + 1 + s.value * RowHeight() + RowHeight() / 2;
        }
        HeadlessScheduleMouseMove(t, x, y);
        HeadlessScheduleButton(t + 1, VK_LBUTTON, TRUE);
        HeadlessScheduleMouseMove(t + 2, x + s.dx / 2, y);
        HeadlessScheduleMouseMove(t + 3, x + s.dx, y);
        HeadlessScheduleButton(t + 4, VK_LBUTTON, FALSE);
        break;
      }
    }
    t += 20;
  }
}

class DialogControls : public ::testing::Test {
 protected:
  HWND owner = 0;
  void SetUp() override {
    owner = sb::OpenTestWindow("ControlsOwner", DefWindowProc, 0, 0, 400, 300);
    ASSERT_NE(owner, 0u);
    DialogClearAnswers();
    SetDialogInteractive(true);
    SetDialogInspector(Schedule);
    Prefill = "abcdef";
  }
  void TearDown() override {
    SetDialogInspector(nullptr);
    SetDialogInteractive(false);
    Steps.clear();
    ResetComboAfter = 0;
    RefillCombo = 0;
  }
  LRESULT Run(std::vector<Step> steps) {
    Out = Outcome{};
    Steps = std::move(steps);
    return DialogBoxIndirectParam(0, &Template, owner, Proc, 0);
  }
};

TEST_F(DialogControls, ThePrefilledEditIsEditedAtItsCaret) {
  struct Case {
    const char* prefill;
    std::vector<Step> steps;
    const char* text;
  } cases[] = {
      // The dialog opens with the text selected: typing replaces it.
      {"abcdef", {T("XY")}, "XY"},
      {"abcdef", {K(VK_BACK)}, ""},
      // Home, two steps right, Delete the "c", type in its place.
      {"abcdef", {K(VK_HOME), K(VK_RIGHT), K(VK_RIGHT), K(VK_DELETE), T("Z")}, "abZdef"},
      // Backspace at the caret, not at the end.
      {"abcdef", {K(VK_HOME), K(VK_RIGHT), K(VK_RIGHT), K(VK_BACK)}, "acdef"},
      // A double-byte character is one step and goes whole.
      {(const char*)u8"aあいb", {K(VK_HOME), K(VK_RIGHT), K(VK_RIGHT), K(VK_BACK)}, (const char*)u8"aいb"},
      {(const char*)u8"aあいb", {K(VK_END), K(VK_LEFT), K(VK_LEFT), K(VK_DELETE)}, (const char*)u8"aあb"},
      {(const char*)u8"aあいb", {K(VK_HOME), K(VK_RIGHT), T((const char*)u8"う")}, (const char*)u8"aうあいb"},
      // Shift+arrows select; Ctrl+X cuts; Ctrl+V pastes at the caret.
      {"abcdef",
       {K(VK_HOME), K(VK_RIGHT), K(VK_RIGHT, VK_SHIFT), K(VK_RIGHT, VK_SHIFT), K('X', VK_CONTROL), K(VK_END),
        K('V', VK_CONTROL)},
       "adefbc"},
      // Ctrl+C copies and leaves the text; Ctrl+A then paste replaces all.
      {"abcdef",
       {K(VK_END), K(VK_LEFT, VK_SHIFT), K(VK_LEFT, VK_SHIFT), K('C', VK_CONTROL), K('A', VK_CONTROL),
        K('V', VK_CONTROL), K('V', VK_CONTROL)},
       "efef"},
      // Shift+Home selects back to the start.
      {"abcdef", {K(VK_END), K(VK_LEFT), K(VK_HOME, VK_SHIFT), T("Q")}, "Qf"},
      // A drag across the whole box selects the whole text.
      {"abcdef", {K(VK_END), P(300, -3, 6, -400), T("W")}, "W"},
      // A click puts the caret where it falls: at the start, before the text.
      {"abcdef", {P(300, 1, 6), T("V")}, "Vabcdef"},
  };
  for (const Case& c : cases) {
    Prefill = c.prefill;
    ClipboardReset();
    std::vector<Step> steps = c.steps;
    steps.push_back(K(VK_ESCAPE));
    EXPECT_EQ(Run(steps), 2) << c.text;
    EXPECT_EQ(Out.text, c.text) << c.prefill;
  }
}

// Both paste keys take what typing would: the first line of the clipboard
// without control characters; a lead byte waiting for its trail takes only
// a byte that can end a character; a text longer than the edit lets a user
// type is kept whole when edited.
TEST_F(DialogControls, PastesAndBytesGoInAsTypingWould) {
  std::string longText = std::string(4094, 'a') + (const char*)u8"あbc";
  struct Case {
    const char* prefill;
    const char* clip;  // Shift-JIS; null: the clipboard is left empty
    std::vector<Step> steps;
    std::string sjis;  // the edit's bytes at the end
  } cases[] = {
      {"", "ab\tc\x01" "d\x7F\r\nsecond line", {K('V', VK_CONTROL)}, "abcd"},
      {"", "ab\tc\x01" "d\x7F\r\nsecond line", {K(VK_INSERT, VK_SHIFT)}, "abcd"},
      {"xy", "\n\nlater", {K(VK_END), K(VK_INSERT, VK_SHIFT)}, "xy"},
      // Double-byte characters whole, a backslash trail byte among them.
      {"", "\x82\xA0q\tr", {K('V', VK_CONTROL)}, "\x82\xA0qr"},
      {"", "\x83\x5C\x95\x5C", {K(VK_INSERT, VK_SHIFT)}, "\x83\x5C\x95\x5C"},
      // A lead byte, then a byte that cannot end a character: the lead is
      // dropped and the byte counts on its own (a control byte not at all).
      {"", nullptr, {B("\x82" "1")}, "1"},
      {"", nullptr, {B("\x82\r\x82\xA0")}, "\x82\xA0"},
      // Edited at its end, a long text keeps all it had.
      {longText.c_str(), nullptr, {K(VK_END), K(VK_BACK)}, std::string(4094, 'a') + "\x82\xA0" "b"},
      {longText.c_str(), nullptr, {K(VK_END), T("z")}, std::string(4094, 'a') + "\x82\xA0" "bc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sjis.substr(c.sjis.size() > 8 ? c.sjis.size() - 8 : 0));
    Prefill = c.prefill;
    ClipboardReset();
    if (c.clip) ClipboardSetText(c.clip);
    std::vector<Step> steps = c.steps;
    steps.push_back(K(VK_RETURN));
    EXPECT_EQ(Run(steps), 1);
    EXPECT_EQ(Out.sjis, c.sjis);
  }
}

// Dragging over a long text finds the caret's place at every move without
// measuring the text once a character: the texts measured in the whole
// run stay far below one a character a move.
TEST_F(DialogControls, ADragOverALongTextIsQuick) {
  constexpr size_t Chars = 4000;
  constexpr unsigned long Moves = 40;
  Prefill = std::string(Chars, 'M');
  unsigned long before = FontTextMeasures;
  // From the end, 60 pixels back in 40 moves: a few characters selected
  // and replaced.
  EXPECT_EQ(Run({K(VK_END), D(-3, -60, (int)Moves), T("W"), K(VK_RETURN)}), 1);
  EXPECT_LT(FontTextMeasures - before, Moves * Chars / 20);
  ASSERT_GT(Out.sjis.size(), 3980u);
  EXPECT_LT(Out.sjis.size(), 3999u);
  EXPECT_EQ(Out.sjis.back(), 'W');
  EXPECT_EQ(Out.sjis.find_first_not_of('M'), Out.sjis.size() - 1);
}

TEST_F(DialogControls, ALongTextScrollsToShowTheCaret) {
  // Dense letters first, sparse dots after, far wider than the box: the
  // box's left part is dense when the start is in view and sparse once the
  // caret at the end has scrolled it out.
  Prefill = std::string(12, 'M') + std::string(80, '.');
  Run({K(VK_HOME), K(VK_ESCAPE)});
  int start = Out.editLeftInk;
  Run({K(VK_END), K(VK_ESCAPE)});
  int end = Out.editLeftInk;
  // Back toward the start by a few characters: the view stays where it is.
  Run({K(VK_END), K(VK_LEFT), K(VK_LEFT), K(VK_LEFT), K(VK_ESCAPE)});
  int back = Out.editLeftInk;
  EXPECT_GT(start, 60);
  EXPECT_LT(end, start / 3);
  EXPECT_EQ(back, end);
}

TEST_F(DialogControls, TheComboListDropsAndTakesAChoice) {
  struct Case {
    std::vector<Step> steps;
    int combo;
  } cases[] = {
      // Closed, the arrows step the selection.
      {{K(VK_TAB), K(VK_DOWN), K(VK_DOWN)}, 2},
      // Alt+Down drops the list; the arrows mark a row; Return takes it
      // and leaves the dialog open (Escape then cancels it).
      {{K(VK_TAB), K(VK_DOWN, VK_MENU), K(VK_DOWN), K(VK_DOWN), K(VK_DOWN), K(VK_RETURN)}, 3},
      // Escape closes the list and keeps the selection.
      {{K(VK_TAB), K(VK_DOWN, VK_MENU), K(VK_DOWN), K(VK_ESCAPE)}, 0},
      // The list scrolls to its end.
      {{K(VK_TAB), K(VK_F4), K(VK_END), K(VK_RETURN)}, 29},
      // A click drops it, a click on a row takes that row.
      {{P(301, 20, 6), R(4)}, 4},
      // A click outside the list closes it with nothing chosen.
      {{P(301, 20, 6), P(1, 2, 2, 0)}, 0},
  };
  for (const Case& c : cases) {
    std::vector<Step> steps = c.steps;
    steps.push_back(K(VK_ESCAPE));
    LRESULT r = Run(steps);
    // The click outside landed on OK while the list was down: the list
    // took it, so only the final Escape ends the dialog.
    EXPECT_EQ(r, 2);
    EXPECT_EQ(Out.combo, c.combo);
  }
}

// The procedure empties the combo box while its list is down: the list
// goes up, so the keys after it work the dialog (Return takes OK), and an
// empty list is safe to step through.
TEST_F(DialogControls, EmptyingTheComboBoxClosesItsList) {
  struct Case {
    int refill;
    int combo;
  } cases[] = {{0, -1}, {3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refill);
    ResetComboAfter = 100;
    RefillCombo = c.refill;
    EXPECT_EQ(Run({K(VK_TAB), K(VK_F4), W(300), K(VK_DOWN), K(VK_UP), K(VK_END), K(VK_RETURN)}), 1);
    EXPECT_EQ(Out.combo, c.combo);
  }
}

TEST_F(DialogControls, TheTrackbarIsDraggedAndSteppedAndToldEachMove) {
  struct Case {
    std::vector<Step> steps;
    int pos;
    std::vector<int> codes;
  } cases[] = {
      {{K(VK_TAB), K(VK_TAB), K(VK_RIGHT), K(VK_NEXT), K(VK_HOME), K(VK_END), K(VK_LEFT), K(VK_PRIOR)},
       79,
       {TB_LINEDOWN, TB_ENDTRACK, TB_PAGEDOWN, TB_ENDTRACK, TB_TOP, TB_ENDTRACK, TB_BOTTOM, TB_ENDTRACK, TB_LINEUP,
        TB_ENDTRACK, TB_PAGEUP, TB_ENDTRACK}},
  };
  for (const Case& c : cases) {
    std::vector<Step> steps = c.steps;
    steps.push_back(K(VK_ESCAPE));
    EXPECT_EQ(Run(steps), 2);
    EXPECT_EQ(Out.pos, c.pos);
    EXPECT_EQ(Out.codes, c.codes);
  }
  // A drag of the thumb (at the middle for 50) to the right follows the
  // pointer: tracked while it moves, placed where it is let go.
  SetDialogInspector([](HWND dlg, int id) {
    RECT bar;
    DialogItemScreenRect(dlg, 302, &bar);
    Steps = {P(302, (bar.right - bar.left) / 2, (bar.bottom - bar.top) / 2, (bar.right - bar.left - 12) / 4),
             K(VK_ESCAPE)};
    Schedule(dlg, id);
  });
  EXPECT_EQ(Run({}), 2);
  EXPECT_NEAR(Out.pos, 75, 2);
  ASSERT_GE(Out.codes.size(), 3u);
  EXPECT_EQ(Out.codes[0], TB_THUMBTRACK);
  EXPECT_EQ(Out.codes[Out.codes.size() - 2], TB_THUMBPOSITION);
  EXPECT_EQ(Out.codes.back(), TB_ENDTRACK);
  // A click on the channel beside the thumb moves a page toward it.
  SetDialogInspector([](HWND dlg, int id) {
    RECT bar;
    DialogItemScreenRect(dlg, 302, &bar);
    Steps = {P(302, 8, (bar.bottom - bar.top) / 2), K(VK_ESCAPE)};
    Schedule(dlg, id);
  });
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Out.pos, 30);
  EXPECT_EQ(Out.codes, (std::vector<int>{TB_PAGEUP, TB_ENDTRACK}));
}

TEST_F(DialogControls, DisabledControlsTakeNoInputFromAnySource) {
  // Clicks on the disabled list and check box, and Tab never stops on them:
  // edit, combo, trackbar, then OK.
  EXPECT_EQ(Run({P(303, 10, 4), P(303, 10, 20), P(304, 4, 4), K(VK_TAB), K(VK_TAB), K(VK_TAB), K(VK_RETURN)}), 1);
  EXPECT_EQ(Out.list, -1);
  EXPECT_EQ(Out.check, 0);
  EXPECT_TRUE(Out.listChanges.empty());
  // Scripted answers on them are refused; the others still apply.
  SetDialogInteractive(false);
  SetDialogInspector(nullptr);
  for (const char* line : {"600 select 303 1", "600 check 304 1", "600 select 301 5", "600 press 1"})
    ASSERT_EQ(DialogQueueAction(line), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(DialogBoxIndirectParam(0, &Template, owner, Proc, 0), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Out.list, -1);
  EXPECT_EQ(Out.check, 0);
  EXPECT_EQ(Out.combo, 5);
  EXPECT_NE(err.find("refused \"select 303 1\""), std::string::npos) << err;
  EXPECT_NE(err.find("refused \"check 304 1\""), std::string::npos) << err;
}

}  // namespace
