// Placeholders for file-service steps that start-up, reset and shutdown call
// in their fixed order (see pending.h).
#include "files/pending.h"

// Nulls the snapshot table without freeing.
void ClearSnapshots() {}
// Frees every snapshot.
void FreeSnapshots() {}
// Opens the archive appended to the program file; none exists yet.
int InitKVXExe(const char*) { return 0; }
// Opens the configured archive into its slot; until archives exist loose files serve.
int OpenMainArchive(const char*, const char*, const char*, int) { return 1; }
// Closes the main archive.
void CloseMainArchive() {}
// Closes every archive slot.
void CloseAllArchives() {}
// Releases a COM initialisation still held.
void ComUninitAll() {}
