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
