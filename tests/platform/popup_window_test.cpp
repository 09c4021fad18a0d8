// A captioned popup on a real display with no window manager: the host
// gives it no frame or close box, so its real window shows the whole window
// with the caption the engine draws; a close request from the host goes
// through the program's own close path and leaves the popup as it was.
#include <string>

#include "tests/support/player_window.h"

namespace {

constexpr uint32_t ActiveCaption = 0x0A246A, InactiveCaption = 0x808080;

class PopupWindow : public xt::PlayerWindowTest {};

TEST_F(PopupWindow, TheEngineDrawsAPopupsCaptionAndAHostCloseIsTheProgramsClose) {
  WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
  WriteGameFile("INIT.SO4", SampleFile("INIT.SO4"));
  WriteGameFile("SAMPLE.GRP", SampleFile("SAMPLE.GRP"));
  StartPlayer();
  int mx, my, mw, mh;
  unsigned long main = WaitForWindow("tarvi sample", 800, 600, StepMs, &mx, &my, &mw, &mh);
  ASSERT_NE(main, 0u) << PlayerErrors();
  // The sample has set its menu event by the time its first message shows
  // (looked for before the palette window can stand over it).
  ASSERT_TRUE(WaitForSampleMessage(main)) << PlayerErrors();
  // Shift+P opens the palette window: a 160 x 160 client area under a
  // caption, in a dialog frame of 3 pixels; the real window is all of it.
  ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(main)}));
  ASSERT_TRUE(xt::Xdotool(&display, {"key", "shift+p"}));
  int px, py, pw, ph;
  unsigned long palette = WaitForWindow("tarvi sample", 166, 185, StepMs, &px, &py, &pw, &ph);
  ASSERT_NE(palette, 0u) << PlayerErrors();
  xt::Screenshot shot;
  int64_t end = xt::NowMs() + StepMs;
  uint32_t band = 0;
  while (xt::NowMs() < end && band != ActiveCaption && band != InactiveCaption) {
    std::string why;
    if (xt::Capture(&display, &shot, &why)) band = shot.At(px + pw - 20, py + 10);
    usleep(100 * 1000);
  }
  EXPECT_TRUE(band == ActiveCaption || band == InactiveCaption) << std::hex << band;
  // The host's close request is the program's close: the sample's menu
  // event hears the close box's id, writes it and ends the game.
  ASSERT_TRUE(xt::RequestClose(&display, palette));
  EXPECT_EQ(WaitPlayer(StepMs), 0) << PlayerErrors();
  EXPECT_EQ(xt::ReadFile(Game() / "MENU.DAT"), std::string("\xFE\xFF\x00\x00", 4));
}

}  // namespace
