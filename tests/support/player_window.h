// A player program in real windows on its own virtual X display, for the
// real-window tests: a fresh game folder, the player started on the display
// with its standard error kept, and bounded waits on what the screen shows.
// Tests skip when Xvfb or ImageMagick is missing.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/xvfb.h"

namespace xt {

class PlayerWindowTest : public ::testing::Test {
 protected:
  // Each wait ends as soon as its condition holds; the limits are generous
  // for a loaded machine.
  static constexpr int StepMs = 30000;
  Display display;
  std::filesystem::path root;  // game/ is the game folder
  pid_t player = 0;

  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Game() const { return root / "game"; }
  // The files (INIT.SO4, NAVRE.cfg, SAMPLE.GRP) of the built sample game that holds its
  // window for minutes, the configuration with a mutex name of this test's own.
  std::string SampleFile(const char* name) const;
  void WriteGameFile(const char* name, const std::string& bytes) const;
  // Starts the player on the script text `text` (packed here) with the
  // sample's configuration.
  void StartScript(const std::vector<uint8_t>& text);
  void StartPlayer(const char* program = "navre");
  // The same with further arguments after the game folder (--cd PATH).
  void StartPlayer(const char* program, const std::vector<std::string>& args);
  // The exit status once the player ends within `ms`, else -1.
  int WaitPlayer(int ms);
  // Runs the player on the script text `script` (packed here) with the
  // sample's configuration and SDL's disk driver as its sound device writing
  // root/`raw`, until it ends with status 0 (a failure is added otherwise);
  // the bytes the device got: stereo 16-bit frames at 44100 Hz.
  std::string PlayAndRecord(const std::vector<uint8_t>& script, const char* raw,
                            const std::vector<std::string>& args = {});
  // What the player wrote to standard error so far.
  std::string PlayerErrors() const;
  // A shown window of `title` whose client area is w x h, within `ms`;
  // w 0 takes any size, a negative w any window narrower than -w.
  unsigned long WaitForWindow(const char* title, int w, int h, int ms, int* x, int* y, int* gotW, int* gotH);
  // Screenshots until the pixel at (x, y) is `colour`, for up to `ms`.
  bool WaitForPixel(int x, int y, uint32_t colour, int ms, Screenshot* shot);
  // True once the player's standard error holds `text`, within StepMs.
  bool WaitForError(const std::string& text);
  // The held sample's first message in `window` (white text in its text
  // area, 40, 480, 720 x 96 of the client), or with `shown` false its
  // going, within StepMs. The sample has set its key and menu events by
  // the time the message shows: a close or a key from then on is heard.
  bool WaitForSampleMessage(unsigned long window, bool shown = true);
  // Keeps a screenshot for a person to look at when TARVI_SHOTS names a folder.
  void Keep(const Screenshot& shot, const char* name) const;
};

std::string ReadFile(const std::filesystem::path& p);
// A script text as a game stores it: packed, its body's length first.
std::string PackedScript(const std::vector<uint8_t>& text);
// Dark enough to be ink on a light face.
inline bool Dark(uint32_t rgb) { return ((rgb >> 16) & 0xFF) < 0x60 && ((rgb >> 8) & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60; }

}  // namespace xt
