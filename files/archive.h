// KVX archives: 16 numbered slots, each a directory (.LST, 22-byte records),
// optional metadata (.TAG, 16-byte records: attributes and a DOS time stamp)
// and a data file (.DAT), either loose or appended to a program file behind a
// 64-byte trailer. Slot 7 is the main archive. The current-file layer falls
// back to the slots when a name is not on the search path; the queries and
// extractions here serve the file commands.
#pragma once
#include <cstdint>

#include "files/archive_lookup.h"
#include "platform/kernel/files.h"
#include "platform/wintypes.h"

constexpr int ArchiveSlotCount = 16;
constexpr int MainArchiveSlot = 7;
constexpr DWORD ExeTrailerSize = 64;

// Loads a slot from its three files. `tagName` may be null. With `strict` 0
// a missing directory or metadata file leaves the slot closed and returns 1;
// a missing or damaged data file asks Retry/Cancel in both modes. 0 after Cancel.
int OpenArchiveSlot(int slot, const char* dataName, const char* listName, const char* tagName, int strict);
int OpenMainArchive(const char* dataName, const char* listName, const char* tagName, int strict);
// Makes the archive appended to the program file `path` slot 7. 0 without a
// box when the file has no valid trailer; slot 7 is then left as it was.
int InitKVXExe(const char* path);
int CloseArchiveSlot(int slot);
void CloseMainArchive();
void CloseAllArchives();

// The slot's data-file handle, INVALID_HANDLE_VALUE when the slot is closed
// or the number is no slot.
HANDLE ArchiveSlotHandle(int slot);
// Number of directory records of a slot; 0 when closed.
DWORD ArchiveSlotMemberCount(int slot);
// Size in bytes of the slot's directory image; 0 when closed.
DWORD ArchiveSlotDirectorySize(int slot);
// The path the slot's data file was opened through ("" when closed).
const char* ArchiveSlotDataPath(int slot);

// Seeks an archive's data file to an unsigned 32-bit offset from its start.
bool SeekArchiveData(HANDLE file, DWORD offset);

// Member lookup with the slots' precedence: slot 0 first, and within a
// directory the first record of a name. 1 with the slot and record.
int LookupArchiveMember(const char* name, int* slot, DWORD* record);

// Queries (see archive_query.cpp).
int FileExistsAnywhere(const char* name);
int ArchiveMemberExists(const char* name);
int PlainFileExists(const char* name);
LONG GetArchiveMemberOffset(const char* name);
LONG GetArchiveMemberSize(const char* name);
int GetFileTimeAny(SYSTEMTIME* out, const char* name);
int GetArchiveMemberTime(SYSTEMTIME* out, const char* name);
int GetPlainFileTime(SYSTEMTIME* out, const char* name);
int SetFileTimeAny(const SYSTEMTIME* localTime, const char* name);
int GetArchiveMemberInfo(const char* name, FILETIME* utc, DWORD* attributes);
int ExtractArchiveMember(const char* member, const char* destination);
int ExtractArchiveMemberLzss(const char* member, const char* destination);
// A new handle on `name` (plain file or member) positioned at its data, for
// a reader that keeps its own position (sound streaming). The caller closes
// it. INVALID_HANDLE_VALUE after Cancel.
HANDLE OpenFileHandle(const char* name, DWORD* size);

// For the queries: a member's record fields. `tag` points at its whole
// 16-byte metadata record, or is null when the archive has none for it.
struct MemberRecord {
  int slot;
  DWORD offset, size;
  const BYTE* tag;
};
int GetMemberRecord(const char* name, MemberRecord* out);
