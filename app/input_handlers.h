// The key and mouse-button handlers that both window procedures call: each
// offers the input to the script's key event first and otherwise acts by
// the current wait state (ending a click wait, an any-input wait or a
// skippable movie, or driving the choice screen). Also the developer's hot
// keys. The keys they keep are in core/base/wait_keys.h.
#pragma once
#include <cstdint>

#include "core/base/run_state.h"
#include "core/base/wait_keys.h"
#include "core/base/window_state.h"
#include "platform/windows/window.h"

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

// Ends a click wait with `code`: the code is kept, the state popped, the
// click-wait mark ended and a full message page cleared.
void AcceptClickWait(int32_t code);
// Shift+D, F, R, W toggle the debug windows, Shift+P the palette window.
void DebugHotKey(UINT vk, HWND hwnd);
