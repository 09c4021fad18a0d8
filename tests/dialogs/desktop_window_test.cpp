// The game's dialogs on a real desktop, in real windows on a virtual X
// display, on a bare display and under a window manager: after a switch to
// a full-screen mode the text input, the folder prompt and the settings
// sheet show above the game and take the keys; typing into a text input
// after the game was minimised and restored arrives whole; a message box
// taller than the screen keeps its button on it; the folder browser shows
// its title; the settings sheet's selected tab joins its page.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

using namespace sb;

namespace {

constexpr uint16_t OpWait = 8, OpBox = 51, OpChangeDisplay = 126, OpLet = 0x200, SystemMouse = 229,
                   OpInsertMenu = 31, OpDrawMenuBar = 37;
constexpr int32_t HoldMs = 600000;
constexpr uint32_t CaptionBlue = 0x0A246A, CaptionGrey = 0x808080;

class DesktopWindow : public xt::PlayerWindowTest {
 protected:
  unsigned long main = 0;

  bool Manager() {
    std::string why;
    return xt::StartWindowManager(&display, &why);
  }
  void StartGame(Script& s, int w, int h) {
    WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
    WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
    StartPlayer();
    int x, y, gw, gh;
    main = WaitForWindow("tarvi sample", w, h, StepMs, &x, &y, &gw, &gh);
    ASSERT_NE(main, 0u) << PlayerErrors();
  }
  // A shown window of the player's other than `known` narrower than
  // `widest`: a dialog or a box (found by size, not by their Japanese
  // titles; a window manager's frames are no player's).
  unsigned long WaitForOther(const std::vector<unsigned long>& known, int widest, int* x, int* y, int* w, int* h) {
    for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(50 * 1000)) {
      std::string out;
      if (!xt::Xdotool(&display, {"search", "--onlyvisible", "--pid", std::to_string(player)}, &out)) continue;
      for (size_t at = 0; at < out.size();) {
        size_t nl = out.find('\n', at);
        if (nl == std::string::npos) nl = out.size();
        unsigned long id = strtoul(out.substr(at, nl - at).c_str(), nullptr, 10);
        at = nl + 1;
        bool old = false;
        for (unsigned long k : known) old = old || k == id;
        if (id && !old && xt::WindowRect(&display, id, x, y, w, h) && *w > 100 && *w < widest && *h > 60) return id;
      }
    }
    return 0;
  }
  // A dialog's caption at (x, y), in the active or the inactive colour.
  bool WaitForCaption(int x, int y, xt::Screenshot* shot) {
    for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(50 * 1000)) {
      std::string why;
      if (!xt::Capture(&display, shot, &why)) continue;
      uint32_t at = shot->At(x, y);
      if (at == CaptionBlue || at == CaptionGrey) return true;
    }
    return false;
  }
  // The script's result box answered with Return.
  void AnswerBox(const std::vector<unsigned long>& known) {
    unsigned long box = 0;
    for (int64_t end = xt::NowMs() + StepMs; !box && xt::NowMs() < end; usleep(50 * 1000)) {
      std::vector<unsigned long> ids;
      if (!xt::VisibleWindows(&display, "^tarvi sample$", &ids)) continue;
      for (unsigned long id : ids) {
        bool old = false;
        for (unsigned long k : known) old = old || k == id;
        if (!old) box = id;
      }
    }
    if (!box) {
      xt::Screenshot shot;
      std::string why;
      if (xt::Capture(&display, &shot, &why)) Keep(shot, "no-box");
    }
    ASSERT_NE(box, 0u) << PlayerErrors();
    ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(box), "key", "Return"}));
  }
};

// How a script opens one of its dialogs.
struct Opener {
  const char* name;
  void (*open)(Script& s);
};

void OpenTextInput(Script& s) {
  s.Op(77).Ref(10).Value(Const(1)).Value(Const(0)).Value(Const(64)).Str("入力").Str("名前を入れて下さい").Str("OK").Str(
      "ｷｬﾝｾﾙ");
}
void OpenFolderPrompt(Script& s) {
  s.Op(76).Ref(10).Value(Const(1)).Value(Const(0)).Value(Const(64)).Str("フォルダ").Str("フォルダを入れて下さい");
}
void OpenSettings(Script& s) {
  s.Op(SystemMouse).Byte(16);
  s.Op(OpLet).Ref(110).Value(Const(0));
  s.Op(SystemMouse).Byte(17).Value(Const(0x401)).Ref(110);
}

struct FullScreenCase {
  Opener opener;
  bool manager;
};

class FullScreenDialog : public DesktopWindow, public ::testing::WithParamInterface<FullScreenCase> {};

// The dialog's drawn caption shows on the screen over the full-screen game,
// and Escape given to it reaches the script.
TEST_P(FullScreenDialog, ShowsAboveTheGameAndTakesTheKeys) {
  if (GetParam().manager && !Manager()) GTEST_SKIP() << "no window manager";
  Script s;
  // A game's menu bar, which stands on the full screen's top rows.
  s.Op(OpInsertMenu).Value(Const(0)).Value(Const(0)).Value(Const(0)).Value(Const(201)).Str("&Go");
  s.Op(OpDrawMenuBar);
  s.Op(OpChangeDisplay).Value(Const(800)).Value(Const(600)).Value(Const(32)).Value(Const(0)).Value(Const(0));
  s.Op(OpWait).Value(Const(300));
  GetParam().opener.open(s);
  s.Op(OpBox).Ref(11).Value(Const(0)).Str("closed");
  s.Op(OpWait).Value(Const(HoldMs));
  StartGame(s, 1280, 1024);
  if (HasFatalFailure()) return;
  int dx, dy, dw, dh;
  // Shown at the mode's scale, the sheet is wider than the mode's dialogs.
  unsigned long dlg = WaitForOther({main}, 1200, &dx, &dy, &dw, &dh);
  ASSERT_NE(dlg, 0u) << PlayerErrors();
  xt::Screenshot shot;
  // Drawn above the game: its caption shows, lit or not (a bare display
  // gives no window the keyboard by itself); given the keyboard, it is the
  // active window.
  bool seen = WaitForCaption(dx + dw - 40, dy + 10, &shot);
  Keep(shot, GetParam().opener.name);
  ASSERT_TRUE(seen) << std::hex << shot.At(dx + dw - 40, dy + 10) << " " << PlayerErrors();
  ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(dlg)}));
  seen = WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot);
  ASSERT_TRUE(seen) << std::hex << shot.At(dx + dw - 40, dy + 10) << " " << PlayerErrors();
  ASSERT_TRUE(xt::Xdotool(&display, {"key", "Escape"}));
  AnswerBox({main, dlg});
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForError("] closed ->")) << PlayerErrors();
}

const FullScreenCase FullScreenCases[] = {
    {{"TextInput", OpenTextInput}, false},    {{"TextInput", OpenTextInput}, true},
    {{"FolderPrompt", OpenFolderPrompt}, false}, {{"FolderPrompt", OpenFolderPrompt}, true},
    {{"Settings", OpenSettings}, false},      {{"Settings", OpenSettings}, true},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, FullScreenDialog, ::testing::ValuesIn(FullScreenCases),
                         [](const ::testing::TestParamInfo<FullScreenCase>& info) {
                           return std::string(info.param.opener.name) +
                                  (info.param.manager ? "UnderAWindowManager" : "BareDisplay");
                         });

}  // namespace

namespace {

// How a person puts the game away and brings it back: with a window
// manager, minimised and activated again; on a bare display, whose
// windows cannot be minimised, taken off the screen and shown again.
// `busy`: the game takes no messages meanwhile (a long load or draw), so
// it hears of the putting away and the bringing back at once.
struct AwayCase {
  const char* name;
  bool manager;
  bool busy;
};

class TypingAfterRestore : public DesktopWindow, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(TypingAfterRestore, ArrivesWhole) {
  if (GetParam().manager && !Manager()) GTEST_SKIP() << "no window manager";
  Script s;
  OpenTextInput(s);
  s.Op(OpBox).Ref(11).Value(Const(0)).Str("結果$AR10:$S1:");
  s.Op(OpWait).Value(Const(HoldMs));
  StartGame(s, 800, 600);
  if (HasFatalFailure()) return;
  int dx, dy, dw, dh;
  unsigned long dlg = WaitForOther({main}, 700, &dx, &dy, &dw, &dh);
  ASSERT_NE(dlg, 0u) << PlayerErrors();
  xt::Screenshot shot;
  ASSERT_TRUE(WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot)) << PlayerErrors();
  // The window manager gives the keyboard to the game's windows itself;
  // on a bare display the person's pointer would.
  // Then the keys are typed once the keyboard is at one of them (the X
  // server's input focus, not only the manager's word) and has settled
  // there: the manager may move it once more after the restore.
  auto focus = [&] {
    if (!GetParam().manager) return xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(dlg)});
    int settled = 0;
    for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end && settled < 5; usleep(100 * 1000)) {
      std::string out;
      unsigned long id = xt::Xdotool(&display, {"getwindowfocus"}, &out) ? strtoul(out.c_str(), nullptr, 10) : 0;
      settled = id == main || id == dlg ? settled + 1 : 0;
    }
    return settled >= 5;
  };
  ASSERT_TRUE(focus());
  ASSERT_TRUE(xt::Xdotool(&display, {"type", "--delay", "50", "ab"}));
  for (int round = 0; round < 2; round++) {
    if (GetParam().busy) {
      ASSERT_EQ(kill(player, SIGSTOP), 0);
    }
    if (GetParam().manager) {
      ASSERT_TRUE(xt::Xdotool(&display, {"windowminimize", "--sync", std::to_string(main)}));
      ASSERT_TRUE(xt::Xdotool(&display, {"windowactivate", "--sync", std::to_string(main)}));
    } else {
      ASSERT_TRUE(xt::Xdotool(&display, {"windowunmap", "--sync", std::to_string(dlg)}));
      ASSERT_TRUE(xt::Xdotool(&display, {"windowunmap", "--sync", std::to_string(main)}));
      ASSERT_TRUE(xt::Xdotool(&display, {"windowmap", "--sync", std::to_string(main)}));
      ASSERT_TRUE(xt::Xdotool(&display, {"windowmap", "--sync", std::to_string(dlg)}));
    }
    if (GetParam().busy) {
      ASSERT_EQ(kill(player, SIGCONT), 0);
    }
    // Shown again, drawn whole: its caption is there, lit or not (on a
    // bare display the keyboard went elsewhere with the unmapped window).
    ASSERT_TRUE(WaitForCaption(dx + dw - 40, dy + 10, &shot)) << PlayerErrors();
    ASSERT_TRUE(focus());
    // With the keyboard back, the dialog is the active window again.
    ASSERT_TRUE(WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot)) << PlayerErrors();
    ASSERT_TRUE(xt::Xdotool(&display, {"type", "--delay", "50", round ? "ef" : "cd"}));
  }
  Keep(shot, GetParam().name);
  ASSERT_TRUE(xt::Xdotool(&display, {"key", "Return"}));
  AnswerBox({main, dlg});
  if (HasFatalFailure()) return;
  // "結果1:abcdef:".
  EXPECT_TRUE(WaitForError("\xe7\xb5\x90\xe6\x9e\x9c" "1:abcdef:")) << PlayerErrors();
}

INSTANTIATE_TEST_SUITE_P(Ways, TypingAfterRestore,
                         ::testing::Values(AwayCase{"BareDisplay", false, false},
                                           AwayCase{"UnderAWindowManager", true, false},
                                           AwayCase{"BareDisplayWhileBusy", false, true},
                                           AwayCase{"UnderAWindowManagerWhileBusy", true, true}),
                         [](const ::testing::TestParamInfo<AwayCase>& info) { return info.param.name; });

}  // namespace

namespace {

// The lowest row of dark pixels in a rectangle of the screen: how many
// separate runs it holds and the widest. An underlined letter ends in one
// long run below the baseline; a word without one ends in the feet of its
// letters.
struct LowestRow {
  int runs = 0, widest = 0;
};
LowestRow LowestInk(const xt::Screenshot& shot, int x0, int y0, int x1, int y1) {
  LowestRow out;
  for (int y = y1 - 1; y >= y0; y--) {
    int run = 0;
    for (int x = x0; x <= x1; x++) {
      bool dark = x < x1 && xt::Dark(shot.At(x, y));
      if (dark) {
        run++;
        continue;
      }
      if (run) {
        out.runs++;
        out.widest = std::max(out.widest, run);
      }
      run = 0;
    }
    if (out.runs) return out;
  }
  return out;
}

class MenuLetters : public DesktopWindow {};

// The bar's item and its pop-up's item each show their key letter
// underlined: on the bar at once, in the pop-up once it is opened.
TEST_F(MenuLetters, AreUnderlinedOnTheBarAndInThePopup) {
  Script s;
  s.Op(OpInsertMenu).Value(Const(5)).Value(Const(0)).Value(Const(0)).Value(Const(301)).Str("&Save");
  s.Op(33).Value(Const(0)).Value(Const(0)).Value(Const(0)).Value(Const(5)).Str("&Go");
  s.Op(OpDrawMenuBar);
  s.Op(OpWait).Value(Const(HoldMs));
  StartGame(s, 800, 619);
  if (HasFatalFailure()) return;
  int mx, my, mw, mh;
  ASSERT_TRUE(xt::WindowRect(&display, main, &mx, &my, &mw, &mh));
  xt::Screenshot shot;
  // The bar: its first item's ink within the band's first 40 pixels.
  LowestRow bar;
  for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(100 * 1000)) {
    std::string why;
    if (!xt::Capture(&display, &shot, &why)) continue;
    bar = LowestInk(shot, mx + 2, my + 1, mx + 40, my + 18);
    if (bar.runs) break;
  }
  Keep(shot, "menu-bar");
  EXPECT_EQ(bar.runs, 1);
  EXPECT_GE(bar.widest, 5);
  ASSERT_TRUE(xt::MovePointer(&display, mx + 15, my + 9));
  ASSERT_TRUE(xt::Xdotool(&display, {"click", "1"}));
  // The pop-up's one row below the bar, its text after the check column.
  LowestRow row;
  for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(100 * 1000)) {
    std::string why;
    if (!xt::Capture(&display, &shot, &why) || shot.At(mx + 4, my + 19 + 10) != 0xD4D0C8) continue;
    row = LowestInk(shot, mx + 20, my + 19 + 3, mx + 70, my + 19 + 20);
    if (row.runs) break;
  }
  Keep(shot, "menu-popup");
  EXPECT_EQ(row.runs, 1);
  EXPECT_GE(row.widest, 5);
}

}  // namespace

namespace {

// A script's message box whose text is far taller than the screen stands
// wholly on the screen, and a click on its OK button, where a person sees
// it, answers it.
class LongBox : public DesktopWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(LongBox, KeepsItsButtonOnTheScreen) {
  if (GetParam() && !Manager()) GTEST_SKIP() << "no window manager";
  std::string text;
  for (int i = 0; i < 300; i++) text += "line " + std::to_string(i) + (i < 299 ? "\r\n" : "");
  Script s;
  s.Op(OpBox).Ref(11).Value(Const(0)).Str(text);
  s.Op(OpWait).Value(Const(HoldMs));
  StartGame(s, 800, 600);
  if (HasFatalFailure()) return;
  int bx, by, bw, bh;
  unsigned long box = WaitForOther({main}, 1200, &bx, &by, &bw, &bh);
  ASSERT_NE(box, 0u) << PlayerErrors();
  xt::Screenshot shot;
  bool seen = WaitForPixel(bx + 30, by + 6, CaptionBlue, StepMs, &shot);
  Keep(shot, "long-box");
  ASSERT_TRUE(seen) << std::hex << shot.At(bx + 30, by + 6) << " " << PlayerErrors();
  EXPECT_GE(bx, 0);
  EXPECT_GE(by, 0);
  EXPECT_LE(bx + bw, 1280);
  ASSERT_LE(by + bh, 1024) << "the box runs off the bottom of the screen";
  // The button face at the bottom of the box, then a click on the button.
  EXPECT_EQ(shot.At(bx + bw / 2, by + bh - 4), 0xD4D0C8u) << std::hex << shot.At(bx + bw / 2, by + bh - 4);
  ASSERT_TRUE(xt::MovePointer(&display, bx + bw / 2, by + bh - 16 - 13));
  ASSERT_TRUE(xt::Xdotool(&display, {"click", "1"}));
  EXPECT_TRUE(WaitForError("line 299 -> ok")) << PlayerErrors().substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(Boxes, LongBox, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "UnderAWindowManager" : "BareDisplay");
});

}  // namespace

namespace {

// The folder prompt's Browse button opens the folder browser, whose window
// carries its title in the drawn caption band and as the window's name.
TEST_F(DesktopWindow, TheFolderBrowserShowsItsTitle) {
  Script s;
  OpenFolderPrompt(s);
  s.Op(OpWait).Value(Const(HoldMs));
  StartGame(s, 800, 600);
  if (HasFatalFailure()) return;
  int dx, dy, dw, dh;
  unsigned long dlg = WaitForOther({main}, 700, &dx, &dy, &dw, &dh);
  ASSERT_NE(dlg, 0u) << PlayerErrors();
  xt::Screenshot shot;
  ASSERT_TRUE(WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot)) << PlayerErrors();
  // From the edit, Tab passes OK and reaches Browse.
  ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(dlg), "key", "Tab", "Tab", "space"}));
  int bx, by, bw, bh;
  unsigned long browser = WaitForOther({main, dlg}, 700, &bx, &by, &bw, &bh);
  ASSERT_NE(browser, 0u) << PlayerErrors();
  bool seen = WaitForPixel(bx + bw - 40, by + 10, CaptionBlue, StepMs, &shot);
  Keep(shot, "folder-browser");
  ASSERT_TRUE(seen) << PlayerErrors();
  // The caption's light ink on the band, left of the close box.
  int ink = 0;
  for (int y = by + 2; y < by + 18; y++)
    for (int x = bx + 4; x < bx + bw - 60; x++) ink += (shot.At(x, y) & 0xFF) > 0xC0 && ((shot.At(x, y) >> 16) & 0xFF) > 0xC0;
  EXPECT_GT(ink, 40) << "the browser's caption band is empty";
  std::string name;
  ASSERT_TRUE(xt::Xdotool(&display, {"getwindowname", std::to_string(browser)}, &name));
  EXPECT_NE(name.find((const char*)u8"ディレクトリーを指定して下さい。"), std::string::npos) << name;
}

}  // namespace

namespace {

// The settings sheet with every page has two rows of tabs. The page's top
// edge is a long white line, open under the selected tab, which joins its
// page; a click on a tab of the upper row brings that row down next to the
// page, the opening now under the clicked tab.
struct Opening {
  int edge = -1;  // the page's top edge line on the screen, -1 when not found
  int left = 0, right = 0;  // the opening in it, empty when none
};

Opening FindOpening(const xt::Screenshot& shot, int dx, int dy, int dw, int dh) {
  Opening o;
  auto white = [&](int x, int y) { return shot.At(x, y) == 0xFFFFFFu; };
  // Below the caption, the first row with a white run longer than any tab.
  for (int y = dy + 24; y < dy + dh / 2 && o.edge < 0; y++)
    for (int x = dx, run = 0; x < dx + dw; x++) {
      run = white(x, y) ? run + 1 : 0;
      if (run > dw / 3) o.edge = y;
    }
  if (o.edge < 0) return o;
  int first = dx, last = dx + dw - 1;
  while (first < last && !white(first, o.edge)) first++;
  while (last > first && !white(last, o.edge)) last--;
  for (int x = first, start = -1; x <= last; x++) {
    if (!white(x, o.edge) && start < 0) start = x;
    if (white(x, o.edge) && start >= 0) {
      if (x - start >= 30) o.left = start, o.right = x;
      start = -1;
    }
  }
  return o;
}

TEST_F(DesktopWindow, TheSelectedTabsRowJoinsThePage) {
  Script s;
  s.Op(SystemMouse).Byte(16);
  s.Op(OpLet).Ref(110).Value(Const(0));
  s.Op(SystemMouse).Byte(17).Value(Const(0x7FF)).Ref(110);
  s.Op(OpWait).Value(Const(HoldMs));
  StartGame(s, 800, 600);
  if (HasFatalFailure()) return;
  int dx, dy, dw, dh;
  unsigned long dlg = WaitForOther({main}, 1200, &dx, &dy, &dw, &dh);
  ASSERT_NE(dlg, 0u) << PlayerErrors();
  xt::Screenshot shot;
  ASSERT_TRUE(WaitForPixel(dx + dw - 40, dy + 10, CaptionBlue, StepMs, &shot)) << PlayerErrors();
  Keep(shot, "settings-tabs");
  Opening before = FindOpening(shot, dx, dy, dw, dh);
  ASSERT_GE(before.edge, 0) << "no page edge";
  ASSERT_GT(before.right, before.left) << "the selected tab stands apart from its page";
  // A tab of the upper row, right of the selected one.
  int x = before.right + 20, y = before.edge - 28;
  ASSERT_TRUE(xt::MovePointer(&display, x, y));
  ASSERT_TRUE(xt::Xdotool(&display, {"click", "1"}));
  Opening after;
  for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(100 * 1000)) {
    std::string why;
    if (!xt::Capture(&display, &shot, &why)) continue;
    after = FindOpening(shot, dx, dy, dw, dh);
    if (after.left <= x && x < after.right) break;
  }
  Keep(shot, "settings-tabs-clicked");
  EXPECT_EQ(after.edge, before.edge);
  EXPECT_TRUE(after.left <= x && x < after.right) << x << " not in " << after.left << ".." << after.right;
}

}  // namespace
