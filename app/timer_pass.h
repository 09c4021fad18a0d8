// The run loop: the script runs only from the main window's timer. Each timer
// message runs one or more passes; a pass applies pending palette changes and
// then acts on the current wait state: in `WaitRun` it executes instructions
// for up to 55 ms, in every other state it polls what the state waits for.
// The state it acts on (deadlines, flags, the script window) is shared with
// the rooms below and kept in core/base/run_state.h.
#pragma once
#include <cstdint>

#include "core/base/run_state.h"
#include "core/script/events.h"
#include "platform/windows/window.h"

constexpr UINT MainTimerEvent = 100;
constexpr UINT MainTimerInterval = 55;  // ms, also the length of a slice

extern DWORD SliceDeadline;
extern UINT_PTR MainTimerId;    // 0 while the timer is not running

// One timer message of the main window (its WM_TIMER branch).
void TimerPass(HWND hwnd);
// The per-tick services; 0 when entering the timer event failed and the
// program is ending.
int TimerTick();

// 1 when the timer runs, 0 when the user cancelled its retry box.
int StartMainTimer(HWND hwnd);
void StopMainTimer(HWND hwnd);
