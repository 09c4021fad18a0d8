// A headless engine whose windows run the engine's own window procedures:
// the graphics test engine with the main window and the popups created on
// the main and popup procedures, the procedures' state fresh, the key event
// and the wait-key table empty. Tests drive input through the headless
// backend's input entries and pump the queue with `Pump`.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/windows/window.h"

namespace sb {

// Returns the main window (client `width` x `height` at 100% under a menu
// bar, shown and active, record 0's 8-bit surface).
HWND ResetWindowedEngine(int width = 800, int height = 600);
// Creates popup record n on the popup procedure (see MakeRecord).
int MakePopup(int n, int x, int y, int w, int h, uint32_t style = 0, int zKey = 0);
// Dispatches every queued message (timers are left alone).
void Pump();
// A point of record n's client area on the screen.
POINT ScreenPointOf(int n, int x, int y);
// Runs a main text that jumps to itself for ever, so the engine is busy with
// a script while the input arrives.
void RunIdleLoop();

// A fresh windowed engine running the idle loop; `main` is its main window.
class WindowedEngineTest : public ::testing::Test {
 protected:
  HWND main = 0;
  void SetUp() override {
    main = ResetWindowedEngine();
    RunIdleLoop();
  }
};

}  // namespace sb
