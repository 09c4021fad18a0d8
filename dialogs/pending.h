// Start-up and quit steps of the debug windows, which arrive later; until then each does nothing (class registration
// reports success).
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
// The About box and the refresh-rate choice live with the other dialogs.
#include "dialogs/script_dialogs.h"
#include "dialogs/debug_log.h"
