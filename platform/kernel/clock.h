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

// Deadlines compare wrap-safely.
inline bool TimeReached(DWORD now, DWORD deadline) { return (int32_t)(now - deadline) >= 0; }
