// Thirty OK/Cancel boxes in a row, each answered in its real window the
// moment it shows, in turn by Return, a click on OK and a click on Cancel,
// on a bare X display and under a window manager. Closing a box while the host still
// has input in flight for it must never end the player: every round runs
// the whole script to its end, and every answer reaches the script (the
// box log on standard error) in order.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/windows/box.h"
#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

using namespace sb;

namespace {

constexpr int Boxes = 30;
// A fault that ended one run of thirty boxes in three (one box in about
// seventy-five) passes the 240 boxes of both ways' rounds by chance about
// once in twenty-five; it ended every run here before its mending.
constexpr int Rounds = 4;
constexpr int OpMessageBox = 51;
constexpr int ButtonW = 88, ButtonGap = 8, ButtonH = 26, Margin = 16;

struct Way {
  const char* name;
  bool manager;  // a window manager runs
};
void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

class BoxRun : public xt::PlayerWindowTest, public ::testing::WithParamInterface<Way> {
 protected:
  bool PlayerEnded() {
    int status;
    if (player > 0 && waitpid(player, &status, WNOHANG) == player) {
      xt::Unwatch(player);
      player = 0;
      exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    return player <= 0;
  }
  int exitStatus = -1;

  // A shown box (a window of the game's title narrower than the main one)
  // other than `last`; 0 once the player has ended or none shows in time.
  unsigned long NextBox(unsigned long last, int* x, int* y, int* w, int* h) {
    int64_t end = xt::NowMs() + StepMs;
    while (xt::NowMs() < end && !PlayerEnded()) {
      std::vector<unsigned long> ids;
      if (xt::VisibleWindows(&display, "^tarvi sample$", &ids)) {
        for (unsigned long id : ids) {
          if (id && id != last && xt::WindowRect(&display, id, x, y, w, h) && *w < 800) return id;
        }
      }
      usleep(20 * 1000);
    }
    return 0;
  }

  void RunRound(int round) {
    StartPlayer();
    unsigned long box = 0;
    std::vector<std::string> expected;
    for (int i = 0; i < Boxes; i++) {
      int x, y, w, h;
      box = NextBox(box, &x, &y, &w, &h);
      ASSERT_NE(box, 0u) << "round " << round << ": box " << i << " did not show (exit " << exitStatus
                         << ")\n" << PlayerErrors();
      bool click = i % 3 != 0, ok = i % 3 != 2;
      expected.push_back(ok ? "-> ok" : "-> cancel");
      if (click) {
        // OK and Cancel side by side, centred in the bottom row.
        int left = x + (w - (2 * ButtonW + ButtonGap)) / 2 + (ok ? 0 : ButtonW + ButtonGap);
        std::string cx = std::to_string(left + ButtonW / 2), cy = std::to_string(y + h - Margin - ButtonH / 2);
        ASSERT_TRUE(xt::Xdotool(&display, {"mousemove", "--sync", cx, cy, "click", "1"}));
      } else {
        ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(box), "key", "Return"}));
      }
    }
    EXPECT_EQ(WaitPlayer(StepMs), 0) << "round " << round << "\n" << PlayerErrors();
    std::string err = PlayerErrors();
    EXPECT_EQ(err.find("X Error"), std::string::npos) << err;
    size_t at = 0;
    for (int i = 0; i < Boxes; i++) {
      std::string box = "box " + std::to_string(i) + " ";
      at = err.find("] " + box, at);
      ASSERT_NE(at, std::string::npos) << "round " << round << ": no answer for " << box << "\n" << err;
      size_t eol = err.find('\n', at);
      EXPECT_NE(err.substr(at, eol - at).find(expected[(size_t)i]), std::string::npos)
          << err.substr(at, eol - at);
    }
  }
};

TEST_P(BoxRun, EveryBoxAnsweredAsItShowsReachesTheScriptAndThePlayerLives) {
  if (GetParam().manager) {
    std::string why;
    if (!xt::StartWindowManager(&display, &why)) GTEST_SKIP() << why;
  }
  xt::Watchdog(Rounds * 120);
  Script s;
  for (int i = 0; i < Boxes; i++)
    s.Op(OpMessageBox).Ref(10 + (uint32_t)i).Value(Const(MB_OKCANCEL)).Str("box " + std::to_string(i) + " ");
  s.End();
  WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
  WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
  for (int round = 0; round < Rounds && !HasFailure(); round++) RunRound(round);
}

INSTANTIATE_TEST_SUITE_P(Ways, BoxRun,
                         ::testing::Values(Way{"Bare", false}, Way{"UnderAWindowManager", true}),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class BoxFlags : public xt::PlayerWindowTest {
 protected:
  unsigned long WaitForBox(unsigned long last, int* x, int* y, int* w, int* h) {
    int64_t end = xt::NowMs() + StepMs;
    while (xt::NowMs() < end) {
      unsigned long id = WaitForWindow("tarvi sample", -800, 0, 500, x, y, w, h);
      if (id && id != last) return id;
    }
    return 0;
  }
  void Key(unsigned long box, const char* key) {
    ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(box), "key", key}));
  }
  // The answer logged for the box whose text is `text`.
  std::string AnswerOf(const std::string& text) {
    std::string err = PlayerErrors();
    size_t at = err.find("] " + text + " ->");
    if (at == std::string::npos) return "";
    size_t from = at + text.size() + 6, eol = err.find('\n', from);
    return err.substr(from, eol - from);
  }
};

// The default-button flag makes Return answer No; Escape does nothing in
// a box without Cancel, where the underlined letter answers; the icon
// flags draw their icons left of the text.
TEST_F(BoxFlags, DefaultButtonKeyLettersEscapeAndIcons) {
  constexpr int IconTop = 22 + 16, IconLeft = 16;
  Script s;
  s.Op(OpMessageBox).Ref(10).Value(Const(MB_YESNO | MB_DEFBUTTON2 | MB_ICONHAND)).Str("one");
  s.Op(OpMessageBox).Ref(11).Value(Const(MB_YESNO | MB_ICONQUESTION)).Str("two");
  s.Op(OpMessageBox).Ref(12).Value(Const(MB_ABORTRETRYIGNORE | MB_DEFBUTTON3)).Str("three");
  s.End();
  WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
  WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
  StartPlayer();
  int x, y, w, h;
  unsigned long box = WaitForBox(0, &x, &y, &w, &h);
  ASSERT_NE(box, 0u) << PlayerErrors();
  xt::Screenshot shot;
  EXPECT_TRUE(WaitForPixel(x + IconLeft + 16, y + IconTop + 4, 0xE01010, StepMs, &shot))
      << std::hex << shot.At(x + IconLeft + 16, y + IconTop + 4);
  Keep(shot, "stop-icon");
  Key(box, "Return");
  box = WaitForBox(box, &x, &y, &w, &h);
  ASSERT_NE(box, 0u) << PlayerErrors();
  EXPECT_EQ(AnswerOf("one"), "no");
  EXPECT_TRUE(WaitForPixel(x + IconLeft + 16, y + IconTop + 4, 0x2050D0, StepMs, &shot))
      << std::hex << shot.At(x + IconLeft + 16, y + IconTop + 4);
  Key(box, "Escape");
  // Given time to act, Escape has answered nothing: the box is still there.
  usleep(500 * 1000);
  int sx, sy, sw, sh;
  EXPECT_TRUE(xt::WindowRect(&display, box, &sx, &sy, &sw, &sh));
  EXPECT_EQ(AnswerOf("two"), "");
  Key(box, "y");
  box = WaitForBox(box, &x, &y, &w, &h);
  ASSERT_NE(box, 0u) << PlayerErrors();
  EXPECT_EQ(AnswerOf("two"), "yes");
  Key(box, "r");
  EXPECT_EQ(WaitPlayer(StepMs), 0) << PlayerErrors();
  EXPECT_EQ(AnswerOf("three"), "retry") << PlayerErrors();
}

}  // namespace
