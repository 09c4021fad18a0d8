// Dialogs, menus and the log window in real windows on a virtual X display
// with no window manager, so everything shown is the engine's own drawing:
// the About box opened from the engine-drawn menu bar shows the version
// file's two lines and its icon in a sunken edge, a text-input dialog takes typed text and hands it to
// the script, a prefilled one is edited in the middle by caret keys,
// Delete, typing and the clipboard, both paste keys take the desktop
// clipboard's first line without control characters, a text longer than a
// user may type is edited at its end and kept whole, the two-way choice's
// radio buttons are
// worked by Tab, Shift+Tab, the arrows and Alt, and Shift+D opens the log
// window, which shows a line the script then writes.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

using namespace sb;

namespace {

constexpr uint16_t OpWait = 8, OpSetKeyEvent = 168, OpSetKeyMode = 172, OpEventReturn = 43;
constexpr int32_t HoldMs = 600000, KeySpace = 0x20, KeyPress = 1;
constexpr uint32_t CaptionBlue = 0x0A246A, Face = 0xD4D0C8, IconBlue = 0x2060C0;


// The rows of a rectangle of the screen holding dark pixels, as bands of
// consecutive rows: each band's first row, last row and the width from its
// leftmost to its rightmost dark pixel.
struct Band {
  int top, bottom, width;
};
std::vector<Band> InkBands(const xt::Screenshot& shot, int x0, int y0, int x1, int y1) {
  std::vector<Band> bands;
  bool in = false;
  int left = 0, right = 0;
  for (int y = y0; y < y1; y++) {
    int l = -1, r = -1;
    for (int x = x0; x < x1; x++)
      if (xt::Dark(shot.At(x, y))) {
        if (l < 0) l = x;
        r = x;
      }
    if (l >= 0) {
      if (!in) {
        bands.push_back(Band{y, y, 0});
        left = l;
        right = r;
        in = true;
      }
      left = std::min(left, l);
      right = std::max(right, r);
      bands.back().bottom = y;
      bands.back().width = right - left + 1;
    } else {
      in = false;
    }
  }
  return bands;
}

int InkCount(const xt::Screenshot& shot, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) n += xt::Dark(shot.At(x, y)) ? 1 : 0;
  return n;
}

class DialogsWindow : public xt::PlayerWindowTest {
 protected:
  int mx = 0, my = 0, mw = 0, mh = 0;
  unsigned long main = 0;

  // `menuBand`: the script fills the menu bar, which then shows above the
  // 800 x 600 client area (an empty one takes no room).
  void StartGame(Script& s, int menuBand = 0) {
    WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
    WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
    StartPlayer();
    main = WaitForWindow("tarvi sample", 800, 600 + menuBand, StepMs, &mx, &my, &mw, &mh);
    ASSERT_NE(main, 0u) << PlayerErrors();
  }
  void Click(int x, int y) {
    ASSERT_TRUE(xt::MovePointer(&display, x, y));
    ASSERT_TRUE(xt::Xdotool(&display, {"click", "1"}));
  }
  void Keys(unsigned long window, const std::vector<std::string>& args) {
    ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(window)}));
    std::vector<std::string> all = args;
    ASSERT_TRUE(xt::Xdotool(&display, all));
  }
  // A shown window other than `known` narrower than 700 pixels (dialogs are
  // found by size, not by their Japanese titles, which need the locale's
  // conversion in the X tools).
  unsigned long WaitForOther(const std::vector<unsigned long>& known, int* x, int* y, int* w, int* h) {
    int64_t end = xt::NowMs() + StepMs;
    while (xt::NowMs() < end) {
      std::vector<unsigned long> ids;
      if (xt::VisibleWindows(&display, ".*", &ids)) {
        for (unsigned long id : ids) {
          bool old = false;
          for (unsigned long k : known) old = old || k == id;
          if (id && !old && xt::WindowRect(&display, id, x, y, w, h) && *w > 100 && *w < 700 && *h > 60) return id;
        }
      }
      usleep(50 * 1000);
    }
    return 0;
  }
  bool WaitForInk(int x0, int y0, int x1, int y1, int least, xt::Screenshot* shot) {
    int64_t end = xt::NowMs() + StepMs;
    std::string why;
    while (xt::NowMs() < end) {
      if (xt::Capture(&display, shot, &why) && InkCount(*shot, x0, y0, x1, y1) >= least) return true;
      usleep(100 * 1000);
    }
    return false;
  }
};

TEST_F(DialogsWindow, TheAboutBoxOpensFromTheMenuBarAndShowsTheVersionLines) {
  WriteGameFile("NAVRE.VER", "ＡＢＣＤＥＦＧＨＩＪＫ バージョン 9.99\r\n(c) ＭＮＯＰＱＲＳＴＵＶＷＸＹＺ\r\n");
  Script s;
  s.Op(31).Value(Const(5)).Value(Const(0)).Value(Const(0)).Value(Const(0xFFFF)).Str("バージョン情報(&A)");
  s.Op(33).Value(Const(0)).Value(Const(0)).Value(Const(0)).Value(Const(5)).Str("ヘルプ(&H)");
  s.Op(37);
  s.Op(OpWait).Value(Const(HoldMs));
  StartGame(s, 19);
  if (HasFatalFailure()) return;
  // The bar's first item, then the pop-up's first row below it.
  xt::Screenshot shot;
  ASSERT_TRUE(WaitForPixel(mx + mw - 4, my + 4, Face, StepMs, &shot)) << std::hex << shot.At(mx + mw - 4, my + 4);
  ASSERT_TRUE(WaitForInk(mx, my, mx + 120, my + 19, 20, &shot)) << PlayerErrors();
  Keep(shot, "menubar");
  Click(mx + 20, my + 9);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForPixel(mx + 4, my + 19 + 10, Face, StepMs, &shot));
  Keep(shot, "popup");
  Click(mx + 40, my + 18 + 3 + 10);
  if (HasFatalFailure()) return;
  int bx, by, bw, bh;
  unsigned long box = WaitForOther({main}, &bx, &by, &bw, &bh);
  ASSERT_NE(box, 0u) << PlayerErrors();
  // The engine draws the caption band and the two lines above the OK button.
  ASSERT_TRUE(WaitForPixel(bx + bw - 40, by + 10, CaptionBlue, StepMs, &shot)) << std::hex << shot.At(bx + bw - 40, by + 10);
  Keep(shot, "about");
  // The icon (a blue disc) sits in a sunken client edge: left of the disc
  // and above it, on its middle row and column, the face is broken by the
  // edge's two lines.
  int discLeft = -1, discTop = -1, discRight = -1;
  for (int y = by + 20; y < by + bh - 30; y++)
    for (int x = bx + 4; x < bx + 60; x++)
      if (shot.At(x, y) == IconBlue) {
        if (discTop < 0) discTop = y;
        if (discLeft < 0 || x < discLeft) discLeft = x;
        discRight = std::max(discRight, x);
      }
  ASSERT_GE(discLeft, 0) << "no icon";
  int across = 0, above = 0, middleX = (discLeft + discRight) / 2, middleY = discTop + (discRight - discLeft) / 2;
  for (int x = discLeft - 6; x < discLeft; x++) across += shot.At(x, middleY) != Face;
  for (int y = discTop - 6; y < discTop; y++) above += shot.At(middleX, y) != Face;
  EXPECT_EQ(across, 2) << "no edge left of the icon";
  EXPECT_EQ(above, 2) << "no edge above the icon";
  std::vector<Band> bands = InkBands(shot, bx + 8, by + 26, bx + bw - 8, by + bh - 40);
  ASSERT_GE(bands.size(), 2u);
  // Both lines are the file's, far wider than the resource's own short texts.
  EXPECT_GT(bands[0].width, 110);
  EXPECT_GT(bands[1].width, 110);
  // Return takes OK and the box goes away.
  Keys(box, {"key", "Return"});
  ASSERT_TRUE(WaitForPixel(bx + bw - 40, by + 10, 0x000000, StepMs, &shot)) << std::hex << shot.At(bx + bw - 40, by + 10);
}

TEST_F(DialogsWindow, TheTextInputTakesTypedTextForTheScript) {
  Script s;
  s.Op(77).Ref(10).Value(Const(1)).Value(Const(0)).Value(Const(64)).Str("入力").Str("名前を入れて下さい").Str("OK").Str(
      "ｷｬﾝｾﾙ");
  s.Op(51).Ref(11).Value(Const(0)).Str("結果$AR10:$S1");
  s.Op(OpWait).Value(Const(HoldMs));
  StartGame(s);
  if (HasFatalFailure()) return;
  int dx, dy, dw, dh;
  unsigned long dlg = WaitForOther({main}, &dx, &dy, &dw, &dh);
  ASSERT_NE(dlg, 0u) << PlayerErrors();
  xt::Screenshot shot;
  ASSERT_TRUE(WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot));
  Keys(dlg, {"type", "--delay", "50", "tarvi"});
  if (HasFatalFailure()) return;
  // The typed text shows in the edit before Return takes OK.
  EXPECT_TRUE(WaitForInk(dx + 60, dy + 70, dx + 130, dy + 100, 20, &shot));
  Keep(shot, "input");
  Keys(dlg, {"key", "Return"});
  // The script shows what it got in a box; the box logs it when answered.
  // The box, not the dialog still on its way out.
  int bx, by, bw, bh;
  unsigned long box = 0;
  for (int64_t end = xt::NowMs() + StepMs; !box && xt::NowMs() < end;) {
    unsigned long id = WaitForWindow("tarvi sample", -700, 0, 500, &bx, &by, &bw, &bh);
    if (id && id != dlg) box = id;
  }
  ASSERT_NE(box, 0u) << PlayerErrors();
  Keys(box, {"key", "Return"});
  // "結果1:tarvi".
  ASSERT_TRUE(WaitForError("\xe7\xb5\x90\xe6\x9e\x9c" "1:tarvi")) << PlayerErrors();
}

TEST_F(DialogsWindow, APrefilledTextIsEditedInTheMiddle) {
  // The first dialog fills the string the second one opens with.
  Script s;
  for (int i = 0; i < 2; i++)
    s.Op(77).Ref(10).Value(Const(1)).Value(Const(0)).Value(Const(64)).Str("入力").Str("名前を入れて下さい").Str(
        "OK").Str("ｷｬﾝｾﾙ");
  s.Op(51).Ref(11).Value(Const(0)).Str("結果$AR10:$S1:");
  s.Op(OpWait).Value(Const(HoldMs));
  StartGame(s);
  if (HasFatalFailure()) return;
  int dx, dy, dw, dh;
  unsigned long first = WaitForOther({main}, &dx, &dy, &dw, &dh);
  ASSERT_NE(first, 0u) << PlayerErrors();
  xt::Screenshot shot;
  ASSERT_TRUE(WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot));
  // The focus is given once per window; the keys after it go where it is.
  Keys(first, {"type", "--delay", "50", "abcdef"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(xt::Xdotool(&display, {"key", "Return"}));
  unsigned long second = WaitForOther({main, first}, &dx, &dy, &dw, &dh);
  ASSERT_NE(second, 0u) << PlayerErrors();
  ASSERT_TRUE(WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot));
  // The text opens selected: Home goes to its start. Two steps right, the
  // "c" selected, copied and deleted; "XY" typed in its place; the "c"
  // pasted at the end.
  Keys(second, {"key", "--delay", "60", "Home", "Right", "Right", "shift+Right", "ctrl+c", "Delete"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(xt::Xdotool(&display, {"type", "--delay", "50", "XY"}));
  ASSERT_TRUE(xt::Xdotool(&display, {"key", "--delay", "60", "End", "ctrl+v"}));
  EXPECT_TRUE(WaitForInk(dx + 60, dy + 70, dx + 130, dy + 100, 20, &shot));
  Keep(shot, "edited");
  ASSERT_TRUE(xt::Xdotool(&display, {"key", "Return"}));
  int bx, by, bw, bh;
  unsigned long box = 0;
  for (int64_t end = xt::NowMs() + StepMs; !box && xt::NowMs() < end;) {
    unsigned long id = WaitForWindow("tarvi sample", -700, 0, 500, &bx, &by, &bw, &bh);
    if (id && id != first && id != second) box = id;
  }
  ASSERT_NE(box, 0u) << PlayerErrors();
  Keys(box, {"key", "Return"});
  ASSERT_TRUE(WaitForError("\xe7\xb5\x90\xe6\x9e\x9c" "1:abXYdefc:")) << PlayerErrors();
}

// Another program put two lines with control characters on the desktop's
// clipboard: Ctrl+V and Shift+Insert each paste its first line without
// them, as typing would, into the one-line edit.
TEST_F(DialogsWindow, BothPasteKeysTakeTheFirstLineWithoutControlCharacters) {
  Script s;
  for (int n = 1; n <= 2; n++)
    s.Op(77).Ref(9 + n).Value(Const(n)).Value(Const(0)).Value(Const(64)).Str("入力").Str("名前を入れて下さい").Str(
        "OK").Str("ｷｬﾝｾﾙ");
  s.Op(51).Ref(12).Value(Const(0)).Str("結果$AR10:$S1:$AR11:$S2:");
  s.Op(OpWait).Value(Const(HoldMs));
  pid_t clip = 0;
  bool onClipboard = xt::SetClipboard(&display, (const char*)u8"aソ\tb\x01" "c\r\nsecond line", &clip);
  if (!onClipboard) {
    xt::EndChild(clip, 3000);
    GTEST_SKIP() << "xclip cannot set the clipboard";
  }
  StartGame(s);
  std::vector<unsigned long> known{main};
  for (const char* key : {"ctrl+v", "shift+Insert"}) {
    if (HasFatalFailure()) break;
    int dx, dy, dw, dh;
    unsigned long dlg = WaitForOther(known, &dx, &dy, &dw, &dh);
    ASSERT_NE(dlg, 0u) << PlayerErrors();
    known.push_back(dlg);
    xt::Screenshot shot;
    ASSERT_TRUE(WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot));
    Keys(dlg, {"key", "--delay", "80", key});
    if (HasFatalFailure()) break;
    EXPECT_TRUE(WaitForInk(dx + 60, dy + 70, dx + 130, dy + 100, 20, &shot)) << key;
    Keep(shot, key);
    ASSERT_TRUE(xt::Xdotool(&display, {"key", "Return"}));
  }
  int bx, by, bw, bh;
  unsigned long box = 0;
  for (int64_t end = xt::NowMs() + StepMs; !HasFatalFailure() && !box && xt::NowMs() < end;) {
    unsigned long id = WaitForWindow("tarvi sample", -700, 0, 500, &bx, &by, &bw, &bh);
    bool old = false;
    for (unsigned long k : known) old = old || k == id;
    if (id && !old) box = id;
  }
  if (box) Keys(box, {"key", "Return"});
  // "結果1:aソbc:1:aソbc:".
  EXPECT_TRUE(WaitForError((const char*)u8"結果1:aソbc:1:aソbc:")) << PlayerErrors();
  xt::EndChild(clip, 3000);
  xt::Unwatch(clip);
}

// A script fills the string with more than a user may type (4097 bytes,
// the last character but one a double-byte one): End and Backspace take
// off its last character and the rest comes back whole.
TEST_F(DialogsWindow, ATextLongerThanTypingAllowsIsEditedWhole) {
  constexpr uint16_t OpCatRaw = 0x484, OpCopyString = 0x466, OpLengthString = 0x481;
  Script s;
  for (int i = 0; i < 4; i++) s.Op(OpCatRaw).Value(Const(1)).Str(std::string(1000, 'a'));
  s.Op(OpCatRaw).Value(Const(1)).Str(std::string(94, 'a') + "あbc");
  s.Op(77).Ref(10).Value(Const(1)).Value(Const(0)).Value(Const(8000)).Str("入力").Str("名前を入れて下さい").Str(
      "OK").Str("ｷｬﾝｾﾙ");
  // Its length, and what follows the 4094 "a" copied into string 0.
  s.Op(OpLengthString).Ref(20).Value(Const(1)).Value(Const(0));
  s.Op(OpCopyString).Value(Const(0)).Value(Const(0)).Value(Const(1)).Value(Const(4094));
  s.Op(51).Ref(11).Value(Const(0)).Str("結果$AR10:$AR20:$S0:");
  s.Op(OpWait).Value(Const(HoldMs));
  StartGame(s);
  if (HasFatalFailure()) return;
  int dx, dy, dw, dh;
  unsigned long dlg = WaitForOther({main}, &dx, &dy, &dw, &dh);
  ASSERT_NE(dlg, 0u) << PlayerErrors();
  xt::Screenshot shot;
  ASSERT_TRUE(WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot));
  Keys(dlg, {"key", "--delay", "80", "End", "BackSpace", "Return"});
  if (HasFatalFailure()) return;
  int bx, by, bw, bh;
  unsigned long box = 0;
  for (int64_t end = xt::NowMs() + StepMs; !box && xt::NowMs() < end;) {
    unsigned long id = WaitForWindow("tarvi sample", -700, 0, 500, &bx, &by, &bw, &bh);
    if (id && id != dlg) box = id;
  }
  ASSERT_NE(box, 0u) << PlayerErrors();
  Keys(box, {"key", "Return"});
  ASSERT_TRUE(WaitForError((const char*)u8"結果1:4097:あb:")) << PlayerErrors();
}

// The script's two-way choice: its radio buttons are one tab stop that
// Tab enters at the checked one, the arrows go round them, and Alt with a
// caption's letter checks one.
TEST_F(DialogsWindow, RadioButtonsAreOneTabStopEnteredAtTheCheckedOne) {
  constexpr uint16_t OpLet = 0x200, LibSystemStatus = 226;
  constexpr uint8_t RadioDialog = 17;
  Script s;
  for (int i = 0; i < 2; i++) {
    // Each opens with "&Second" checked.
    s.Op(OpLet).Ref(101).Value(Const(1));
    s.Op(LibSystemStatus).Byte(RadioDialog).Ref(100).Ref(101).Str("選択").Str("どちらにしますか").Str("&First").Str(
        "&Second").Str("OK").Str("ｷｬﾝｾﾙ");
    s.Op(51).Ref(11).Value(Const(0)).Str("結果$AR100:$AR101");
  }
  s.Op(OpWait).Value(Const(HoldMs));
  StartGame(s);
  if (HasFatalFailure()) return;
  std::vector<unsigned long> known{main};
  auto answerBox = [&] {
    int bx, by, bw, bh;
    unsigned long box = 0;
    for (int64_t end = xt::NowMs() + StepMs; !box && xt::NowMs() < end;) {
      unsigned long id = WaitForWindow("tarvi sample", -700, 0, 500, &bx, &by, &bw, &bh);
      bool old = false;
      for (unsigned long k : known) old = old || k == id;
      if (id && !old) box = id;
    }
    ASSERT_NE(box, 0u) << PlayerErrors();
    known.push_back(box);
    Keys(box, {"key", "Return"});
  };
  int dx, dy, dw, dh;
  xt::Screenshot shot;

  // The focus starts on the checked "Second". Tab goes to OK, Cancel and
  // round into the group again, at "Second"; Down goes round to "First".
  unsigned long dlg = WaitForOther(known, &dx, &dy, &dw, &dh);
  ASSERT_NE(dlg, 0u) << PlayerErrors();
  known.push_back(dlg);
  ASSERT_TRUE(WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot));
  Keys(dlg, {"key", "--delay", "80", "Tab", "Tab", "Tab", "Down", "Return"});
  if (HasFatalFailure()) return;
  answerBox();
  if (HasFatalFailure()) return;
  // "結果1:0".
  ASSERT_TRUE(WaitForError("\xe7\xb5\x90\xe6\x9e\x9c" "1:0")) << PlayerErrors();

  // Alt+F checks "First"; Shift+Tab goes to Cancel, OK and back into the
  // group at "First"; Up goes round to "Second".
  dlg = WaitForOther(known, &dx, &dy, &dw, &dh);
  ASSERT_NE(dlg, 0u) << PlayerErrors();
  known.push_back(dlg);
  ASSERT_TRUE(WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot));
  Keys(dlg, {"key", "--delay", "80", "alt+f", "shift+Tab", "shift+Tab", "shift+Tab", "Up", "Return"});
  if (HasFatalFailure()) return;
  answerBox();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForError("\xe7\xb5\x90\xe6\x9e\x9c" "1:1")) << PlayerErrors();
}

TEST_F(DialogsWindow, ShiftDOpensTheLogWindowWhichShowsTheScriptsLine) {
  Script s;
  s.Op(OpSetKeyEvent).LabelRef("key");
  s.Op(OpSetKeyMode).Value(Const(KeySpace)).Value(Const(KeyPress));
  s.Label("hold");
  s.Op(OpWait).Value(Const(HoldMs));
  s.Op(0x21A).LabelRef("hold");
  s.Label("key");
  s.Op(186).Str("a line the script wrote");
  s.Op(OpEventReturn);
  StartGame(s);
  if (HasFatalFailure()) return;
  Keys(main, {"key", "shift+d"});
  if (HasFatalFailure()) return;
  int lx, ly, lw, lh;
  unsigned long log = WaitForWindow("DebWin", 0, 0, StepMs, &lx, &ly, &lw, &lh);
  if (!log) {
    xt::Screenshot shot;
    std::string why;
    if (xt::Capture(&display, &shot, &why)) Keep(shot, "shiftd");
  }
  ASSERT_NE(log, 0u) << PlayerErrors();
  // Row 0 shows its number only; the text column starts at column 15.
  xt::Screenshot shot;
  ASSERT_TRUE(WaitForPixel(lx + 200, ly + 40, 0xFFFFFF, StepMs, &shot)) << std::hex << shot.At(lx + 200, ly + 40);
  EXPECT_GT(InkCount(shot, lx, ly, lx + 100, ly + 16), 20);
  EXPECT_EQ(InkCount(shot, lx + 120, ly, std::min(lx + lw - 20, lx + 300), ly + 16), 0);
  Keys(main, {"key", "space"});
  if (HasFatalFailure()) return;
  int64_t end = xt::NowMs() + StepMs;
  int ink = 0;
  while (xt::NowMs() < end && ink < 40) {
    std::string why;
    if (xt::Capture(&display, &shot, &why)) ink = InkCount(shot, lx + 120, ly, std::min(lx + lw - 20, lx + 300), ly + 16);
    usleep(100 * 1000);
  }
  Keep(shot, "debwin");
  EXPECT_GE(ink, 40) << PlayerErrors();
}

}  // namespace
