// The game's main window and what a person does to its frame, in real
// windows on a virtual X display: keys reach the game after it was put
// away and brought back, however that was done; a switch to a full-screen
// mode shows the game's picture at the screen's top-left, scaled into the
// screen with equal bars, on a bare display and under a window manager.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/support/menu_script.h"
#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

using namespace sb;

namespace {

constexpr uint32_t FadedRed = 0x800000, FadedGreen = 0x008000;
constexpr unsigned long KeyReturn = 0xFF0D, KeySpace = 0x20;

class GameFrame : public xt::PlayerWindowTest {
 protected:
  unsigned long main = 0;
  int x = 0, y = 0, w = 0, h = 0;

  bool Manager() {
    std::string why;
    return xt::StartWindowManager(&display, &why);
  }
  // The held sample at its first message: its events are set and its
  // click wait is running.
  void StartSample() {
    WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
    WriteGameFile("INIT.SO4", SampleFile("INIT.SO4"));
    WriteGameFile("SAMPLE.GRP", SampleFile("SAMPLE.GRP"));
    StartPlayer();
    main = WaitForWindow("tarvi sample", 800, 600, StepMs, &x, &y, &w, &h);
    ASSERT_NE(main, 0u) << PlayerErrors();
    ASSERT_TRUE(WaitForSampleMessage(main)) << PlayerErrors();
  }
  // The client's middle shows `colour`.
  bool WaitForMiddle(uint32_t colour) {
    xt::Screenshot shot;
    for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(50 * 1000))
      if (xt::WindowRect(&display, main, &x, &y, &w, &h) && WaitForPixel(x + w / 2, y + h / 2, colour, 500, &shot))
        return true;
    return false;
  }
  // The X server's keyboard focus rests on the game's window: five looks
  // in a row, for the manager may move it once more after a restore.
  bool WaitForFocus() {
    int settled = 0;
    for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end && settled < 5; usleep(100 * 1000)) {
      std::string out;
      unsigned long id = xt::Xdotool(&display, {"getwindowfocus"}, &out) ? strtoul(out.c_str(), nullptr, 10) : 0;
      settled = id == main ? settled + 1 : 0;
    }
    return settled >= 5;
  }
};

// How a person puts the game away and brings it back (see the cases).
struct AwayCase {
  const char* name;
  bool manager;  // minimised and activated again through openbox
  bool busy;     // the game takes no messages meanwhile
};

class KeysAfterRestore : public GameFrame, public ::testing::WithParamInterface<AwayCase> {
 protected:
  void AwayAndBack() {
    if (GetParam().busy) ASSERT_EQ(kill(player, SIGSTOP), 0);
    if (GetParam().manager) {
      ASSERT_TRUE(xt::Xdotool(&display, {"windowminimize", "--sync", std::to_string(main)}));
      ASSERT_TRUE(xt::Xdotool(&display, {"windowactivate", "--sync", std::to_string(main)}));
    } else {
      // A bare display's windows cannot be minimised: taken off the screen
      // and shown again, then given the keyboard as the pointer would.
      ASSERT_TRUE(xt::Xdotool(&display, {"windowunmap", "--sync", std::to_string(main)}));
      ASSERT_TRUE(xt::Xdotool(&display, {"windowmap", "--sync", std::to_string(main)}));
      ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(main)}));
    }
    if (GetParam().busy) ASSERT_EQ(kill(player, SIGCONT), 0);
    ASSERT_TRUE(WaitForFocus());
  }
};

// Return ends the first message's click wait after the game came back;
// after a second time away, Space (the sample's key event) turns the
// window green.
TEST_P(KeysAfterRestore, ReachTheGame) {
  if (GetParam().manager && !Manager()) GTEST_SKIP() << "no window manager";
  ASSERT_NO_FATAL_FAILURE(StartSample());
  ASSERT_NO_FATAL_FAILURE(AwayAndBack());
  ASSERT_TRUE(xt::Xdotool(&display, {"key", "Return"}));
  ASSERT_TRUE(WaitForSampleMessage(main, false)) << "Return did not reach the game\n" << PlayerErrors();
  ASSERT_NO_FATAL_FAILURE(AwayAndBack());
  ASSERT_TRUE(xt::Xdotool(&display, {"key", "space"}));
  EXPECT_TRUE(WaitForMiddle(FadedGreen)) << "Space did not reach the game\n" << PlayerErrors();
}

// A game that shows a box while it is minimised: the person brings the
// game back, answers the box, and the game takes the keys again (the box
// holds back the game's input, not its coming back).
TEST_F(GameFrame, KeysReachTheGameAfterABoxShownWhileItWasMinimised) {
  constexpr uint16_t OpWait = 8, OpMessageBox = 51, OpJump = 0x21A, OpIf = 0x24E, OpSetKeyEvent = 168,
                     OpSetKeyMode = 172, OpEventReturn = 43, OpLet = 0x200, OpSetPalette = 0x101,
                     OpSetPaletteLevel = 0x103, OpSetPaletteFlag = 0x115, SystemStatus = 226;
  constexpr uint8_t GetActive = 10;
  constexpr uint32_t VarFadeStep = 1004, Active = 30, Red = 0xFF0000, Green = 0x00FF00;
  if (!Manager()) GTEST_SKIP() << "no window manager";
  Script s;
  s.Op(OpLet).Ref(VarFadeStep).Value(Const(0));
  s.Op(OpSetPaletteFlag).Value(Const(0)).Value(Const(1));
  s.Op(OpSetPaletteLevel).Value(Const(256));
  s.Op(OpSetPalette).Value(Const(0)).Value(Const(255)).Value(Const(0)).Value(Const(0));
  s.Op(OpSetKeyEvent).LabelRef("key");
  s.Op(OpSetKeyMode).Value(Const(0x20)).Value(Const(1));
  // Once the game is no longer the active program, a box.
  s.Label("watch");
  s.Op(OpWait).Value(Const(100));
  s.Op(SystemStatus).Byte(GetActive).Ref(Active);
  s.Op(OpIf).LabelRef("watch").Value(Var(Active) == Const(1));
  s.Op(OpMessageBox).Ref(21).Value(Const(0)).Str("away");
  s.Label("idle");
  s.Op(OpWait).Value(Const(300));
  s.Op(OpJump).LabelRef("idle");
  s.Label("key");
  s.Op(OpSetPalette).Value(Const(0)).Value(Const(0)).Value(Const(255)).Value(Const(0));
  s.Op(OpEventReturn);
  WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
  WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
  StartPlayer();
  main = WaitForWindow("tarvi sample", 800, 600, StepMs, &x, &y, &w, &h);
  ASSERT_NE(main, 0u) << PlayerErrors();
  ASSERT_TRUE(WaitForMiddle(Red)) << PlayerErrors();
  ASSERT_TRUE(WaitForFocus());
  ASSERT_TRUE(xt::Xdotool(&display, {"windowminimize", "--sync", std::to_string(main)}));
  // The box, shown or not while its owner is away.
  unsigned long box = 0;
  for (int64_t end = xt::NowMs() + StepMs; !box && xt::NowMs() < end; usleep(100 * 1000)) {
    std::string out;
    if (!xt::Xdotool(&display, {"search", "--pid", std::to_string(player), "--name", "^tarvi sample$"}, &out)) continue;
    for (size_t at = 0; at < out.size();) {
      size_t nl = out.find('\n', at);
      if (nl == std::string::npos) nl = out.size();
      unsigned long id = strtoul(out.substr(at, nl - at).c_str(), nullptr, 10);
      at = nl + 1;
      int bx, by, bw, bh;
      if (id && id != main && xt::WindowRect(&display, id, &bx, &by, &bw, &bh) && bw > 60 && bw < 700) box = id;
    }
  }
  ASSERT_NE(box, 0u) << "no box\n" << PlayerErrors();
  // Brought back: the manager may hand the activation on to the box.
  ASSERT_TRUE(xt::Xdotool(&display, {"windowactivate", std::to_string(main)}));
  ASSERT_EQ(WaitForWindow("tarvi sample", 800, 600, StepMs, &x, &y, &w, &h), main) << PlayerErrors();
  int bx, by, bw, bh;
  ASSERT_NE(WaitForWindow("tarvi sample", -700, 0, StepMs, &bx, &by, &bw, &bh), 0u) << PlayerErrors();
  ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(box), "key", "Return"}));
  ASSERT_TRUE(WaitForError("] away -> ok")) << PlayerErrors();
  ASSERT_TRUE(WaitForFocus());
  ASSERT_TRUE(xt::Xdotool(&display, {"key", "space"}));
  EXPECT_TRUE(WaitForMiddle(Green)) << "Space did not reach the game\n" << PlayerErrors();
}

INSTANTIATE_TEST_SUITE_P(Ways, KeysAfterRestore,
                         ::testing::Values(AwayCase{"BareDisplay", false, false},
                                           AwayCase{"UnderAWindowManager", true, false},
                                           AwayCase{"BareDisplayWhileBusy", false, true},
                                           AwayCase{"UnderAWindowManagerWhileBusy", true, true}),
                         [](const ::testing::TestParamInfo<AwayCase>& info) { return info.param.name; });

// A game that fills its window with one colour and switches to a
// full-screen mode: the real window covers the screen from its top-left,
// and the mode's screen is scaled into it with bars of equal height above
// and below (Xvfb's 1280 x 1024 has room for 1280 x 960 of a 4:3 mode), so
// the game's 800 x 600 picture starts at the mode's top-left, on the
// screen's row 32.
struct FullScreenCase {
  int w, h;
  bool manager;
};

class FullScreenOrigin : public GameFrame, public ::testing::WithParamInterface<FullScreenCase> {};

TEST_P(FullScreenOrigin, ThePictureStandsAtTheScreensTopLeft) {
  constexpr uint16_t OpWait = 8, OpChangeDisplay = 126, OpLet = 0x200, OpSetPalette = 0x101,
                     OpSetPaletteLevel = 0x103, OpSetPaletteFlag = 0x115;
  constexpr uint32_t VarFadeStep = 1004, Green = 0x00FF00;
  constexpr int ScreenW = 1280, ScreenH = 1024, GameW = 800, GameH = 600;
  if (GetParam().manager && !Manager()) GTEST_SKIP() << "no window manager";
  Script s;
  // Colour 0, all of the window's surface, in green.
  s.Op(OpLet).Ref(VarFadeStep).Value(Const(0));
  s.Op(OpSetPaletteFlag).Value(Const(0)).Value(Const(1));
  s.Op(OpSetPaletteLevel).Value(Const(256));
  s.Op(OpSetPalette).Value(Const(0)).Value(Const(0)).Value(Const(255)).Value(Const(0));
  s.Op(OpChangeDisplay).Value(Const(GetParam().w)).Value(Const(GetParam().h)).Value(Const(32)).Value(Const(0)).Value(
      Const(0));
  s.Op(OpWait).Value(Const(600000));
  WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
  WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
  StartPlayer();
  main = WaitForWindow("tarvi sample", ScreenW, ScreenH, StepMs, &x, &y, &w, &h);
  if (!main) main = WaitForWindow("tarvi sample", 0, 0, StepMs, &x, &y, &w, &h);
  ASSERT_NE(main, 0u) << PlayerErrors();
  double scale = std::min((double)ScreenW / GetParam().w, (double)ScreenH / GetParam().h);
  int top = (int)std::lround((ScreenH - GetParam().h * scale) / 2);
  int bottom = top + (int)std::lround(GameH * scale), right = (int)std::lround(GameW * scale);
  // The picture's first and last rows and its right end where the bars put
  // them, and black beyond them.
  auto placed = [&](const xt::Screenshot& shot) {
    return shot.At(right / 2, top - 1) == 0 && shot.At(right / 2, top) == Green && shot.At(0, top) == Green &&
           shot.At(right / 2, bottom - 1) == Green && shot.At(right / 2, bottom) == 0 &&
           shot.At(right - 1, top + 10) == Green && (right == ScreenW || shot.At(right, top + 10) == 0);
  };
  xt::Screenshot shot;
  bool seen = false;
  for (int64_t end = xt::NowMs() + StepMs; !seen && xt::NowMs() < end; usleep(100 * 1000)) {
    std::string why;
    seen = xt::Capture(&display, &shot, &why) && placed(shot);
  }
  Keep(shot, GetParam().manager ? "full-managed" : "full-bare");
  ASSERT_TRUE(xt::WindowRect(&display, main, &x, &y, &w, &h));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0) << PlayerErrors();
  EXPECT_EQ(w, ScreenW);
  EXPECT_EQ(h, ScreenH);
  EXPECT_TRUE(seen) << "rows " << top - 1 << ", " << top << ", " << bottom - 1 << ", " << bottom << ": " << std::hex
                    << shot.At(right / 2, top - 1) << " " << shot.At(right / 2, top) << " "
                    << shot.At(right / 2, bottom - 1) << " " << shot.At(right / 2, bottom) << PlayerErrors();
}

INSTANTIATE_TEST_SUITE_P(Modes, FullScreenOrigin,
                         ::testing::Values(FullScreenCase{800, 600, false}, FullScreenCase{1024, 768, false},
                                           FullScreenCase{800, 600, true}, FullScreenCase{1024, 768, true}),
                         [](const ::testing::TestParamInfo<FullScreenCase>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) +
                                  (info.param.manager ? "UnderAWindowManager" : "BareDisplay");
                         });

}  // namespace

namespace {

// The window manager's maximise, three ways a person asks for it: the
// maximise button on the frame's title bar, a double click on the title
// bar, a task bar's request. Each reaches the script's menu event as id
// 0xFFFD, and the window keeps its size and place.
enum class Maximise { Button, CaptionDoubleClick, TaskBar };

class MaximiseRequest : public GameFrame, public ::testing::WithParamInterface<Maximise> {};

TEST_P(MaximiseRequest, ReachesTheScriptAndTheWindowKeepsItsSize) {
  constexpr uint16_t OpSetMenuEvent = 39;
  if (!Manager()) GTEST_SKIP() << "no window manager";
  Script s;
  s.Op(OpSetMenuEvent).LabelRef("menu");
  IdleForever(s);
  ShowMenuIdInABox(s);
  StartScript(s.Build());
  main = WaitForWindow("tarvi sample", 800, 600, StepMs, &x, &y, &w, &h);
  ASSERT_NE(main, 0u) << PlayerErrors();
  ASSERT_TRUE(WaitForFocus());
  const int left = x, top = y;
  // The title bar stands above the client area; with the manager's
  // default theme its buttons are minimise, maximise and close at its
  // right end, the maximise button's middle 23 pixels left of the frame's
  // inner right edge and 9 above the client area.
  switch (GetParam()) {
    case Maximise::Button:
      ASSERT_TRUE(xt::MovePointer(&display, x + w - 23, y - 9));
      ASSERT_TRUE(xt::Xdotool(&display, {"click", "1"}));
      break;
    case Maximise::CaptionDoubleClick:
      ASSERT_TRUE(xt::MovePointer(&display, x + w / 2, y - 9));
      ASSERT_TRUE(xt::Xdotool(&display, {"click", "--repeat", "2", "--delay", "80", "1"}));
      break;
    case Maximise::TaskBar:
      ASSERT_TRUE(xt::RequestMaximise(&display, main));
      break;
  }
  int bx, by, bw, bh;
  unsigned long box = 0;
  for (int64_t end = xt::NowMs() + StepMs; !box && xt::NowMs() < end;) {
    unsigned long id = WaitForWindow("tarvi sample", -700, 0, 500, &bx, &by, &bw, &bh);
    if (id && id != main) box = id;
  }
  ASSERT_NE(box, 0u) << "no menu event\n" << PlayerErrors();
  ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(box), "key", "Return"}));
  EXPECT_TRUE(WaitForError("] menu 65533 ->")) << PlayerErrors();
  // The window as it was: the host's maximised window was put back.
  int64_t end = xt::NowMs() + StepMs;
  while (xt::NowMs() < end && !(xt::WindowRect(&display, main, &x, &y, &w, &h) && w == 800 && h == 600 &&
                                x == left && y == top))
    usleep(50 * 1000);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(x, left);
  EXPECT_EQ(y, top);
  // One request, one event.
  std::string err = PlayerErrors();
  EXPECT_EQ(err.find("] menu "), err.rfind("] menu ")) << err;
}

// A window that can be maximised can be sized by the manager too, which
// offers maximising to no other. Dragged by the frame's corner grip, the
// game keeps its size rules: whole percents of its 800 x 600 area, never
// below it.
TEST_F(GameFrame, ASizingDragUnderAWindowManagerKeepsTheGamesSizeRules) {
  if (!Manager()) GTEST_SKIP() << "no window manager";
  ASSERT_NO_FATAL_FAILURE(StartSample());
  struct {
    int dx, dy, w, h;
  } drags[] = {{203, 151, 1000, 750}, {-300, -250, 800, 600}};
  for (const auto& d : drags) {
    ASSERT_TRUE(xt::WindowRect(&display, main, &x, &y, &w, &h));
    // The grip: the right end of the handle below the client area.
    int gx = x + w - 12, gy = y + h + 2;
    ASSERT_TRUE(xt::MovePointer(&display, gx, gy));
    ASSERT_TRUE(xt::Xdotool(&display, {"mousedown", "1"}));
    ASSERT_TRUE(xt::MovePointer(&display, gx + d.dx / 2, gy + d.dy / 2));
    ASSERT_TRUE(xt::MovePointer(&display, gx + d.dx, gy + d.dy));
    ASSERT_TRUE(xt::Xdotool(&display, {"mouseup", "1"}));
    for (int64_t end = xt::NowMs() + StepMs;
         xt::NowMs() < end && !(xt::WindowRect(&display, main, &x, &y, &w, &h) && w == d.w && h == d.h);)
      usleep(50 * 1000);
    EXPECT_EQ(w, d.w) << d.dx;
    EXPECT_EQ(h, d.h) << d.dy;
  }
  // The picture follows: the faded red fills the client area to its corner.
  xt::Screenshot shot;
  EXPECT_TRUE(WaitForPixel(x + w - 2, y + h - 2, FadedRed, StepMs, &shot)) << std::hex << shot.At(x + w - 2, y + h - 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, MaximiseRequest,
                         ::testing::Values(Maximise::Button, Maximise::CaptionDoubleClick, Maximise::TaskBar),
                         [](const ::testing::TestParamInfo<Maximise>& info) {
                           return std::string(info.param == Maximise::Button               ? "Button"
                                              : info.param == Maximise::CaptionDoubleClick ? "CaptionDoubleClick"
                                                                                             : "TaskBar");
                         });

}  // namespace
