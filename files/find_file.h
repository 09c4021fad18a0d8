// The find-file wrappers behind the script's directory listing: one running
// search and the record of its current match.
#pragma once
#include "platform/wintypes.h"

// Ends a running search and starts one for `pattern`; 1 when a first match
// exists.
int FindFileFirst(const char* pattern);
// 1 when a next match exists; 0 without a search or at its end (the search
// is then closed).
int FindFileNext();
void FindFileClose();

// The current match.
DWORD FindFileAttributes();
// Local time as year, month, day of week, day, hour, minute, second and
// milliseconds.
void FindFileCreationTime(LONG values[8]);
void FindFileAccessTime(LONG values[8]);
void FindFileWriteTime(LONG values[8]);
// The low 32 bits of the size; the high ones through `high`.
DWORD FindFileSize(DWORD* high);
// Copies the long file name into `dest` (MAX_PATH bytes).
void FindFileName(char* dest);
