// Where the file layer asks the open archives for a member by name.
#pragma once
#include "platform/wintypes.h"

struct ArchiveMember {
  int slot;          // 0-15
  HANDLE dataFile;   // the slot's shared data-file handle
  DWORD offset;      // of the member's first byte in the data file
  DWORD size;        // stored size
};

// Looks `name` up in archive slots 0-15 in slot order (first match wins).
// 1 with the member, 0 when no open archive holds it.
int FindArchiveMember(const char* name, ArchiveMember* member);
