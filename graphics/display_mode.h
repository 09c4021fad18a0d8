// Full screen: switching the display to another resolution, depth and
// refresh rate with the main window covering the screen, the test, fallback,
// restart and refresh-rate choice of that switch, and the way back to the
// desktop mode (by the script, on deactivation, on a display change and at
// the end).
#pragma once
#include <cstdint>

#include "graphics/window_record.h"
#include "platform/pixels/display_mode.h"
#include "platform/wintypes.h"

// The menu-bar argument of the last switch: 0 keeps the main window's menu
// bar on the screen; other values put it just above; 2 brings it down while
// the pointer is on the top pixel row.
extern int32_t FullScreenMenuMode;
// 1: offer a choice of refresh rates (NT family only).
extern int32_t RefreshRateOption;
void SetRefreshRateOption(int32_t on);
constexpr int RefreshRateListSize = 256;
extern int32_t RefreshRateList[RefreshRateListSize];
extern int32_t RefreshRateCount;
// Set by the refresh-rate dialog: keep the chosen rate in the script's
// variable.
extern int32_t RefreshRateRemember;
// The refresh-rate choice over RefreshRateList: 3 the standard frequency,
// 1000 + a listed rate, 2 cancelled, -1 no such dialog; `remember` gets the
// check box. The dialogs room's, set by the application shell at start-up
// (none: -1).
using RefreshRateAskFn = int (*)(HWND owner, int32_t* remember);
void SetRefreshRateAsker(RefreshRateAskFn ask);
// The screen's mode before the switch, and record 0 as it was then.
extern DEVMODE DesktopMode;
extern WindowRecord SavedMainRecord;

// Results of ChangeDisplayMode.
constexpr int DisplaySwitched = 0;          // switched, or already in the mode
constexpr int DisplayFallbackDepth = 1;     // switched at the current depth instead
constexpr int DisplayRestartStored = 2;     // stored for the next start; still windowed
constexpr int DisplayNotSwitched = 3;       // refused or cancelled; still windowed
constexpr int DisplayWindowLost = -1;       // the main window could not be placed

// Switches to w x h at bpp bits (restart mode: 0 fall back to the current
// depth when a restart would be needed, 1 ask, 2 store for the next start
// without asking); `rateVar` names the variable that holds a remembered
// refresh rate (-1: none).
int ChangeDisplayMode(HWND mainWindow, int width, int height, int bpp, int restartMode, int menuMode,
                      int32_t rateVar);
// Places the main window (engine move) and puts the popups back at their
// offsets; 1, or 0 when the user cancelled the retry box.
int ChangeDisplaySettingsSub(HWND window, HWND insertAfter, int x, int y, int cx, int cy);
// Back to the desktop mode with the window centred: 0 when no mode is in
// force or the switch back failed, 1 done, -1 the main window could not be
// placed. The flag is not used.
int restore_display_setting(HWND mainWindow, int flag);
// At the end: back to the desktop mode when full screen is in force; 1 when
// that switch succeeded (or none was needed), else 0.
int RestoreDisplayAtExit(HWND window);
