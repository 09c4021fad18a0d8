// The parts of a window's non-client area that the engine draws itself and
// hit-tests: the menu bar's band, and the close box of a popup's caption
// (popups get no frame from the host).
#pragma once
#include "platform/windows/window.h"

// The menu bar's band on the screen; false without a menu bar.
bool MenuBarBand(HWND hwnd, RECT* screen);
// The caption band of a popup with a caption; false for other windows.
bool PopupCaptionBand(HWND hwnd, RECT* screen);
// The close box at the right of a popup's caption (WS_SYSMENU); false
// without one.
bool PopupCloseBox(HWND hwnd, RECT* screen);
