// Where the program's end stands, read by the window procedure's activation
// and set by the quit routine and the movie players.
#pragma once

// 0 normally; 1 once QuitProgram has run; 2 set when a movie stop must not
// count as deactivation.
extern int QuitFlag;
// A deactivation passed over after a movie stop, or a fresh start: back to 0.
void ClearQuitFlag();
// A movie player stopped: the next deactivation only marks the program active.
void MarkMovieStop();
// The quit routine has begun.
void MarkQuitting();

// The exit status the program's end gives the host: 0 for an end the script
// asked for, 1 once a fatal error has ended it (a caller must be able to
// tell a failed run from a finished one).
int EndStatus();
void MarkFailedEnd();
// A fresh start: no failure yet.
void ClearEndStatus();
