// State of the program's end (the routines themselves are declared in
// error.h with the error box).
#pragma once
#include "core/base/quit_state.h"
#include "platform/wintypes.h"

// 1 once the engine's tables have been released: from then on no timer pass
// and no script may run.
int EngineStopped();
// Back to a fresh start (the entry calls it before start-up).
void ClearEngineStopped();
// The main window start-up created, whose end ends the program; record 0
// may later be given another window by a script.
void KeepStartedMainWindow(HWND hwnd);
