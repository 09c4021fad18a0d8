// Start-up and quit steps of the debug windows, which arrive later; until then each does nothing (class registration
// reports success).
#pragma once
#include "platform/wintypes.h"

int RegisterRegWin();
int RegisterFileWin();
int RegisterWinWin();
int RegisterDebWin();
void RestoreDebWin();
void RestoreFileWin();
void RestoreRegWin();
void RestoreWinWin();
void SaveDebWinPos();
void SaveFileWinPos();
void SaveRegWinPos();
void SaveWinWinPos();
void CloseDebWin();
// The developer's hot keys open or close each debug window.
void ToggleDebWin(HANDLE instance);
void ToggleFileWin(HANDLE instance);
void ToggleRegWin(HANDLE instance);
void ToggleWinWin(HANDLE instance);
// The About box that the window menu opens (dialog 109); the script keeps
// running under it.
void AboutBox(HWND owner);
// The refresh-rate choice (dialog 154): 1000 + the chosen rate, 2 when
// cancelled, 0 or -1 when no rate can be offered.
int RefreshRateDialog(HWND owner);
