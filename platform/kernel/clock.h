// The wrapping 32-bit millisecond clock. Headless runs use a virtual clock
// that advances when the program would sleep and a little on every query.
#pragma once
#include "platform/wintypes.h"

DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD ms);
// The local date and time (weekday 0 = Sunday). Headless runs may pin it
// (see headless.h) so a run repeats exactly.
void GetLocalTime(SYSTEMTIME* out);

// Whether the clock is the headless virtual one, which moves a little on
// every reading: a loop that must stay the same length from run to run
// reads it at every step.
bool ClockIsVirtual();

// Deadlines compare wrap-safely.
inline bool TimeReached(DWORD now, DWORD deadline) { return (int32_t)(now - deadline) >= 0; }
