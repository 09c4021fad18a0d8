// The file access layer: the three search folders, the one current file that
// loaders read through (a plain file or an archive member), the writers that
// put bare names into the install folder, and the disc prompt that asks where
// the game disc is when a file is missing from the CD-ROM folder.
#pragma once
#include "platform/kernel/files.h"
#include "platform/wintypes.h"

constexpr int SearchDirSize = 260;

// Search folders in the order they are tried; each ends in "\" when set and
// is empty when unset. Start-up fills them.
extern char CdromDir[SearchDirSize];
extern char InstallDir[SearchDirSize];
extern char ProgramDir[SearchDirSize];
// ProgramDir from the configuration's ModulePath: up to and including its
// last "\".
void SetProgramDir();

// The current file. `slotMark` is 0 for a plain file this layer owns, or the
// archive slot + 1 whose shared data-file handle it reads through.
struct CurrentFile {
  HANDLE handle;
  char name[MAX_PATH];  // the name given to the last open or create, for messages
  int slotMark;
  bool writeFailed;  // a write failed: the file is abandoned when it ends
  char path[MAX_PATH];  // the path the last create tried, for the failure's report
};
extern CurrentFile gCurrentFile;

// 1 when `name` holds a "\" outside a double-byte character.
bool NameHasFolder(const char* name);

// Opens `name` for `access` (GENERIC_READ, or with GENERIC_WRITE), trying a
// bare name in the CD-ROM, install and program folders before the name
// itself; with `promptAllowed` the disc prompt runs when the CD-ROM folder
// was tried and nothing was found. `outPath` (MAX_PATH bytes, optional)
// receives the path opened or last tried. Returns the handle or
// INVALID_HANDLE_VALUE.
HANDLE OpenFileSearch(const char* name, DWORD access, int promptAllowed, char* outPath);

// Makes `name` the current file, from the search path or else an archive,
// positioned at its first byte. 0 with its size, or -1 after Cancel (or when
// its size cannot be taken).
int OpenReadFile(const char* name, DWORD* size);

// Reads from the current file: 1 when the read succeeded (fewer bytes at the
// end of a plain file), 0 after Cancel, which also ends the current file.
int ReadCurrentFile(void* buffer, DWORD count, DWORD* bytesRead);

// SetFilePointer on the current file, its result unchanged.
DWORD SeekCurrentFile(LONG distance, LONG* distanceHigh, DWORD method);

// Ends the current file (a member's shared handle stays open). 1, or 0 when
// a written file's data did not take the old file's place: closing failed, or
// a write had failed, in which case the file is abandoned as below.
int CloseCurrentFile();
// Ends the current file, discarding what was written to it: a file it was
// replacing keeps its old contents, and a file the write created is removed.
void AbandonCurrentFile();
// Ends a written current file: with `written` set as CloseCurrentFile does;
// otherwise it is abandoned and the result is 0.
int FinishWriteFile(int written);

// Reads `name` from byte `offset` into `buffer`: the rest of the file, or at
// most `maximum` bytes when it is not 0, and never more than `capacity`. An
// offset at or past the end reads nothing. 1 read, 0 failure.
int LoadFilePart(const char* name, void* buffer, DWORD capacity, DWORD offset, DWORD maximum);

// Creates `name` for writing (truncating an old file); a bare name goes to
// the install folder when it is set. No box. `createdPath` (MAX_PATH bytes,
// optional) receives the path used.
HANDLE CreateFileInInstallDir(const char* name, char* createdPath = nullptr);

// Creates `name` as the current file. With `box` set a failure asks
// Retry/Cancel. 0, or -1 on failure.
int OpenWriteFile(const char* name, int box, char* createdPath = nullptr);

// Writes to the current file: 1 when every byte was written, 0 otherwise
// (with `box`, after Cancel, which also abandons the current file). After a
// failure the file can only be abandoned: it never replaces an old file.
int WriteCurrentFile(const void* buffer, DWORD count, DWORD* bytesWritten, int box);

// Creates `name` and writes `count` bytes to it; 1 or 0.
int SaveFile(const char* name, const void* buffer, DWORD count, int box);
