// The game's main window and what a person does to its frame, in real
// windows on a virtual X display: keys reach the game after it was put
// away and brought back, however that was done.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/player_window.h"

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
    ASSERT_TRUE(WaitForMessage(true)) << PlayerErrors();
  }
  // White text in the sample's text area (40, 480, 720, 96), or none.
  bool WaitForMessage(bool shown) {
    std::string why;
    for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end; usleep(50 * 1000)) {
      xt::Screenshot shot;
      if (!xt::WindowRect(&display, main, &x, &y, &w, &h) || !xt::Capture(&display, &shot, &why)) continue;
      int white = 0;
      for (int j = 480; j < 576; j++)
        for (int i = 40; i < 760; i++) white += shot.At(x + i, y + j) == 0xFFFFFFu;
      if ((white > 50) == shown) return true;
    }
    return false;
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
  ASSERT_TRUE(WaitForMessage(false)) << "Return did not reach the game\n" << PlayerErrors();
  ASSERT_NO_FATAL_FAILURE(AwayAndBack());
  ASSERT_TRUE(xt::Xdotool(&display, {"key", "space"}));
  EXPECT_TRUE(WaitForMiddle(FadedGreen)) << "Space did not reach the game\n" << PlayerErrors();
}

INSTANTIATE_TEST_SUITE_P(Ways, KeysAfterRestore,
                         ::testing::Values(AwayCase{"BareDisplay", false, false},
                                           AwayCase{"UnderAWindowManager", true, false},
                                           AwayCase{"BareDisplayWhileBusy", false, true},
                                           AwayCase{"UnderAWindowManagerWhileBusy", true, true}),
                         [](const ::testing::TestParamInfo<AwayCase>& info) { return info.param.name; });

}  // namespace
