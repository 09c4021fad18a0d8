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
// For a loop of steps that each count as one query of the virtual clock but
// do not read it: how many such queries reach `ms` (the last of them is the
// one that reaches it; 1 when the clock is there already or is the host's),
// and the charge of `count` of them at once, which moves the clock exactly
// as that many queries would.
uint32_t ClockQueriesToReach(DWORD ms);
void ClockChargeQueries(uint32_t count);

// Deadlines compare wrap-safely.
inline bool TimeReached(DWORD now, DWORD deadline) { return (int32_t)(now - deadline) >= 0; }
