// A script's tracked pop-up menu in real windows on a virtual X display: it
// shows at the screen point the script gives, takes the pointer and the
// keys (nested pop-ups and items' letters included), and the chosen item
// reaches the script's menu event, which shows the id in a box. Escape or
// a press outside it closes it with no choice, every time. A highlighted
// disabled item stays grey.
#include <string>
#include <vector>

#include "platform/toolkit/menu.h"
#include "tests/support/menu_script.h"
#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

using namespace sb;

namespace {

constexpr uint16_t OpWait = 8, OpSetMenuEvent = 39, OpJump = 0x21A, OpInsertMenu = 31, OpInsertSubmenu = 33,
                   SystemMouse = 229;
constexpr int PopupX = 300, PopupY = 300;

class PopupMenuWindow : public xt::PlayerWindowTest {
 protected:
  int mx = 0, my = 0, mw = 0, mh = 0;
  unsigned long main = 0;
  std::vector<unsigned long> seen;

  void Run(const std::string& xdotool) {
    std::vector<std::string> args;
    size_t start = 0;
    while (start < xdotool.size()) {
      size_t sp = xdotool.find(' ', start);
      if (sp == std::string::npos) sp = xdotool.size();
      if (sp > start) args.push_back(xdotool.substr(start, sp - start));
      start = sp + 1;
    }
    ASSERT_TRUE(xt::Xdotool(&display, args)) << xdotool;
  }
  void MoveTo(int x, int y) { Run("mousemove --sync " + std::to_string(x) + " " + std::to_string(y)); }
  // A new shown pop-up at the script's point: its screen rectangle.
  unsigned long WaitForPopup(int* x, int* y, int* w, int* h) {
    int64_t end = xt::NowMs() + StepMs;
    while (xt::NowMs() < end) {
      std::vector<unsigned long> ids;
      if (xt::VisibleWindows(&display, ".*", &ids)) {
        for (unsigned long id : ids) {
          bool old = id == main;
          for (unsigned long k : seen) old = old || k == id;
          if (id && !old && xt::WindowRect(&display, id, x, y, w, h) && *x == PopupX && *y == PopupY) {
            seen.push_back(id);
            return id;
          }
        }
      }
      usleep(50 * 1000);
    }
    return 0;
  }
  int Count(const std::string& text) {
    std::string err = PlayerErrors();
    int n = 0;
    for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1)) n++;
    return n;
  }
  // The script's box telling the id it got: answered, and its line counted.
  void ExpectChosen(const char* id, int times) {
    std::string line = std::string("] menu ") + id + " ->";
    int bx, by, bw, bh;
    unsigned long box = WaitForWindow("tarvi sample", -800, 0, StepMs, &bx, &by, &bw, &bh);
    ASSERT_NE(box, 0u) << "no box for " << id << "\n" << PlayerErrors();
    Run("windowfocus --sync " + std::to_string(box) + " key Return");
    int64_t end = xt::NowMs() + StepMs;
    while (Count(line) < times && xt::NowMs() < end) usleep(50 * 1000);
    EXPECT_EQ(Count(line), times) << PlayerErrors();
  }
  // The script: a pop-up with two items and a nested one at the same
  // point, shown again 300 ms after each closing; its menu event shows
  // the id chosen in a box.
  void StartPopupScript() {
    Script s;
    s.Op(OpSetMenuEvent).LabelRef("menu");
    s.Op(OpInsertMenu).Value(Const(4)).Value(Const(0)).Value(Const(0)).Value(Const(401)).Str("&Alpha");
    s.Op(OpInsertMenu).Value(Const(4)).Value(Const(1)).Value(Const(0)).Value(Const(402)).Str("&Beta");
    s.Op(OpInsertMenu).Value(Const(6)).Value(Const(0)).Value(Const(0)).Value(Const(601)).Str("&Gamma");
    s.Op(OpInsertMenu).Value(Const(6)).Value(Const(1)).Value(Const(0)).Value(Const(602)).Str("&Delta");
    s.Op(OpInsertSubmenu).Value(Const(4)).Value(Const(2)).Value(Const(0)).Value(Const(6)).Str("&More");
    StartShowingThePopup(s);
    if (HasFatalFailure()) return;
    Run("windowfocus --sync " + std::to_string(main));
  }
  // Starts the game on `s`, its menu 4 filled: the pop-up shown at one
  // point again 300 ms after each closing, the id chosen shown in a box.
  void StartShowingThePopup(Script& s) {
    s.Label("show");
    s.Op(SystemMouse).Byte(14).Value(Const(4)).Value(Const(0)).Value(Const(PopupX)).Value(Const(PopupY));
    s.Op(OpWait).Value(Const(300));
    s.Op(OpJump).LabelRef("show");
    ShowMenuIdInABox(s);
    StartScript(s.Build());
    main = WaitForWindow("tarvi sample", 800, 600, StepMs, &mx, &my, &mw, &mh);
    ASSERT_NE(main, 0u) << PlayerErrors();
  }
  // A press and release on the main window away from the pop-up, each at
  // a point of its own (a move to where the pointer already is would wait
  // for a motion that never comes).
  int presses = 0;
  void PressOutside() {
    presses++;
    MoveTo(mx + 40 + presses % 20, my + 40);
    Run("click 1");
  }
  // The centre of row `row` of a pop-up whose top-left is (x, y).
  static int RowY(int y, int row) { return y + MenuPopupPad + row * MenuRowHeight + MenuRowHeight / 2; }
};

TEST_F(PopupMenuWindow, ChosenByPointerKeysAndLettersItReachesTheScriptAndEscapeClosesIt) {
  ASSERT_NO_FATAL_FAILURE(StartPopupScript());
  int x, y, w, h;

  // The pointer: a click on the second row.
  ASSERT_NE(WaitForPopup(&x, &y, &w, &h), 0u) << PlayerErrors();
  xt::Screenshot shot;
  std::string why;
  if (xt::Capture(&display, &shot, &why)) Keep(shot, "popup");
  EXPECT_GE(h, 3 * MenuRowHeight);
  MoveTo(x + 30, RowY(y, 1));
  Run("click 1");
  ExpectChosen("402", 1);

  // The keys: down to "More", right into its pop-up, down to "Delta".
  ASSERT_NE(WaitForPopup(&x, &y, &w, &h), 0u) << PlayerErrors();
  Run("windowfocus --sync " + std::to_string(main) + " key Down Down Down Right Down Return");
  ExpectChosen("602", 1);

  // The pointer through the nested pop-up, which opens beside "More".
  ASSERT_NE(WaitForPopup(&x, &y, &w, &h), 0u) << PlayerErrors();
  MoveTo(x + 30, RowY(y, 2));
  MoveTo(x + w - 10, RowY(y, 2));
  usleep(300 * 1000);
  int subX = x + w - 3, subY = y + MenuPopupPad + 2 * MenuRowHeight - 3;
  MoveTo(subX + 30, RowY(subY, 0));
  Run("click 1");
  ExpectChosen("601", 1);

  // The items' letters: M opens "More", G chooses "Gamma".
  ASSERT_NE(WaitForPopup(&x, &y, &w, &h), 0u) << PlayerErrors();
  Run("windowfocus --sync " + std::to_string(main) + " key m g");
  ExpectChosen("601", 2);

  // Escape closes it with no choice, and the script shows it again.
  ASSERT_NE(WaitForPopup(&x, &y, &w, &h), 0u) << PlayerErrors();
  Run("windowfocus --sync " + std::to_string(main) + " key Escape");

  // A press outside it closes it with no choice, and so again.
  ASSERT_NE(WaitForPopup(&x, &y, &w, &h), 0u) << PlayerErrors();
  PressOutside();
  ASSERT_NE(WaitForPopup(&x, &y, &w, &h), 0u) << PlayerErrors();
  EXPECT_EQ(Count("] menu "), 4) << PlayerErrors();
  EXPECT_EQ(Count("unscripted"), 0) << PlayerErrors();
}

// A disabled item under the pointer is highlighted like any other row, but
// its text stays grey: nothing white on the highlight says it can be
// chosen, as it does on an enabled row.
TEST_F(PopupMenuWindow, AHighlightedDisabledItemStaysGrey) {
  constexpr int32_t Grayed = 1;
  constexpr uint32_t HotFill = 0x0A246A, GreyInk = 0x808080;
  Script s;
  s.Op(OpSetMenuEvent).LabelRef("menu");
  s.Op(OpInsertMenu).Value(Const(4)).Value(Const(0)).Value(Const(Grayed)).Value(Const(401)).Str("&Disabled item");
  s.Op(OpInsertMenu).Value(Const(4)).Value(Const(1)).Value(Const(0)).Value(Const(402)).Str("&Beta");
  StartShowingThePopup(s);
  if (HasFatalFailure()) return;
  int x, y, w, h;
  ASSERT_NE(WaitForPopup(&x, &y, &w, &h), 0u) << PlayerErrors();
  MoveTo(x + 12, RowY(y, 0));
  // The row's text, right of the highlight's left end.
  xt::Screenshot shot;
  int white = 0, grey = 0;
  for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(100 * 1000)) {
    std::string why;
    if (!xt::Capture(&display, &shot, &why) || shot.At(x + 6, RowY(y, 0)) != HotFill) continue;
    white = grey = 0;
    for (int j = RowY(y, 0) - MenuRowHeight / 2 + 2; j < RowY(y, 0) + MenuRowHeight / 2 - 1; j++)
      for (int i = x + 10; i < x + w - 10; i++) {
        white += shot.At(i, j) == 0xFFFFFFu;
        grey += shot.At(i, j) == GreyInk;
      }
    break;
  }
  Keep(shot, "popup-disabled");
  ASSERT_EQ(shot.At(x + 6, RowY(y, 0)), HotFill) << "the row is not highlighted";
  EXPECT_GT(grey, 10);
  EXPECT_EQ(white, 0);
  // The enabled row below shows white on the highlight.
  MoveTo(x + 12, RowY(y, 1));
  ASSERT_TRUE(WaitForPixel(x + 6, RowY(y, 1), HotFill, StepMs, &shot));
  for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end && !white; usleep(100 * 1000)) {
    std::string why;
    if (!xt::Capture(&display, &shot, &why)) continue;
    for (int j = RowY(y, 1) - MenuRowHeight / 2 + 2; j < RowY(y, 1) + MenuRowHeight / 2 - 1; j++)
      for (int i = x + 10; i < x + w - 10; i++) white += shot.At(i, j) == 0xFFFFFFu;
  }
  EXPECT_GT(white, 10);
}

// Pop-ups closed by a press outside them, over and over, between chosen
// ones: each press closes one with no choice, and the next one shows and
// takes the pointer. Two dozen presses, so a press whose release gets lost
// now and then cannot pass unseen. Bare and under a window manager.
class PopupMenuPresses : public PopupMenuWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(PopupMenuPresses, APressOutsideClosesItEveryTimeAndTheNextOneWorks) {
  if (GetParam()) {
    std::string why;
    if (!xt::StartWindowManager(&display, &why)) GTEST_SKIP() << why;
  }
  ASSERT_NO_FATAL_FAILURE(StartPopupScript());
  int x, y, w, h;
  int chosen = 0;
  for (int round = 0; round < 32; round++) {
    ASSERT_NE(WaitForPopup(&x, &y, &w, &h), 0u) << "round " << round << "\n" << PlayerErrors();
    if (round % 4 == 3) {
      MoveTo(x + 30, RowY(y, 0));
      Run("click 1");
      ExpectChosen("401", ++chosen);
    } else {
      PressOutside();
    }
  }
  ASSERT_NE(WaitForPopup(&x, &y, &w, &h), 0u) << PlayerErrors();
  EXPECT_EQ(Count("] menu "), chosen) << PlayerErrors();
}

INSTANTIATE_TEST_SUITE_P(Bare, PopupMenuPresses, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Managed, PopupMenuPresses, ::testing::Values(true));

}  // namespace
