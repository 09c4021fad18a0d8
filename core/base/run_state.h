// The run state that the timer pass acts on and the rooms below it set: the
// wait deadlines, the nonstop and auto-click flags, the window whose timer
// runs the script, the release test's bits and the steps after a dialog.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

extern int32_t NonstopFlag;     // set by the script: passes repeat until it waits
extern int32_t AutoClickFlag;   // 1: every click wait ends at its next pass
void SetNonstop(int32_t on);
void SetAutoClick(int32_t on);
extern DWORD WaitDeadline;      // end of `WaitTime`
extern DWORD WaitUntilTarget;   // end of `WaitUntil`
void SetWaitDeadline(DWORD when);
void SetWaitUntil(DWORD when);
extern HWND ScriptHwnd;         // the window whose timer runs the slice
void SetScriptHwnd(HWND hwnd);

extern uint32_t InputReleaseBits;  // bit 0: a pass found every watched key up
// The release waits (`WaitRelease`, `WaitReleaseTick`) start over: the next
// pass tests the keys and buttons afresh. Every pusher of a release wait
// calls this first.
void ClearInputRelease();
// A release test found every watched key and button up.
void MarkInputReleased();

// Drops at most one pending button and key message of each kind.
void FlushInput();

// The steps after a modal dialog or box: wait until the primary button is
// up, clear the release bits, flush the queued input and push `WaitRelease`,
// so the click that closed the dialog reaches neither the script nor the
// window below. The About box flushes first; every other dialog flushes
// after the button is up.
enum AfterDialogOrder { WaitThenFlush, FlushThenWait };
void AfterDialog(AfterDialogOrder order);
