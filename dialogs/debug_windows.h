// The file-name, variable and window-record debug windows ("FileWin",
// "RegWin", "WinWin"): registration at start-up, the Shift hot keys that
// open and close them, reopening at start where they were and keeping
// their positions at the end. The log window is in debug_log.h.
#pragma once
#include "platform/wintypes.h"

int RegisterRegWin();
int RegisterFileWin();
int RegisterWinWin();
void RestoreFileWin();
void RestoreRegWin();
void RestoreWinWin();
void SaveFileWinPos();
void SaveRegWinPos();
void SaveWinWinPos();
// The developer's hot keys open or close each debug window.
void ToggleFileWin(HANDLE instance);
void ToggleRegWin(HANDLE instance);
void ToggleWinWin(HANDLE instance);

HWND FileWinWindow();
HWND RegWinWindow();
HWND WinWinWindow();
// The text of each window's row `r` as it draws it.
void FileWinRowText(int r, char* out, int size);
void RegWinRowText(int r, char* out, int size);
void WinWinRowText(int r, char* out, int size);

// The About box and the refresh-rate choice live with the other dialogs.
#include "dialogs/script_dialogs.h"
#include "dialogs/debug_log.h"
