// The player's boxes in real windows on a virtual X display, where the
// host's own box has no helper program to show it: the engine draws the
// box itself. A missing first script raises the retry box; Return takes
// its default Retry (and, the script now there, the game runs), Escape
// its Cancel (and the start fails with the next box, answered by a click).
#include <sys/stat.h>

#include "tests/support/player_window.h"

namespace {

constexpr uint32_t CaptionBlue = 0x0A246A;

class BoxWindow : public xt::PlayerWindowTest {
 protected:
  unsigned long box = 0;
  int x = 0, y = 0, w = 0, h = 0;

  // The retry box for the missing INIT.SO4, drawn with its caption band.
  void WaitForRetryBox() {
    WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
    WriteGameFile("SAMPLE.GRP", SampleFile("SAMPLE.GRP"));
    StartPlayer();
    box = WaitForWindow("tarvi sample", -800, 0, StepMs, &x, &y, &w, &h);
    ASSERT_NE(box, 0u) << "no box appeared\n" << PlayerErrors();
    EXPECT_LT(h, 400);
    xt::Screenshot shot;
    EXPECT_TRUE(WaitForPixel(x + 30, y + 6, CaptionBlue, StepMs, &shot)) << std::hex << shot.At(x + 30, y + 6);
    // The buttons' face below the text.
    EXPECT_EQ(shot.At(x + w / 2, y + h - 4), 0xD4D0C8u) << std::hex << shot.At(x + w / 2, y + h - 4);
  }

  void Key(const char* name) {
    ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", std::to_string(box)}));
    ASSERT_TRUE(xt::Xdotool(&display, {"key", name}));
  }
};

TEST_F(BoxWindow, ReturnTakesRetryAndTheGameRuns) {
  WaitForRetryBox();
  if (HasFatalFailure()) return;
  WriteGameFile("INIT.SO4", SampleFile("INIT.SO4"));
  Key("Return");
  int mx, my, mw, mh;
  unsigned long main = WaitForWindow("tarvi sample", 800, 600, StepMs, &mx, &my, &mw, &mh);
  ASSERT_NE(main, 0u) << PlayerErrors();
  // The game shows its faded red once it runs, and its first message once
  // it hears the close box: a close before that does nothing.
  xt::Screenshot shot;
  EXPECT_TRUE(WaitForPixel(mx + mw / 2, my + mh / 2, 0x800000, StepMs, &shot));
  ASSERT_TRUE(WaitForSampleMessage(main)) << PlayerErrors();
  ASSERT_TRUE(xt::RequestClose(&display, main));
  EXPECT_EQ(WaitPlayer(StepMs), 0) << PlayerErrors();
  std::string err = PlayerErrors();
  EXPECT_NE(err.find("-> retry"), std::string::npos) << err;
  EXPECT_EQ(err.find("could not be shown"), std::string::npos) << err;
}

TEST_F(BoxWindow, EscapeTakesCancelAndAClickAnswersTheNextBox) {
  WaitForRetryBox();
  if (HasFatalFailure()) return;
  Key("Escape");
  // The start now fails with a box that has only OK.
  int64_t end = xt::NowMs() + StepMs;
  unsigned long next = 0;
  while (!next && xt::NowMs() < end) {
    int nx, ny, nw, nh;
    unsigned long id = WaitForWindow("tarvi sample", -800, 0, 500, &nx, &ny, &nw, &nh);
    if (id && id != box) {
      next = id;
      x = nx, y = ny, w = nw, h = nh;
    }
  }
  ASSERT_NE(next, 0u) << PlayerErrors();
  // OK sits in the middle of the bottom row.
  xt::Screenshot shot;
  ASSERT_TRUE(WaitForPixel(x + 30, y + 6, CaptionBlue, StepMs, &shot));
  ASSERT_TRUE(xt::MovePointer(&display, x + w / 2, y + h - 16 - 13));
  ASSERT_TRUE(xt::Xdotool(&display, {"click", "1"}));
  EXPECT_EQ(WaitPlayer(StepMs), 1) << PlayerErrors();
  std::string err = PlayerErrors();
  EXPECT_NE(err.find("-> cancel"), std::string::npos) << err;
  EXPECT_NE(err.find("-> ok"), std::string::npos) << err;
  EXPECT_EQ(err.find("could not be shown"), std::string::npos) << err;
}

}  // namespace
