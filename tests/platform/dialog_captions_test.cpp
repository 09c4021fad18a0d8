// The letter after a caption's "&" (the one Alt reaches) is drawn
// underlined in labels, buttons, check boxes, radio buttons and group boxes
// on the headless backend; "&&" shows one "&" and marks nothing. Each
// marked control stands beside a twin whose caption has no mark: the two
// differ in exactly one row of pixels, just under the marked letter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fonts/font.h"
#include "platform/host/headless.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/dialog.h"
#include "platform/windows/box.h"
#include "platform/windows/input.h"
#include "tests/support/dialog_ink.h"
#include "tests/support/test_window.h"

namespace {

const char* const Face = "ＭＳ Ｐゴシック";
constexpr int TwinOffset = 10;  // a twin's id is its marked control's plus this

// Captions are Shift-JIS, as the resources hold them.
const std::string Japanese = Utf8ToSjisLossy((const char*)u8"日本(&K)");
const std::string JapaneseTwin = Utf8ToSjisLossy((const char*)u8"日本(K)");

const DialogItemTemplate Items[] = {
    // The edit takes the focus, so no caption wears the focus frame.
    {799, ItemEdit, WS_BORDER | WS_TABSTOP, "", 8, 4, 60, 12},
    {700, ItemStatic, 0, "&Name", 8, 20, 60, 10},
    {710, ItemStatic, 0, "Name", 80, 20, 60, 10},
    {701, ItemButton, WS_TABSTOP, "&Go", 8, 34, 50, 14},
    {711, ItemButton, WS_TABSTOP, "Go", 80, 34, 50, 14},
    {702, ItemCheckBox, BS_AUTOCHECKBOX | WS_TABSTOP, "A&&B &x", 8, 52, 60, 10},
    {712, ItemCheckBox, BS_AUTOCHECKBOX | WS_TABSTOP, "A&&B x", 80, 52, 60, 10},
    {703, ItemRadio, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, "&Radio", 8, 66, 60, 10},
    {713, ItemRadio, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, "Radio", 80, 66, 60, 10},
    {704, ItemGroup, BS_GROUPBOX | WS_GROUP, "&Group", 8, 80, 60, 20},
    {714, ItemGroup, BS_GROUPBOX, "Group", 80, 80, 60, 20},
    {705, ItemStatic, 0, Japanese.c_str(), 8, 104, 60, 10},
    {715, ItemStatic, 0, JapaneseTwin.c_str(), 80, 104, 60, 10},
    {706, ItemStatic, 0, "first\nsec&ond", 8, 118, 60, 20},
    {716, ItemStatic, 0, "first\nsecond", 80, 118, 60, 20},
};
const DialogTemplate Template{620, "captions", Face, 9, 150, 142, Items, (int)(sizeof Items / sizeof Items[0])};

// The pixels where a marked control and its twin differ, as offsets from
// their top-left corners: whether the marked one has ink there.
struct Difference {
  int dx, dy;
  bool markedInk;
};
std::vector<Difference> Diffs[7];
std::vector<bool> InkAbove[7];  // the marked control's ink above each difference, same column
bool Read = false;

void ReadCaptions(HWND dlg) {
  for (int k = 0; k < 7; k++) {
    RECT a, b;
    if (!DialogItemScreenRect(dlg, 700 + k, &a) || !DialogItemScreenRect(dlg, 700 + k + TwinOffset, &b)) return;
    for (int dy = 0; dy < a.bottom - a.top; dy++)
      for (int dx = 0; dx < a.right - a.left; dx++) {
        bool ink = sb::DialogInkAt(dlg, POINT{a.left + dx, a.top + dy});
        if (ink == sb::DialogInkAt(dlg, POINT{b.left + dx, b.top + dy})) continue;
        Diffs[k].push_back(Difference{dx, dy, ink});
        bool above = false;
        for (int up = 1; up <= dy; up++) above = above || sb::DialogInkAt(dlg, POINT{a.left + dx, a.top + dy - up});
        InkAbove[k].push_back(above);
      }
  }
  Read = true;
}

LRESULT Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_COMMAND || LoWord((DWORD)wParam) != IDCANCEL) return FALSE;
  ReadCaptions(dlg);
  EndDialog(dlg, IDCANCEL);
  return TRUE;
}

void Schedule(HWND, int) {
  DWORD t = timeGetTime() + 10;
  HeadlessScheduleKey(t, VK_ESCAPE, TRUE);
  HeadlessScheduleKey(t + 1, VK_ESCAPE, FALSE);
}

HWND Owner = 0;
LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

TEST(DialogCaptions, TheAltLetterIsUnderlinedAndADoubledAmpersandMarksNothing) {
  Owner = sb::OpenTestWindow("CaptionOwner", OwnerProc, 0, 0, 400, 300);
  ASSERT_NE(Owner, 0u);
  DialogClearAnswers();
  SetDialogInteractive(true);
  SetDialogInspector(Schedule);
  for (auto& d : Diffs) d.clear();
  for (auto& a : InkAbove) a.clear();
  Read = false;
  EXPECT_EQ(DialogBoxIndirectParam(0, &Template, Owner, Proc, 0), IDCANCEL);
  SetDialogInspector(nullptr);
  SetDialogInteractive(false);
  ASSERT_TRUE(Read);

  // The marked letter's width in the template's font, and the letters
  // before it on its line.
  int font = FontOpen(Face, 12);
  ASSERT_NE(font, 0);
  struct Case {
    const char* name;
    const char* before;  // UTF-8, on the marked letter's line
    const char* letter;
  } cases[] = {
      {"label", "", "N"},           {"button", "", "G"},         {"check box", "A&B ", "x"},
      {"radio button", "", "R"},    {"group box", "", "G"},      {"double-byte label", (const char*)u8"日本(", "K"},
      {"second line", "sec", "o"},
  };
  for (int k = 0; k < 7; k++) {
    SCOPED_TRACE(cases[k].name);
    const std::vector<Difference>& d = Diffs[k];
    ASSERT_FALSE(d.empty());
    // One unbroken row of ink that only the marked control has...
    int row = d[0].dy, left = d[0].dx, right = d[0].dx;
    for (size_t i = 0; i < d.size(); i++) {
      EXPECT_EQ(d[i].dy, row);
      EXPECT_TRUE(d[i].markedInk);
      left = std::min(left, d[i].dx);
      right = std::max(right, d[i].dx + 1);
    }
    EXPECT_EQ((int)d.size(), right - left);
    // The letter stands on it: ink above its middle.
    for (size_t i = 0; i < d.size(); i++)
      if (d[i].dx == (left + right) / 2) EXPECT_TRUE(InkAbove[k][i]);
    // ... as wide as the letter, after the letters before it.
    std::string upTo = std::string(cases[k].before) + cases[k].letter;
    int letterW = FontTextWidth(font, upTo.c_str(), true) - FontTextWidth(font, cases[k].before, true);
    EXPECT_EQ(right - left, letterW);
    if (k == 1) continue;  // the button's caption is centred
    static const int TextLeft[7] = {0, 0, 18, 18, 8, 0, 0};
    EXPECT_EQ(left, TextLeft[k] + FontTextWidth(font, cases[k].before, true));
  }
  FontClose(font);
}

}  // namespace
