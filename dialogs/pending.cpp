// Placeholders for the debug windows' start-up and quit steps (see pending.h).
#include "dialogs/pending.h"

// Register the classes of the variables, file names, window records and log windows.
int RegisterRegWin() { return 1; }
int RegisterFileWin() { return 1; }
int RegisterWinWin() { return 1; }
int RegisterDebWin() { return 1; }
// Reopen each window that was open at the last end.
void RestoreDebWin() {}
void RestoreFileWin() {}
void RestoreRegWin() {}
void RestoreWinWin() {}
// Keep each open window's position.
void SaveDebWinPos() {}
void SaveFileWinPos() {}
void SaveRegWinPos() {}
void SaveWinWinPos() {}
// Destroys the log window.
void CloseDebWin() {}
// Open or close each debug window.
void ToggleDebWin(HANDLE) {}
void ToggleFileWin(HANDLE) {}
void ToggleRegWin(HANDLE) {}
void ToggleWinWin(HANDLE) {}
// Shows the About box.
void AboutBox(HWND) {}
// Answers as cancelled.
int RefreshRateDialog(HWND) { return 2; }
