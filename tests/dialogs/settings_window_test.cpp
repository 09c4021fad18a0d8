// The settings sheet in real windows on a virtual X display: a script binds
// a check box of the last page and opens the sheet on its first page; a
// click on the second tab shows that page, a click on its check box ticks
// it, Return takes OK, and the script shows what its variables now hold.
// The keyboard alone reaches and changes every control of a page; a drive
// is chosen from the CD page's dropped list with a click, and with the CD
// flag clear the same list and the page's disabled check box ignore
// clicks; a trackbar's thumb is dragged and then stepped by keys. Tabs, boxes, the list and the
// thumb are found on the screen by what the engine draws.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

using namespace sb;

namespace {

constexpr uint16_t OpWait = 8, OpBox = 51, SystemMouse = 229;
constexpr int32_t HoldMs = 600000;
constexpr uint32_t CaptionBlue = 0x0A246A, White = 0xFFFFFF;


struct Span {
  int left, right;  // inclusive
};

// The first band of rows holding dark pixels between y0 and y1 that is
// as high as a line of text.
bool FirstInkBand(const xt::Screenshot& shot, int x0, int x1, int y0, int y1, int* top, int* bottom) {
  *top = -1;
  for (int y = y0; y < y1; y++) {
    // A row of text has several dark pixels; an edge line crossing it one.
    int dark = 0;
    for (int x = x0; x < x1; x++) dark += xt::Dark(shot.At(x, y)) ? 1 : 0;
    bool ink = dark >= 3;
    if (ink && *top < 0) *top = y;
    if (!ink && *top >= 0) {
      *bottom = y - 1;
      if (*bottom - *top >= 6) return true;
      *top = -1;
    }
  }
  return false;
}

// Runs of columns with dark pixels in rows top..bottom, joined across gaps
// of fewer than `gap` columns; thin runs (tab edges) are left out.
std::vector<Span> InkRuns(const xt::Screenshot& shot, int x0, int x1, int top, int bottom, int gap) {
  std::vector<Span> runs;
  int last = -1000;
  for (int x = x0; x < x1; x++) {
    bool ink = false;
    for (int y = top; y <= bottom && !ink; y++) ink = xt::Dark(shot.At(x, y));
    if (!ink) continue;
    if (x - last > gap) runs.push_back(Span{x, x});
    runs.back().right = x;
    last = x;
  }
  std::vector<Span> wide;
  for (const Span& s : runs)
    if (s.right - s.left >= 8) wide.push_back(s);
  return wide;
}

// The inside of the first check box below y0: a run of exactly nine white
// pixels (the box less its sunken edge) on two rows in a row.
bool FindCheckBox(const xt::Screenshot& shot, int x0, int x1, int y0, int y1, int* cx, int* cy) {
  auto whiteRun = [&](int x, int y) {
    for (int i = 0; i < 9; i++)
      if (shot.At(x + i, y) != White) return false;
    return shot.At(x - 1, y) != White && shot.At(x + 9, y) != White;
  };
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1 - 10; x++)
      if (whiteRun(x, y) && whiteRun(x, y + 1) && whiteRun(x, y + 8) && !whiteRun(x, y - 1)) {
        *cx = x + 4;
        *cy = y + 4;
        return true;
      }
  return false;
}

// A trackbar's channel: the first row (from y0 down) whose black top edge
// runs at least 40 pixels, broken once by the thumb (10 pixels that are not
// black) and running on after it. The thumb's centre and the channel's
// ends come back.
bool FindThumb(const xt::Screenshot& shot, int x0, int x1, int y0, int y1, int* thumbX, int* row, int* left,
               int* right) {
  for (int y = y0; y < y1; y++) {
    int x = x0;
    while (x < x1) {
      if (shot.At(x, y) != 0x000000) {
        x++;
        continue;
      }
      int start = x;
      while (x < x1 && shot.At(x, y) == 0x000000) x++;
      int gap = x;
      while (x < x1 && shot.At(x, y) != 0x000000) x++;
      int gapEnd = x;
      while (x < x1 && shot.At(x, y) == 0x000000) x++;
      if (gap - start >= 20 && gapEnd - gap == 10 && x - gapEnd >= 20 && x - start >= 60) {
        *thumbX = gap + 5;
        *row = y;
        *left = start;
        *right = x;
        return true;
      }
      x = gapEnd;
    }
  }
  return false;
}

class SettingsWindow : public xt::PlayerWindowTest {
 protected:
  void Click(int x, int y) {
    ASSERT_TRUE(xt::MovePointer(&display, x, y));
    ASSERT_TRUE(xt::Xdotool(&display, {"click", "1"}));
  }
  void Key(unsigned long window, const char* key) {
    ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(window)}));
    ASSERT_TRUE(xt::Xdotool(&display, {"key", key}));
  }
  // A shown window other than `known`, between 100 and 700 pixels wide.
  unsigned long WaitForOther(unsigned long known, int* x, int* y, int* w, int* h) {
    int64_t end = xt::NowMs() + StepMs;
    while (xt::NowMs() < end) {
      std::vector<unsigned long> ids;
      if (xt::VisibleWindows(&display, ".*", &ids)) {
        for (unsigned long id : ids) {
          if (id && id != known && xt::WindowRect(&display, id, x, y, w, h) && *w > 100 && *w < 700 && *h > 60)
            return id;
        }
      }
      usleep(50 * 1000);
    }
    return 0;
  }
  void Keys(unsigned long window, const std::vector<std::string>& keys) {
    ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(window)}));
    std::vector<std::string> args{"key", "--delay", "60"};
    args.insert(args.end(), keys.begin(), keys.end());
    ASSERT_TRUE(xt::Xdotool(&display, args));
  }
  // Starts the script, waits for the sheet and its drawn caption; the
  // sheet's window and its rectangle.
  unsigned long OpenSheet(Script& s, int* dx, int* dy, int* dw, int* dh, int* captionEnd) {
    WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
    WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
    StartPlayer();
    int mx, my, mw, mh;
    unsigned long main = WaitForWindow("tarvi sample", 800, 600, StepMs, &mx, &my, &mw, &mh);
    if (!main) return 0;
    unsigned long sheet = WaitForOther(main, dx, dy, dw, dh);
    if (!sheet) return 0;
    xt::Screenshot shot;
    bool drawn = WaitFor(&shot, [&](const xt::Screenshot& sh) {
      if (sh.At(*dx + *dw - 40, *dy + 10) != CaptionBlue) return false;
      int y = *dy + 10;
      while (y < *dy + *dh && sh.At(*dx + *dw - 40, y) == CaptionBlue) y++;
      *captionEnd = y;
      return true;
    });
    return drawn ? sheet : 0;
  }
  // Answers the script's result box with Return.
  void AnswerBox() {
    int bx, by, bw, bh;
    unsigned long box = WaitForWindow("tarvi sample", -700, 0, StepMs, &bx, &by, &bw, &bh);
    ASSERT_NE(box, 0u) << PlayerErrors();
    Key(box, "Return");
  }
  // Screenshots until `found` holds for one, for up to StepMs.
  template <typename Found>
  bool WaitFor(xt::Screenshot* shot, Found found) {
    int64_t end = xt::NowMs() + StepMs;
    std::string why;
    while (xt::NowMs() < end) {
      if (xt::Capture(&display, shot, &why) && found(*shot)) return true;
      usleep(100 * 1000);
    }
    return false;
  }
};

TEST_F(SettingsWindow, ATabClickAndACheckBoxClickReachTheScriptAfterOk) {
  Script s;
  auto row = [&](uint8_t r) -> Script& { return s.Op(SystemMouse).Byte(r); };
  row(16);
  row(18).Value(Const(10)).Value(Const(2)).Ref(20);  // page 10's first check box: bit 0 of var 20
  row(19).Value(Const(10)).Value(Const(2)).Value(Const(0));
  s.Op(0x200).Ref(20).Value(Const(0));
  s.Op(0x200).Ref(110).Value(Const(0));
  row(17).Value(Const(0x401)).Ref(110);
  s.Op(OpBox).Ref(11).Value(Const(0)).Str("結果$AR20:$AR110");
  s.Op(OpWait).Value(Const(HoldMs));
  WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
  WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
  StartPlayer();
  int mx, my, mw, mh;
  unsigned long main = WaitForWindow("tarvi sample", 800, 600, StepMs, &mx, &my, &mw, &mh);
  ASSERT_NE(main, 0u) << PlayerErrors();
  int dx, dy, dw, dh;
  unsigned long sheet = WaitForOther(main, &dx, &dy, &dw, &dh);
  ASSERT_NE(sheet, 0u) << PlayerErrors();
  xt::Screenshot shot;
  // The caption band, then the tab titles: the first row of ink below it.
  int captionEnd = -1;
  ASSERT_TRUE(WaitFor(&shot, [&](const xt::Screenshot& sh) {
    if (sh.At(dx + dw - 40, dy + 10) != CaptionBlue) return false;
    int y = dy + 10;
    while (y < dy + dh && sh.At(dx + dw - 40, y) == CaptionBlue) y++;
    captionEnd = y;
    int top, bottom;
    return FirstInkBand(sh, dx + 8, dx + dw - 8, captionEnd + 2, dy + dh / 2, &top, &bottom);
  })) << PlayerErrors() << (Keep(shot, "settings-open"), "");
  Keep(shot, "settings-open");
  int top = 0, bottom = 0;
  ASSERT_TRUE(FirstInkBand(shot, dx + 8, dx + dw - 8, captionEnd + 2, dy + dh / 2, &top, &bottom));
  std::vector<Span> titles = InkRuns(shot, dx + 8, dx + dw - 8, top, bottom, 6);
  ASSERT_EQ(titles.size(), 2u) << "tab titles in rows " << top << "-" << bottom;
  // The first page has no check box.
  int cx, cy;
  EXPECT_FALSE(FindCheckBox(shot, dx + 8, dx + dw - 8, bottom + 8, dy + dh - 8, &cx, &cy));
  Click((titles[1].left + titles[1].right) / 2, (top + bottom) / 2);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor(&shot, [&](const xt::Screenshot& sh) {
    return FindCheckBox(sh, dx + 8, dx + dw - 8, bottom + 8, dy + dh - 8, &cx, &cy);
  })) << PlayerErrors();
  Click(cx, cy);
  if (HasFatalFailure()) return;
  // The tick shows inside the box.
  ASSERT_TRUE(WaitFor(&shot, [&](const xt::Screenshot& sh) {
    int ink = 0;
    for (int y = cy - 4; y <= cy + 4; y++)
      for (int x = cx - 4; x <= cx + 4; x++) ink += xt::Dark(sh.At(x, y)) ? 1 : 0;
    return ink >= 10;
  }));
  Keep(shot, "settings-ticked");
  Key(sheet, "Return");
  if (HasFatalFailure()) return;
  int bx, by, bw, bh;
  unsigned long box = WaitForWindow("tarvi sample", -700, 0, StepMs, &bx, &by, &bw, &bh);
  ASSERT_NE(box, 0u) << PlayerErrors();
  Key(box, "Return");
  // "結果1:10": the ticked bit and the page shown last.
  ASSERT_TRUE(WaitForError("\xe7\xb5\x90\xe6\x9e\x9c" "1:10")) << PlayerErrors();
}

// Page 0 bound whole: two trackbars of 0-100 at 50, the font combo box with
// three entries at 0, and the third trackbar; the sheet opens on it.
void BindFirstPage(Script& s) {
  auto row = [&](uint8_t r) -> Script& { return s.Op(SystemMouse).Byte(r); };
  row(16);
  row(21).Value(Const(10)).Str("小");
  row(21).Value(Const(11)).Str("中");
  row(21).Value(Const(12)).Str("大");
  const int32_t params[4] = {100, 10, 100, 100};
  for (int item = 0; item < 4; item++) {
    row(18).Value(Const(0)).Value(Const(item)).Ref(100 + item);
    row(19).Value(Const(0)).Value(Const(item)).Value(Const(params[item]));
    s.Op(0x200).Ref(100 + item).Value(Const(item == 1 ? 0 : 50));
  }
  row(20).Value(Const(0)).Value(Const(1)).Value(Const(3));
  s.Op(0x200).Ref(110).Value(Const(0));
  row(17).Value(Const(1)).Ref(110);
  s.Op(OpBox).Ref(11).Value(Const(0)).Str("結果$AR100:$AR101:$AR102:$AR103");
  s.Op(OpWait).Value(Const(HoldMs));
}

TEST_F(SettingsWindow, TabReachesEveryControlOfThePageAndKeysChangeThem) {
  Script s;
  BindFirstPage(s);
  int dx, dy, dw, dh, captionEnd;
  unsigned long sheet = OpenSheet(s, &dx, &dy, &dw, &dh, &captionEnd);
  ASSERT_NE(sheet, 0u) << PlayerErrors();
  // The focus starts on the tab control; Tab goes through the page's
  // trackbar, combo box, trackbar and trackbar, each changed by a key.
  Keys(sheet, {"Tab", "Right", "Tab", "Down", "Tab", "End", "Tab", "Home", "Page_Down"});
  if (HasFatalFailure()) return;
  xt::Screenshot shot;
  std::string why;
  if (xt::Capture(&display, &shot, &why)) Keep(shot, "settings-keys");
  Key(sheet, "Return");
  if (HasFatalFailure()) return;
  AnswerBox();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForError("\xe7\xb5\x90\xe6\x9e\x9c" "51:1:100:20")) << PlayerErrors();
}

TEST_F(SettingsWindow, ATrackbarThumbIsDraggedAndThenSteppedByKeys) {
  Script s;
  BindFirstPage(s);
  int dx, dy, dw, dh, captionEnd;
  unsigned long sheet = OpenSheet(s, &dx, &dy, &dw, &dh, &captionEnd);
  ASSERT_NE(sheet, 0u) << PlayerErrors();
  xt::Screenshot shot;
  int thumb = 0, row = 0, left = 0, right = 0;
  ASSERT_TRUE(WaitFor(&shot, [&](const xt::Screenshot& sh) {
    return FindThumb(sh, dx + 4, dx + dw - 4, captionEnd + 4, dy + dh - 4, &thumb, &row, &left, &right);
  })) << PlayerErrors() << (Keep(shot, "settings-thumb"), "");
  // The channel runs from 6 pixels inside the control to 6 before its end;
  // the thumb is dragged to three quarters of it, in steps.
  int span = right - left;
  int to = left + (75 * span + 50) / 100;
  int y = row + 2;
  ASSERT_TRUE(xt::MovePointer(&display, thumb, y));
  ASSERT_TRUE(xt::Xdotool(&display, {"mousedown", "1"}));
  for (int i = 1; i <= 4; i++)
    ASSERT_TRUE(xt::MovePointer(&display, thumb + (to - thumb) * i / 4, y + (i % 2) * 3));
  ASSERT_TRUE(xt::Xdotool(&display, {"mouseup", "1"}));
  // The thumb stands where it was let go.
  int moved = 0;
  ASSERT_TRUE(WaitFor(&shot, [&](const xt::Screenshot& sh) {
    int r2, l2, rt2;
    return FindThumb(sh, dx + 4, dx + dw - 4, row - 1, row + 2, &moved, &r2, &l2, &rt2) && std::abs(moved - to) <= 1;
  })) << moved << " " << to;
  Keep(shot, "settings-dragged");
  // The click gave it the focus: Right steps it one, Page Up a fifth back.
  Keys(sheet, {"Right", "Prior"});
  if (HasFatalFailure()) return;
  Key(sheet, "Return");
  if (HasFatalFailure()) return;
  AnswerBox();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForError("\xe7\xb5\x90\xe6\x9e\x9c" "56:0:50:50")) << PlayerErrors();
}

TEST_F(SettingsWindow, ADriveIsChosenFromTheDroppedList) {
  Script s;
  auto row = [&](uint8_t r) -> Script& { return s.Op(SystemMouse).Byte(r); };
  row(16);
  row(24).Value(Const(1));  // the CD flag: the drive list is enabled
  row(18).Value(Const(8)).Value(Const(2)).Ref(104);
  s.Op(0x200).Ref(104).Value(Const(0));
  s.Op(0x200).Ref(110).Value(Const(8));
  row(17).Value(Const(0x100)).Ref(110);
  s.Op(OpBox).Ref(11).Value(Const(0)).Str("結果$AR104:");
  s.Op(OpWait).Value(Const(HoldMs));
  int dx, dy, dw, dh, captionEnd;
  unsigned long sheet = OpenSheet(s, &dx, &dy, &dw, &dh, &captionEnd);
  ASSERT_NE(sheet, 0u) << PlayerErrors();
  // Two check boxes, then the drive list; Alt+Down drops it.
  Keys(sheet, {"Tab", "Tab", "Tab", "alt+Down"});
  if (HasFatalFailure()) return;
  // The marked row is the lowest band of the selection colour: the closed
  // box (focused, so in that colour too) is above it.
  int top = -1, bottom = -1, left = -1;
  xt::Screenshot shot;
  ASSERT_TRUE(WaitFor(&shot, [&](const xt::Screenshot& sh) {
    int bands = 0, y = captionEnd + 4;
    top = -1;
    while (y < dy + dh) {
      int x = dx + 4;
      while (x < dx + dw - 4 && sh.At(x, y) != CaptionBlue) x++;
      if (x < dx + dw - 4) {
        int t = y;
        while (y < dy + dh && sh.At(x, y) == CaptionBlue) y++;
        bands++;
        top = t;
        bottom = y - 1;
        left = x;
      }
      y++;
    }
    return bands >= 2;
  })) << PlayerErrors() << (Keep(shot, "settings-drop"), "");
  Keep(shot, "settings-drop");
  int rowH = bottom - top + 1;
  // Entry 0 is marked; a click on the fourth row takes "C:".
  Click(left + 20, top + 3 * rowH + rowH / 2);
  if (HasFatalFailure()) return;
  Key(sheet, "Return");
  if (HasFatalFailure()) return;
  AnswerBox();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForError("\xe7\xb5\x90\xe6\x9e\x9c" "3:")) << PlayerErrors();
}

TEST_F(SettingsWindow, DisabledControlsOfTheCdPageIgnoreClicks) {
  Script s;
  auto row = [&](uint8_t r) -> Script& { return s.Op(SystemMouse).Byte(r); };
  row(16);
  row(24).Value(Const(0));  // the CD flag clear: the drive lists are disabled
  row(18).Value(Const(8)).Value(Const(2)).Ref(104);  // the drive list
  row(18).Value(Const(8)).Value(Const(4)).Ref(105);  // the check box disabled by its resource
  row(19).Value(Const(8)).Value(Const(4)).Value(Const(0));
  s.Op(0x200).Ref(104).Value(Const(5));
  s.Op(0x200).Ref(105).Value(Const(0));
  s.Op(0x200).Ref(110).Value(Const(8));
  row(17).Value(Const(0x100)).Ref(110);
  s.Op(OpBox).Ref(11).Value(Const(0)).Str("結果$AR104:$AR105:");
  s.Op(OpWait).Value(Const(HoldMs));
  int dx, dy, dw, dh, captionEnd;
  unsigned long sheet = OpenSheet(s, &dx, &dy, &dw, &dh, &captionEnd);
  ASSERT_NE(sheet, 0u) << PlayerErrors();
  // The drive list's box: the first black line between 150 and 400 pixels
  // long (its sunken frame's top); the check box: the third white box.
  xt::Screenshot shot;
  int listLeft = -1, listRight = -1, listTop = -1, boxX = -1, boxY = -1;
  ASSERT_TRUE(WaitFor(&shot, [&](const xt::Screenshot& sh) {
    listTop = -1;
    for (int y = captionEnd + 30; y < dy + dh && listTop < 0; y++)
      for (int x = dx + 4; x < dx + dw - 4; x++) {
        if (sh.At(x, y) != 0x000000) continue;
        int start = x;
        while (x < dx + dw - 4 && sh.At(x, y) == 0x000000) x++;
        if (x - start >= 150 && x - start <= 400) {
          listLeft = start;
          listRight = x;
          listTop = y;
          break;
        }
      }
    int y = captionEnd + 4;
    for (int n = 0; n < 3; n++) {
      if (!FindCheckBox(sh, dx + 8, dx + dw - 8, y, dy + dh - 8, &boxX, &boxY)) return false;
      y = boxY + 8;
    }
    return listTop >= 0;
  })) << PlayerErrors() << (Keep(shot, "settings-disabled"), "");
  Keep(shot, "settings-disabled");
  // A click on the box, one on its arrow, Alt+Down, and a click where its
  // fourth row would drop: nothing opens or changes.
  Click(listLeft + 30, listTop + 8);
  if (HasFatalFailure()) return;
  Click(listRight - 8, listTop + 8);
  if (HasFatalFailure()) return;
  Keys(sheet, {"alt+Down", "Down"});
  if (HasFatalFailure()) return;
  Click(listLeft + 30, listTop + 60);
  if (HasFatalFailure()) return;
  Click(boxX, boxY);
  if (HasFatalFailure()) return;
  // No dropped list: no band of the selection colour below the caption.
  std::string why;
  ASSERT_TRUE(xt::Capture(&display, &shot, &why)) << why;
  int blue = 0;
  for (int y = captionEnd + 4; y < dy + dh - 4; y++)
    for (int x = dx + 4; x < dx + dw - 4; x++) blue += shot.At(x, y) == CaptionBlue ? 1 : 0;
  EXPECT_EQ(blue, 0);
  // The check box shows no tick.
  int ink = 0;
  for (int y = boxY - 4; y <= boxY + 4; y++)
    for (int x = boxX - 4; x <= boxX + 4; x++) ink += xt::Dark(shot.At(x, y)) ? 1 : 0;
  EXPECT_EQ(ink, 0);
  Key(sheet, "Return");
  if (HasFatalFailure()) return;
  AnswerBox();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForError("\xe7\xb5\x90\xe6\x9e\x9c" "5:0:")) << PlayerErrors();
}

}  // namespace
