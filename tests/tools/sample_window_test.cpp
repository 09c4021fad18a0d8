// The sample game in a real window on a virtual X display: the window has
// the configured client size and shows record 0's surface in the red the
// script fades down to half level (the screen reaches that colour only
// through the script's fade), a message in white stands in the text area at
// the bottom until Return ends its click wait, Space (registered for the key
// event) turns it green, a resize snaps to whole percents with the picture zoomed, and
// closing the window reaches the script as menu id 0xFFFE, which it writes
// to MENU.DAT before it ends. The game is the sample holding its window for
// minutes: the plain sample ends after its show time, which a loaded
// machine's screenshots can outlast. Skipped when Xvfb or ImageMagick is
// missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/xvfb.h"

namespace {

namespace fs = std::filesystem;

fs::path BuildDir() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  return fs::path(self).parent_path().parent_path();
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr uint32_t FadedRed = 0x800000;  // red at fade level 128
constexpr uint32_t FadedGreen = 0x008000;
constexpr uint32_t FadedBlue = 0x000080;
constexpr uint32_t FadedYellow = 0x808000;
// The sample's choice area in the client.
constexpr int ChoiceX = 40, ChoiceY = 120, ChoiceW = 300;
constexpr unsigned long KeyF1 = 0xFFBE;

// Limits of the steps, generous for a loaded machine (each wait ends as
// soon as its condition holds), and of the whole test.
constexpr int StepMs = 15000;
constexpr int WholeTestSeconds = 150;

class SampleWindow : public ::testing::Test {
 protected:
  xt::Display display;
  fs::path root;
  pid_t player = 0;

  void SetUp() override {
    if (!xt::HaveProgram("Xvfb") || !xt::HaveProgram("import")) GTEST_SKIP() << "Xvfb or ImageMagick missing";
    // Each step below has its own limit; this one bounds the whole test.
    xt::Watchdog(WholeTestSeconds);
    std::string why;
    if (!xt::Start(&display, &why)) GTEST_SKIP() << why;
    root = MakeTempFolder("tarvi-window");
    ASSERT_FALSE(root.empty());
    fs::create_directories(root / "game");
    fs::copy_file(BuildDir() / "sample-held" / "INIT.SO4", root / "game" / "INIT.SO4");
    fs::copy_file(BuildDir() / "sample-held" / "SAMPLE.GRP", root / "game" / "SAMPLE.GRP");
    std::string cfg = ReadAll(BuildDir() / "sample-held" / "NAVRE.cfg");
    size_t mutex = cfg.rfind("TARVI_*_SAMPLE");
    ASSERT_NE(mutex, std::string::npos);
    cfg.replace(mutex, strlen("TARVI_*_SAMPLE"), "TARVI_WINDOWTEST_" + std::to_string(getpid()));
    std::ofstream(root / "game" / "NAVRE.cfg", std::ios::binary) << cfg;
  }

  void TearDown() override {
    if (player > 0) {
      kill(player, SIGKILL);
      waitpid(player, nullptr, 0);
    }
    xt::Stop(&display);
    xt::Watchdog(0);
    RemoveTemp(root);
  }

  void StartPlayer() {
    player = fork();
    ASSERT_GE(player, 0);
    if (player == 0) {
      setenv("DISPLAY", display.name.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      setenv("LANG", "ja_JP.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("LC_MESSAGES");
      setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
      // No session bus: the host's input-method support gives up at once.
      setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
      std::string game = (root / "game").string();
      std::string program = (BuildDir() / "navre").string();
      execl(program.c_str(), program.c_str(), "--game-dir", game.c_str(), (char*)nullptr);
      _exit(127);
    }
    xt::Watch(player);
  }

  // Waits up to `ms` for the player to end; its exit status, or -1.
  int WaitPlayer(int ms) {
    int64_t end = xt::NowMs() + ms;
    while (xt::NowMs() < end) {
      int status;
      if (waitpid(player, &status, WNOHANG) == player) {
        player = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(20 * 1000);
    }
    return -1;
  }

  // Waits up to StepMs for the window's client area to be w x h; its last
  // rectangle in any case.
  bool WaitForSize(unsigned long window, int wantW, int wantH, int* x, int* y, int* w, int* h) {
    int64_t end = xt::NowMs() + StepMs;
    do {
      if (xt::WindowRect(&display, window, x, y, w, h) && *w == wantW && *h == wantH) return true;
      usleep(20 * 1000);
    } while (xt::NowMs() < end);
    return false;
  }

  // Takes screenshots until the client area's corners and centre show
  // `colour`, for up to `ms`. The window's place is read on every look and
  // left in x, y, w, h: the host sizes a window and then moves it, so a
  // place read once can be the one it had before it moved.
  bool WaitForColour(unsigned long window, int* x, int* y, int* w, int* h, uint32_t colour, int ms,
                     xt::Screenshot* shot) {
    int64_t end = xt::NowMs() + ms;
    std::string why;
    do {
      if (xt::WindowRect(&display, window, x, y, w, h) && xt::Capture(&display, shot, &why) &&
          shot->At(*x, *y) == colour && shot->At(*x + *w - 1, *y + *h - 1) == colour &&
          shot->At(*x + *w / 2, *y + *h / 2) == colour)
        return true;
      usleep(50 * 1000);
    } while (xt::NowMs() < end);
    return false;
  }
};

// Takes screenshots until the text area of the window's client shows white
// text pixels (or, with `present` false, none), for up to `ms`; the place is
// read on every look.
bool SampleWindowWaitForText(xt::Display* display, unsigned long window, bool present, int ms, xt::Screenshot* shot) {
  int64_t end = xt::NowMs() + ms;
  std::string why;
  do {
    int x, y, w, h;
    if (xt::WindowRect(display, window, &x, &y, &w, &h) && xt::Capture(display, shot, &why)) {
      int white = 0;
      for (int j = 480; j < 576; j++)
        for (int i = 40; i < 760; i++) white += shot->At(x + i, y + j) == 0xFFFFFFu;
      if ((white > 50) == present) return true;
    }
    usleep(50 * 1000);
  } while (xt::NowMs() < end);
  return false;
}

// Takes screenshots until the choice screen of the window shows its current
// choice: the hover look's box fills the first line's full width, so the
// column at the area's right end shows the box colour for that line's
// height, which goes to `*lineH`. The place is read on every look.
bool SampleWindowWaitForChoices(xt::Display* display, unsigned long window, uint32_t background, int ms, int* lineH,
                                xt::Screenshot* shot) {
  int64_t end = xt::NowMs() + ms;
  std::string why;
  do {
    int x, y, w, h;
    if (xt::WindowRect(display, window, &x, &y, &w, &h) && xt::Capture(display, shot, &why)) {
      int cx = x + ChoiceX + ChoiceW - 3;
      uint32_t box = shot->At(cx, y + ChoiceY);
      int n = 0;
      while (n < 100 && shot->At(cx, y + ChoiceY + n) == box) n++;
      if (box != background && n >= 8 && n < 100) {
        *lineH = n;
        return true;
      }
    }
    usleep(50 * 1000);
  } while (xt::NowMs() < end);
  return false;
}

TEST_F(SampleWindow, ShowsTheSurfaceAndTakesKeysAndTheCloseBox) {
  StartPlayer();
  unsigned long window = xt::FindWindow(&display, "tarvi sample", StepMs);
  ASSERT_NE(window, 0u) << "no window appeared";
  // The title can show before the window has its size.
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(WaitForSize(window, 800, 600, &x, &y, &w, &h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);

  xt::Screenshot shot;
  ASSERT_TRUE(WaitForColour(window, &x, &y, &w, &h, FadedRed, StepMs, &shot))
      << std::hex << shot.At(x + w / 2, y + h / 2) << " at " << std::dec << x << "," << y;
  // Nothing is drawn outside the client area.
  EXPECT_EQ(shot.At(x - 1, y - 1), 0u);
  EXPECT_EQ(shot.At(x + w, y + h), 0u);

  // The message: white text pixels inside the text area (40, 480, 720, 96).
  EXPECT_TRUE(SampleWindowWaitForText(&display, window, true, StepMs, &shot));

  // Without the X test extension no key can be typed.
  uint32_t shown = FadedRed;
  if (xt::PressKey(&display, window, 0x20)) {
    EXPECT_TRUE(WaitForColour(window, &x, &y, &w, &h, FadedGreen, StepMs, &shot))
        << std::hex << shot.At(x + w / 2, y + h / 2);
    shown = FadedGreen;
    // Return ends the click wait; the script goes on and clears the message.
    EXPECT_TRUE(SampleWindowWaitForText(&display, window, true, StepMs, &shot));
    ASSERT_TRUE(xt::PressKey(&display, window, 0xFF0D));
    EXPECT_TRUE(SampleWindowWaitForText(&display, window, false, StepMs, &shot));

    // Two choices follow; a click on the second line turns the window blue.
    int lineH = 0;
    ASSERT_TRUE(SampleWindowWaitForChoices(&display, window, FadedGreen, StepMs, &lineH, &shot));
    ASSERT_TRUE(xt::WindowRect(&display, window, &x, &y, &w, &h));
    std::string cx = std::to_string(x + ChoiceX + 20), cy = std::to_string(y + ChoiceY + lineH + lineH / 2);
    ASSERT_TRUE(xt::Xdotool(&display, {"mousemove", cx, cy, "click", "1"}));
    EXPECT_TRUE(WaitForColour(window, &x, &y, &w, &h, FadedBlue, StepMs, &shot))
        << std::hex << shot.At(x + w / 2, y + h / 2);
    // The next choice screen ends by F1; it may not have started when the
    // colour changed, so F1 is pressed until the window turns yellow.
    bool yellow = false;
    for (int64_t end = xt::NowMs() + StepMs; !yellow && xt::NowMs() < end;) {
      ASSERT_TRUE(xt::PressKey(&display, window, KeyF1));
      yellow = WaitForColour(window, &x, &y, &w, &h, FadedYellow, 1000, &shot);
    }
    EXPECT_TRUE(yellow) << std::hex << shot.At(x + w / 2, y + h / 2);
    shown = FadedYellow;
  }

  // A sizing drag snaps to whole percents of the script area, and the
  // picture follows at the zoom.
  ASSERT_TRUE(xt::ResizeWindow(&display, window, 1003, 751));
  WaitForSize(window, 1000, 750, &x, &y, &w, &h);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 750);
  EXPECT_TRUE(WaitForColour(window, &x, &y, &w, &h, shown, StepMs, &shot)) << std::hex << shot.At(x + w - 1, y + h - 1);

  ASSERT_TRUE(xt::RequestClose(&display, window));
  EXPECT_EQ(WaitPlayer(StepMs), 0);
  std::string menu = ReadAll(root / "game" / "MENU.DAT");
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ((uint8_t)menu[0], 0xFE);
  EXPECT_EQ((uint8_t)menu[1], 0xFF);
  EXPECT_EQ((uint8_t)menu[2], 0);
  EXPECT_EQ((uint8_t)menu[3], 0);
}

}  // namespace
