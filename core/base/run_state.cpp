// The run state shared by the timer pass and the commands (see run_state.h).
#include "core/base/run_state.h"

#include "core/base/input.h"
#include "core/base/wait_state.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"

// Holds the shared flags and deadlines as plain globals with setters, and ties them to the input
// queue and the wait stack once a dialog closes. AfterDialog blocks until the button reads as up,
// then leaves the rest of the wait to the pushed state.
int32_t NonstopFlag = 0;
int32_t AutoClickFlag = 0;
DWORD WaitDeadline = 0;
DWORD WaitUntilTarget = 0;
HWND ScriptHwnd = 0;
uint32_t InputReleaseBits = 0;

void SetNonstop(int32_t on) { NonstopFlag = on; }

void SetAutoClick(int32_t on) { AutoClickFlag = on; }

void SetWaitDeadline(DWORD when) { WaitDeadline = when; }

void SetWaitUntil(DWORD when) { WaitUntilTarget = when; }

void SetScriptHwnd(HWND hwnd) { ScriptHwnd = hwnd; }

void ClearInputRelease() { InputReleaseBits = 0; }

void MarkInputReleased() { InputReleaseBits |= 1; }

void AfterDialog(AfterDialogOrder order) {
  if (order == FlushThenWait) FlushInput();
  while (GetAsyncKeyState(PrimaryButtonVk) != 0) {
  }
  // Cleared before the push, so the new wait cannot end on a release recorded earlier.
  InputReleaseBits = 0;
  if (order == WaitThenFlush) FlushInput();
  PushWaitState(WaitRelease);
}

void FlushInput() {
  static const UINT Kinds[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_LBUTTONUP,
                               WM_RBUTTONUP,   WM_MBUTTONUP,   WM_KEYDOWN,     WM_KEYUP};
  for (UINT kind : Kinds) {
    MSG m;
    // Both filter bounds are the same kind, so one call removes one message at most; an empty
    // queue is no error.
    PeekMessage(&m, ScriptHwnd, kind, kind, PM_REMOVE);
  }
}
