// win.ini: an INI file in the C: drive's Windows folder, read and written
// the way the classic profile calls do (sections and keys ignoring case,
// Shift-JIS bytes kept as they are). Every write replaces the file atomically,
// holding a lock file beside it while it reads, changes and writes.
#pragma once
#include <string>

#include "platform/wintypes.h"

// A null key removes the section, a null value removes the key. TRUE or
// FALSE with the last error set.
BOOL WriteProfileStringA(const char* section, const char* key, const char* value);
// The value, or `fallback` when the key is missing; the length copied.
DWORD GetProfileStringA(const char* section, const char* key, const char* fallback, char* out, DWORD size);
// "C:\WINDOWS\WIN.INI" as the engine sees it.
std::string ProfilePath();
