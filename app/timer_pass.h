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
extern int32_t AutoClickFlag;   // 1: every click wait ends at its next pass
void SetNonstop(int32_t on);
void SetWaitDeadline(DWORD when);
void SetWaitUntil(DWORD when);
void SetAutoClick(int32_t on);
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

// The release waits (`WaitRelease`, `WaitReleaseTick`) start over: the next
// pass tests the keys and buttons afresh. Every pusher of a release wait
// calls this first.
void ClearInputRelease();

// The steps after a modal dialog or box: wait until the primary button is
// up, clear the release bits, flush the queued input and push `WaitRelease`,
// so the click that closed the dialog reaches neither the script nor the
// window below. The About box flushes first; every other dialog flushes
// after the button is up.
enum AfterDialogOrder { WaitThenFlush, FlushThenWait };
void AfterDialog(AfterDialogOrder order);

// 1 when the timer runs, 0 when the user cancelled its retry box.
int StartMainTimer(HWND hwnd);
void StopMainTimer(HWND hwnd);
