// The two window procedures: the main window's, which runs the script on its
// timer and ends the engine when the window is destroyed, and the popups'.
#pragma once
#include "platform/window.h"

// 1: WM_ACTIVATEAPP keeps the active flag in step (set by every engine reset).
extern int ActiveTracking;

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SubWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
