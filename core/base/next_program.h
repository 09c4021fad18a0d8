// The program a script asks to start once the engine has ended, with its
// working directory.
#pragma once

constexpr int NextProgramSize = 260;

extern char NextProgramCmd[NextProgramSize];
extern char NextProgramDir[NextProgramSize];
// No next program (start-up).
void ClearNextProgram();
// Sets both, each cut to its buffer.
void SetNextProgram(const char* cmd, const char* dir);

// Starts the next program when one is set, offering Retry while it fails.
void StartNextProgram();
