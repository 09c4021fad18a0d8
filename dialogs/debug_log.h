// The log window "DebWin": a developer's listing of the lines scripts log,
// at most 1024 lines in a 128 KiB store that lives while the window does.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

constexpr int DebWinMaxLines = 1024;
constexpr int DebWinStoreSize = 0x20000;

int RegisterDebWin();
// Opens the window when closed (open flag 1), else destroys it (flag 0).
void ToggleDebWin(HANDLE instance);
void RestoreDebWin();
void SaveDebWinPos();
void CloseDebWin();
// Appends a line, opening the window first when it is closed.
void DebWinPrint(const char* text);
// The text directly followed by the value as "%d(%#.8lX)".
void DebWinPrintValue(const char* text, int32_t value);

HWND DebWinWindow();
int DebWinLineCount();
// Line `r` of the log, or null.
const char* DebWinLine(int r);
// The text of row `r` as the window draws it.
void DebWinRowText(int r, char* out, int size);
