// The game's dialogs on a real desktop, in real windows on a virtual X
// display, on a bare display and under a window manager: after a switch to
// a full-screen mode the text input, the folder prompt and the settings
// sheet show above the game and take the keys; typing into a text input
// after the game was minimised and restored arrives whole.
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
