// The sample game's picture in a real window on a virtual X display: the
// script loads four coloured stripes (the engine's 256-colour format) with
// their palette applied at the faded level and dissolves them into the
// window at (40, 40); the screen shows each stripe in its faded colour and
// leaves the window around them in the script's faded red.
#include "tests/support/player_window.h"

namespace {

constexpr uint32_t FadedRed = 0x800000;
// Green, blue, yellow and cyan at fade level 128.
constexpr uint32_t FadedStripes[4] = {0x008000, 0x000080, 0x808000, 0x008080};
constexpr int PictureX = 40, PictureY = 40, StripeW = 40, PictureH = 120;

class PictureWindow : public xt::PlayerWindowTest {};

TEST_F(PictureWindow, SampleShowsItsPictureAfterTheTransition) {
  WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
  WriteGameFile("SAMPLE.GRP", SampleFile("SAMPLE.GRP"));
  WriteGameFile("INIT.SO4", SampleFile("INIT.SO4"));
  StartPlayer();
  int x = 0, y = 0, w = 0, h = 0;
  unsigned long window = WaitForWindow("tarvi sample", 800, 600, StepMs, &x, &y, &w, &h);
  ASSERT_NE(window, 0u) << PlayerErrors();
  xt::Screenshot shot;
  for (int i = 0; i < 4; i++) {
    int px = x + PictureX + StripeW * i + StripeW / 2, py = y + PictureY + PictureH / 2;
    EXPECT_TRUE(WaitForPixel(px, py, FadedStripes[i], StepMs, &shot)) << i << " " << std::hex << shot.At(px, py);
  }
  // The stripes' corners, and the window just outside the picture.
  EXPECT_EQ(shot.At(x + PictureX, y + PictureY), FadedStripes[0]);
  EXPECT_EQ(shot.At(x + PictureX + 4 * StripeW - 1, y + PictureY + PictureH - 1), FadedStripes[3]);
  EXPECT_EQ(shot.At(x + PictureX - 1, y + PictureY), FadedRed);
  EXPECT_EQ(shot.At(x + PictureX + 4 * StripeW, y + PictureY + PictureH), FadedRed);
  ASSERT_TRUE(xt::RequestClose(&display, window));
  EXPECT_EQ(WaitPlayer(StepMs), 0) << PlayerErrors();
  EXPECT_EQ(PlayerErrors().find("box"), std::string::npos) << PlayerErrors();
}

}  // namespace
