// The program's end: the quit routine behind `QuitProgram`, the engine's
// release and the state they leave.
#pragma once
#include "core/base/quit_state.h"
#include "platform/wintypes.h"

// What `QuitProgram` does once start-up set it: window positions saved,
// the main window closed (its end runs the shutdown).
void EndProgram();

// Releases every engine resource; tolerant of a half-built engine.
void ShutdownEngine(HWND mainWindow);

// 1 once the engine's tables have been released: from then on no timer pass
// and no script may run.
int EngineStopped();
// Back to a fresh start (the entry calls it before start-up).
void ClearEngineStopped();
// The main window start-up created, whose end ends the program; record 0
// may later be given another window by a script.
void KeepStartedMainWindow(HWND hwnd);
