// The wheel mapping: a script turns wheel turns into messages of its own.
// Two tables of eight entries (forward and backward turns), each a message
// number, a wParam and an lParam; a turn posts every entry of its table
// with a non-zero message to the window that got the turn.
#pragma once
#include <cstdint>

#include "platform/windows/window.h"

constexpr int WheelEntryCount = 8;

struct WheelEntry {
  UINT message;  // 0: empty
  WPARAM wParam;
  LPARAM lParam;
};

extern WheelEntry WheelUpTable[WheelEntryCount];
extern WheelEntry WheelDownTable[WheelEntryCount];

// Mode 1 for good, the enabled flag off and both tables empty.
void WheelInit();
// Set or clear the enabled flag, only once the mode is 1.
void WheelEnable();
void WheelDisable();
// Clears the enabled flag whatever the mode.
void WheelOff();
// Clears the enabled flag when the mode is 1 (engine reset and shutdown).
void WheelShutdown();
int32_t WheelGetMode();
int32_t WheelIsEnabled();
// Entry 0-7 of the forward (Up) or backward (Down) table; other entries
// are ignored.
void WheelSetUp(int32_t entry, UINT message, WPARAM wParam, LPARAM lParam);
void WheelSetDown(int32_t entry, UINT message, WPARAM wParam, LPARAM lParam);
void WheelClearUp();
void WheelClearDown();
// WM_MOUSEWHEEL (the turn in the high 16 bits of wParam) and the registered
// wheel message of old systems (the turn is the whole wParam): a turn below
// 1 posts the backward table, others the forward one. Both return 0.
LRESULT OnMouseWheel(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT OnWheelRollMsg(HWND hwnd, WPARAM wParam, LPARAM lParam);
