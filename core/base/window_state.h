// What the window procedures keep that the rooms below read or set: whether
// the application is active, whether the hidden full-screen menu bar is down,
// and how far a popup press may move and still count as a click.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// 1: WM_ACTIVATEAPP keeps the active flag in step (set by every engine reset).
extern int ActiveTracking;
void SetActiveTracking(int on);
// 1 while the application is active; mouse polling and most mouse handling
// happen only then.
extern int32_t ActiveFlag;
void SetActiveFlag(int32_t on);
// 1 while the hidden full-screen menu bar is brought down.
extern int32_t MenuRevealed;
void SetMenuRevealed(int32_t on);
// The bar counts as hidden again (a display-mode change places the window
// anew).
void ResetMenuReveal();
// How far a press in a popup may move for it still to count as a click (3
// pixels each way until a script sets them).
extern int32_t ClickMoveSlopX;
extern int32_t ClickMoveSlopY;
void SetClickMoveSlop(int32_t dx, int32_t dy);

// Moves the pointer unless the hidden full-screen menu bar is showing;
// SetCursorPos's result, or 0 when nothing was done.
int SetCursorPosSafe(int x, int y);

// All of the above as a fresh program has it.
void ResetWindowState();
