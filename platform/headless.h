// Controls of the headless backend for tests: the virtual clock, a timeline
// of scripted input on that clock, the virtual screen and the reported
// system version, and a reset of the whole window system between tests.
#pragma once
#include "platform/window.h"

// Selects the headless backend and clears all window-system state: windows,
// classes, queue, timers, hooks, input state, box answers and log, clock
// settings. Tests call it first.
void HeadlessReset();

// The virtual clock. It moves only when the program would wait (to the
// next timer or scripted input), sleeps, or asks the time: each clock query
// and each key-state query costs `micros` (default 50), so busy loops end.
void HeadlessSetClock(DWORD ms);
void HeadlessAdvanceClock(DWORD ms);
void HeadlessSetQueryCost(uint32_t micros);
// How long, in virtual ms, a message box stays up while its modal loop
// keeps dispatching timers (default 200).
void HeadlessSetBoxDuration(DWORD ms);

// Scripted input: each event is fed through the Input*Event entries when
// the virtual clock reaches `at` (at once when `at` has passed).
void HeadlessScheduleKey(DWORD at, UINT vk, BOOL down);
void HeadlessScheduleMouseMove(DWORD at, int screenX, int screenY);
void HeadlessScheduleButton(DWORD at, UINT vkButton, BOOL down);
void HeadlessScheduleWheel(DWORD at, int delta);
int HeadlessPendingInput();

// The virtual screen (default 1024 x 768, a 30-pixel task bar at the bottom).
void HeadlessSetScreen(int width, int height);
// The version GetVersionEx reports (default NT 5.1 build 2600).
void HeadlessSetVersion(DWORD platformId, DWORD major, DWORD minor, DWORD build);
// Switches the application's activation as a user would by leaving and
// coming back to it (WM_ACTIVATEAPP and friends).
void HeadlessSetAppActive(BOOL active);
