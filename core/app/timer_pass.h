// The run loop: the script runs only from the main window's timer. Each timer
// message runs one or more passes; a pass applies pending palette changes and
// then acts on the current wait state: in `WaitRun` it executes instructions
// for up to 55 ms, in every other state it polls what the state waits for.
#pragma once
#include <cstdint>

#include "core/script/events.h"
#include "platform/windows/window.h"

constexpr UINT MainTimerEvent = 100;
constexpr UINT MainTimerInterval = 55;  // ms, also the length of a slice

extern int32_t NonstopFlag;     // set by the script: passes repeat until it waits
extern int32_t RunAheadCount;   // +1 per event entry and call, -1 per instruction
extern DWORD SliceDeadline;
extern DWORD WaitDeadline;      // end of `WaitTime`
extern DWORD WaitUntilTarget;   // end of `WaitUntil`
extern uint32_t InputReleaseBits;  // bit 0: a pass found every watched key up
extern HWND ScriptHwnd;         // the window whose timer runs the slice
extern UINT_PTR MainTimerId;    // 0 while the timer is not running

// One timer message of the main window (its WM_TIMER branch).
void TimerPass(HWND hwnd);
// The per-tick services; 0 when entering the timer event failed and the
// program is ending.
int TimerTick();
// Executes the instruction at `ScriptPc` and returns the handler's result.
// A header that is cut by the text's end or a length below 4 or past the
// end is fatal: the box, the quit, -1.
int32_t StepInstruction();

// 1 when the timer runs, 0 when the user cancelled its retry box.
int StartMainTimer(HWND hwnd);
void StopMainTimer(HWND hwnd);
