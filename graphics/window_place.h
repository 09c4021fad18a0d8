// Placing, stacking and resizing the windows of shown records, and the
// main window's zoom entry point. Positions given by scripts are client
// positions relative to the main window's client area; windows are sized
// from the records' styles at the current zoom.
#pragma once
#include "graphics/window_record.h"
#include "platform/wintypes.h"

// Raised around the engine's own moves and z-order changes so the window
// procedures can tell them from the user's; -1 while the application is
// inactive.
extern int EngineMoveCounter;
// Around one of the engine's own moves; activation and deactivation of the
// application step the counter the same way.
void BeginEngineMove();
void EndEngineMove();
// The window procedures' reset: the program starts inactive (-1); showing
// the main window activates it.
void ResetEngineMoveCounter();

// Client top-left of each shown record 1-260 relative to the main window's
// client origin, kept across a display-mode change (index = record number;
// entry 0 unused).
extern POINT WindowOffsets[WindowRecordCount];

// Computes record n's sizes and, for a shown record, creates its window at
// client position (x, y) of the main window; an off-screen record remembers
// (x, y) and takes `parent` as its window. 1 or 0.
int PlaceWindow(HWND parent, int n, int zKey, int x, int y);
// Creates record n's window at screen (sx, sy) unless it has one, then shows
// and restacks. 1 or 0 (the user cancelled the retry box).
int CreateWin(HWND parent, int n, int zKey, int sx, int sy);
// Stacks all shown windows by ascending z-order key from the bottom; among
// equal keys the higher record number lies above.
void SortWindowZOrder();
// Keeps at least a quarter of record n's zoomed window on a w x h screen.
void ClampWindowPos(POINT* p, int n, int screenW, int screenH);
// Recomputes the zoomed sizes of record n; returns its window's top-left.
POINT UpdateZoomedWindowSize(int n);
int SaveWindowOffsets(HWND mainWindow);
// Resizes every shown window for the current zoom. 1, or 0 when the user
// cancelled a retry box.
int ResizeWin0();
// Puts every shown record 1-260 back at its saved offset. 1 or 0.
int ResizeWin1(HWND mainWindow);
// Turns a maximised window into a restored one at the same top-left.
void UnmaximizeWindow(HWND hwnd);
// Sets the main window's zoom in percent; 1, or 0 after QuitProgram.
int SetWindowPar(HWND mainWindow, int px, int py);
