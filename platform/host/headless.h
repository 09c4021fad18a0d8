// Controls of the headless backend for tests: the virtual clock, a timeline
// of scripted input on that clock, the virtual screen and the reported
// system version, and a reset of the whole window system between tests.
#pragma once
#include <vector>

#include "platform/fonts/font_enum.h"
#include "platform/pixels/display_mode.h"
#include "platform/windows/window.h"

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
// Pins the local date and time GetLocalTime reports (null: the host's again).
void HeadlessSetLocalTime(const SYSTEMTIME* time);
// How long, in virtual ms, a message box stays up while its modal loop
// keeps dispatching timers (default 200).
void HeadlessSetBoxDuration(DWORD ms);

// Scripted input: each event is fed through the Input*Event entries when
// the virtual clock reaches `at` (at once when `at` has passed).
void HeadlessScheduleKey(DWORD at, UINT vk, BOOL down);
void HeadlessScheduleMouseMove(DWORD at, int screenX, int screenY);
void HeadlessScheduleButton(DWORD at, UINT vkButton, BOOL down);
void HeadlessScheduleWheel(DWORD at, int delta);
// The user's frame actions on the same timeline (see user_action.h):
// the close box, the maximise box, a sizing drag to a client size, and the
// application gaining or losing the focus.
void HeadlessScheduleClose(DWORD at, HWND hwnd);
void HeadlessScheduleMaximise(DWORD at, HWND hwnd);
void HeadlessScheduleSize(DWORD at, HWND hwnd, int clientWidth, int clientHeight);
void HeadlessScheduleAppActive(DWORD at, BOOL active);
// Text typed through the host's text input (InputTextEvent), UTF-8.
void HeadlessScheduleText(DWORD at, const char* utf8);
int HeadlessPendingInput();

// The cursor as the program left it: visible (show count 0 or more) and the
// last point SetCursorPos warped the pointer to ((-1, -1): none).
BOOL HeadlessCursorVisible();
POINT HeadlessLastWarp();

// Display modes. The host offers 640x480, 800x600 and 1024x768 at 8, 16
// and 32 bits and 60 Hz unless a test sets another list; the desktop mode
// is the virtual screen's size at 32 bits and 60 Hz. Tests and switches
// take the scripted answers (DISP_CHANGE_*) in order; with none left a mode
// of the list or the desktop mode succeeds and any other is refused with
// DISP_CHANGE_BADMODE. Every switch that took effect is recorded.
void HeadlessSetDisplayModes(const DisplayModeInfo* modes, int count);
void HeadlessQueueDisplayAnswer(LONG answer);
int HeadlessDisplayAnswersLeft();
const std::vector<DisplayModeInfo>& HeadlessModeSwitches();

// After `after` more placements, the next `count` calls that place a window
// (SetWindowPos, MoveWindow) fail and leave it where it is, as a system
// that refuses a move does.
void HeadlessRefuseWindowMoves(int count, int after = 0);

// The virtual screen (default 1024 x 768, a 30-pixel task bar at the
// bottom); it is the desktop mode's size.
void HeadlessSetScreen(int width, int height);
// The version GetVersionEx reports (default NT 5.1 build 2600).
void HeadlessSetVersion(DWORD platformId, DWORD major, DWORD minor, DWORD build);
// Its service-pack string (default empty), cut to 127 bytes.
void HeadlessSetCsdVersion(const char* text);
// Switches the application's activation as a user would by leaving and
// coming back to it (WM_ACTIVATEAPP and friends).
void HeadlessSetAppActive(BOOL active);

// The Japanese faces the font list reports (see font_enum.h); null: the
// default list again (the three system faces), as after HeadlessReset.
void HeadlessSetFontFamilies(const std::vector<FontFamilyInfo>* list);
