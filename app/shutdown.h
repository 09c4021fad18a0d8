// State of the program's end (the routines themselves are declared in
// error.h with the error box).
#pragma once
#include "platform/wintypes.h"

// 0 normally; 1 once QuitProgram has run; 2 set when a movie stop must not
// count as deactivation.
extern int QuitFlag;
// A deactivation passed over after a movie stop: back to 0.
void ClearQuitFlag();
// A movie player stopped: the next deactivation only marks the program active.
void MarkMovieStop();

// 1 once the engine's tables have been released: from then on no timer pass
// and no script may run.
int EngineStopped();
// Back to a fresh start (the entry calls it before start-up).
void ClearEngineStopped();
// The main window start-up created, whose end ends the program; record 0
// may later be given another window by a script.
void KeepStartedMainWindow(HWND hwnd);
