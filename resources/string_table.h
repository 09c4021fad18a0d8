// The per-build string tables (entries 1-19) that configure a program when no
// configuration file sits beside it, and the loader that reads them by id.
#pragma once
#include "platform/wintypes.h"

extern const char* const NavreStrings[20];
extern const char* const SetupStrings[20];
extern const char* const PeldrinStrings[20];

// Copies string `id` of the current build's table into `buffer` (at most
// bufferMax - 1 bytes and a NUL) and returns the bytes copied; 0 when the
// table has no such entry.
int LoadStringA(UINT id, char* buffer, int bufferMax);
