// The key and mouse-button handlers that both window procedures call: each
// offers the input to the script's key event first and otherwise acts by
// the current wait state (ending a click wait, an any-input wait or a
// skippable movie, or driving the choice screen). Also the developer's hot
// keys, the input flush around modal dialogs and the guarded cursor warp.
#pragma once
#include <cstdint>

#include "platform/windows/window.h"

// By virtual key: 1 when the key (or button 2 or 4) ends a click wait.
extern int32_t WaitKeyTable[256];
void SetWaitKey(UINT vk, int32_t v);
// The code that ended the last click wait; the last key or button handed to
// the choice screen.
extern int32_t WaitClickKey;
extern int32_t SelectKey;

void OnKeyDown(HWND hwnd, WPARAM vk, LPARAM lParam);
void OnKeyUp(HWND hwnd, WPARAM vk, LPARAM lParam);
// Buttons and moves in script coordinates of window record `n`.
void OnLButtonDown(int n, int x, int y);
void OnLButtonUp(int n, int x, int y);
void OnRButtonDown(int n, int x, int y);
void OnRButtonUp(int n, int x, int y);
void OnMButtonDown(int n, int x, int y);
void OnMButtonUp(int n, int x, int y);
void OnMouseMove(int n, int x, int y);

// Clears the wait-key table, the click-wait code and the choice key.
void ClearWaitKeys();

// Ends a click wait with `code`: the code is kept, the state popped, the
// click-wait mark ended and a full message page cleared.
void AcceptClickWait(int32_t code);
// Shift+D, F, R, W toggle the debug windows, Shift+P the palette window.
void DebugHotKey(UINT vk, HWND hwnd);
// Drops at most one pending button and key message of each kind.
void FlushInput();
// Moves the pointer unless the hidden full-screen menu bar is showing;
// SetCursorPos's result, or 0 when nothing was done.
int SetCursorPosSafe(int x, int y);
