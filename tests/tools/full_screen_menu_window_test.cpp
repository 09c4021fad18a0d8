// The menu bar of a script that switches to a full-screen mode, in real
// windows on a virtual X display: with menu mode 0 the bar stands on the
// screen's top rows and its item is clicked there; with mode 2 it waits
// above the screen until the pointer reaches the top row, then comes down
// and takes the click; it goes up again when the pointer leaves it. The item reaches the script's menu event, which
// shows its id in a box. On a bare display and under a window manager.
#include <unistd.h>

#include <cmath>
#include <string>

#include "tests/support/menu_script.h"
#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

using namespace sb;

namespace {

constexpr uint16_t OpSetMenuEvent = 39, OpInsertMenu = 31, OpDrawMenuBar = 37, OpChangeDisplay = 126;
constexpr uint32_t Face = 0xD4D0C8;
// The switched mode, shown scaled into Xvfb's 1280x1024 with bars above
// and below: 1.6 screen pixels a mode pixel, the mode's top row at 32.
constexpr int ModeW = 800, ModeH = 600;
constexpr double Scale = 1.6;
constexpr int TopY = 32;
int ScreenX(int x) { return (int)std::lround(x * Scale); }
int ScreenY(int y) { return TopY + (int)std::lround(y * Scale); }

struct Way {
  int menuMode;
  bool manager;  // a window manager runs
};

class FullScreenMenuWindow : public xt::PlayerWindowTest, public ::testing::WithParamInterface<Way> {
 protected:
  void Run(const std::vector<std::string>& args) { ASSERT_TRUE(xt::Xdotool(&display, args)); }
  void MoveTo(int x, int y) { ASSERT_TRUE(xt::MovePointer(&display, x, y)); }
  // The bar's face beside its one item, some rows down from the mode's top.
  bool BarShown(xt::Screenshot* shot) { return WaitForPixel(ScreenX(ModeW - 20), ScreenY(5), Face, StepMs, shot); }
  bool BarHidden(xt::Screenshot* shot) {
    std::string why;
    for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(100 * 1000))
      if (xt::Capture(&display, shot, &why) && shot->At(ScreenX(ModeW - 20), ScreenY(5)) != Face) return true;
    return false;
  }
};

TEST_P(FullScreenMenuWindow, TheBarIsShownAsTheMenuModeSaysAndItsItemReachesTheScript) {
  const int mode = GetParam().menuMode;
  if (GetParam().manager) {
    std::string why;
    if (!xt::StartWindowManager(&display, &why)) GTEST_SKIP() << why;
  }
  Script s;
  s.Op(OpSetMenuEvent).LabelRef("menu");
  s.Op(OpInsertMenu).Value(Const(0)).Value(Const(0)).Value(Const(0)).Value(Const(201)).Str("&Go");
  s.Op(OpDrawMenuBar);
  s.Op(OpChangeDisplay).Value(Const(ModeW)).Value(Const(ModeH)).Value(Const(32)).Value(Const(0)).Value(Const(mode));
  IdleForever(s);
  ShowMenuIdInABox(s);
  StartScript(s.Build());
  int x, y, w, h;
  unsigned long main = WaitForWindow("tarvi sample", 1280, 1024, StepMs, &x, &y, &w, &h);
  ASSERT_NE(main, 0u) << PlayerErrors();
  xt::Screenshot shot;
  std::string why;
  if (mode == 2) {
    // Hidden while the pointer is lower down: the client's top rows show.
    MoveTo(ScreenX(400), ScreenY(300));
    usleep(500 * 1000);
    ASSERT_TRUE(xt::Capture(&display, &shot, &why)) << why;
    // Above the screen is out of sight: the bars beside the scaled screen
    // stay black.
    EXPECT_NE(shot.At(ScreenX(ModeW - 20), ScreenY(5)), Face);
    EXPECT_EQ(shot.At(ScreenX(ModeW - 20), TopY - 10), 0u);
    Keep(shot, "hidden");
    MoveTo(ScreenX(400), ScreenY(0));
  }
  ASSERT_TRUE(BarShown(&shot)) << std::hex << shot.At(ScreenX(ModeW - 20), ScreenY(5)) << "\n" << PlayerErrors();
  Keep(shot, mode == 2 ? "revealed" : "bar");
  if (mode == 2) {
    // Below the top row it goes up again, and comes back at the top.
    MoveTo(ScreenX(400), ScreenY(300));
    EXPECT_TRUE(BarHidden(&shot)) << PlayerErrors();
    MoveTo(ScreenX(400), ScreenY(0));
    ASSERT_TRUE(BarShown(&shot)) << PlayerErrors();
  }
  // The item, first on the bar.
  MoveTo(ScreenX(16), ScreenY(9));
  Run({"click", "1"});
  int bx, by, bw, bh;
  unsigned long box = WaitForWindow("tarvi sample", -1280, 0, StepMs, &bx, &by, &bw, &bh);
  ASSERT_NE(box, 0u) << PlayerErrors();
  Run({"windowfocus", "--sync", std::to_string(box), "key", "Return"});
  int64_t end = xt::NowMs() + StepMs;
  while (PlayerErrors().find("] menu 201 ->") == std::string::npos && xt::NowMs() < end) usleep(50 * 1000);
  EXPECT_NE(PlayerErrors().find("] menu 201 ->"), std::string::npos) << PlayerErrors();
}

INSTANTIATE_TEST_SUITE_P(MenuModes, FullScreenMenuWindow,
                         ::testing::Values(Way{0, false}, Way{2, false}, Way{0, true}, Way{2, true}),
                         [](const ::testing::TestParamInfo<Way>& info) {
                           return "Mode" + std::to_string(info.param.menuMode) +
                                  (info.param.manager ? "UnderAWindowManager" : "BareDisplay");
                         });

}  // namespace
