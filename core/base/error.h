// How failures reach the user and how the program ends: the error box that
// names the main script, the quit routine and the engine's shutdown.
#pragma once
#include "platform/wintypes.h"

// Shows `text` followed by " (" main text name ")" on the main window, with
// the caller's box flags; returns the button pressed.
int ErrorBox(const char* text, UINT flags);
int ErrorBox2(const char* text, const char* text2, UINT flags);
// The retry box of a repeatable failure: `name` followed by `what`, with
// Retry/Cancel. true when the user chose Retry.
bool AskRetry(const char* name, const char* what);
// The error box asks `owner` for the window to own it (the main window, 0
// while there is none); the application shell sets it at start-up.
void SetErrorBoxOwner(HWND (*owner)());
// The caption of every engine box (configuration entry 1).
const char* EngineCaption();

// Ends the program after a fatal error, with exit status 1; callers return -1
// from their command handler right after it. The application shell sets the
// routine at start-up (positions saved, main window closed); until then only
// the quit is marked.
void QuitProgram();
// Ends the program as the script asked (its end statement and the commands
// that end like it): the exit status stays 0.
void QuitProgramNormally();
void SetQuitProgram(void (*quit)());
