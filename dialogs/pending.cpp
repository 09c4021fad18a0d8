// Placeholders for the debug windows' start-up and quit steps (see pending.h).
#include "dialogs/pending.h"

// Register the classes of the variables, file names, window records and log windows.
int RegisterRegWin() { return 1; }
int RegisterFileWin() { return 1; }
int RegisterWinWin() { return 1; }
// Reopen each window that was open at the last end.
void RestoreFileWin() {}
void RestoreRegWin() {}
void RestoreWinWin() {}
// Keep each open window's position.
void SaveFileWinPos() {}
void SaveRegWinPos() {}
void SaveWinWinPos() {}
// Open or close each debug window.
void ToggleFileWin(HANDLE) {}
void ToggleRegWin(HANDLE) {}
void ToggleWinWin(HANDLE) {}
