// Start-up and quit steps of the debug windows, which arrive later; until then each does nothing (class registration
// reports success).
#pragma once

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
