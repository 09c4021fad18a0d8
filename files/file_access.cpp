// The search path, the current file and the writers. A bare name is looked
// for in the CD-ROM, install and program folders, then as given, then among
// archive members; a plain file on the search path therefore shadows a member
// of the same name. Every failure that can be repeated asks Retry/Cancel
// through the error box; nothing here ends the program.
#include "files/file_access.h"

#include <cstring>
#include <string>

#include "core/base/config.h"
#include "core/base/error.h"
#include "files/archive_lookup.h"
#include "files/disc_prompt.h"
#include "platform/windows/box.h"
#include "platform/kernel/files.h"
#include "platform/kernel/sjis.h"

char CdromDir[SearchDirSize];
char InstallDir[SearchDirSize];
char ProgramDir[SearchDirSize];

void SetProgramDir() {
  int end = ModuleDirLength();
  memcpy(ProgramDir, ModulePath, (size_t)end);
  ProgramDir[end] = 0;
}

CurrentFile gCurrentFile = {INVALID_HANDLE_VALUE, {}, 0, false, {}};

// Sequential reading, with the attribute bits the open has always passed
// (they are ignored for an existing file).
static constexpr DWORD ReadOpenFlags = FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_TEMPORARY |
                                       FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM |
                                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY;
static_assert(ReadOpenFlags == 0x08000127);


// Copies at most MAX_PATH - 1 bytes, never splitting a double-byte character.
static void CopyPath(char* dest, const char* src) {
  size_t n = 0;
  for (;;) {
    int len = SjisCharLen(src + n);
    if (len == 0 || n + len > MAX_PATH - 1) break;
    n += len;
  }
  memcpy(dest, src, n);
  dest[n] = '\0';
}


bool NameHasFolder(const char* name) {
  for (const char* p = name; *p;) {
    if (*p == '\\') return true;
    int len = SjisCharLen(p);
    if (len == 0) break;
    p += len;
  }
  return false;
}

// Moves to an unsigned 32-bit distance (the high half stays 0, so offsets
// above 2 GiB are not taken as negative). False when the seek failed.
static bool SeekFile(HANDLE h, DWORD distance, DWORD method, DWORD* position = nullptr) {
  LONG high = 0;
  SetLastError(ERROR_SUCCESS);
  DWORD low = SetFilePointer(h, (LONG)distance, &high, method);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return false;
  if (high != 0) return false;  // past 4 GiB: outside what the layer handles
  if (position) *position = low;
  return true;
}

static HANDLE OpenPlain(const char* path, DWORD access) {
  DWORD share = access == GENERIC_READ ? FILE_SHARE_READ : 0;
  return CreateFileA(path, access, share, nullptr, OPEN_EXISTING, ReadOpenFlags, 0);
}

HANDLE OpenFileSearch(const char* name, DWORD access, int promptAllowed, char* outPath) {
  const char* dirs[] = {CdromDir, InstallDir, ProgramDir};
  bool bare = !NameHasFolder(name);
  bool cdromTried = false;
  std::string lastTried;
  if (bare) {
    for (const char* dir : dirs) {
      if (!dir[0]) continue;
      lastTried = std::string(dir) + name;
      HANDLE h = OpenPlain(lastTried.c_str(), access);
      if (h != INVALID_HANDLE_VALUE) {
        if (outPath) CopyPath(outPath, lastTried.c_str());
        return h;
      }
      if (dir == CdromDir) cdromTried = true;
    }
  }
  HANDLE h = OpenPlain(name, access);
  if (h != INVALID_HANDLE_VALUE || !cdromTried || !promptAllowed) {
    if (outPath) CopyPath(outPath, name);
    return h;
  }
  return RunDiscPrompt(name, access, outPath, name);
}

// Closes a plain current file; a member's handle belongs to its slot. A file
// that is given up, or that a write has failed on, is abandoned: what was
// written never replaces the file it was going to replace. False when the
// file's data did not take the old contents' place.
static bool ReleaseCurrentFile(bool giveUp = false) {
  bool ok = true;
  bool abandon = giveUp || gCurrentFile.writeFailed;
  if (gCurrentFile.handle != INVALID_HANDLE_VALUE && gCurrentFile.slotMark == 0) {
    if (abandon) AbandonFile(gCurrentFile.handle);
    else ok = CloseHandle(gCurrentFile.handle) != FALSE;
  }
  gCurrentFile.handle = INVALID_HANDLE_VALUE;
  gCurrentFile.slotMark = 0;
  gCurrentFile.writeFailed = false;
  return ok && !abandon;
}

static void BeginCurrentFile(const char* name) {
  ReleaseCurrentFile();
  CopyPath(gCurrentFile.name, name);
  gCurrentFile.path[0] = 0;
}

// A write that fails where no box tells the user is said on standard error,
// with the path that was written and the reason.
static void ReportFailedWrite() {
  ReportWriteProblem(gCurrentFile.path[0] ? gCurrentFile.path : gCurrentFile.name, GetLastError());
}

int OpenReadFile(const char* name, DWORD* size) {
  BeginCurrentFile(name);
  for (;;) {
    HANDLE h = OpenFileSearch(name, GENERIC_READ, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      DWORD end = 0;
      if (!SeekFile(h, 0, FILE_END, &end) || !SeekFile(h, 0, FILE_BEGIN)) {
        CloseHandle(h);
        return -1;
      }
      gCurrentFile.handle = h;
      *size = end;
      return 0;
    }

    ArchiveMember member;
    if (FindArchiveMember(name, &member)) {
      if (!SeekFile(member.dataFile, member.offset, FILE_BEGIN)) return -1;
      gCurrentFile.handle = member.dataFile;
      gCurrentFile.slotMark = member.slot + 1;
      *size = member.size;
      return 0;
    }

    if (!AskRetry(name, " が open できません")) return -1;
  }
}

int ReadCurrentFile(void* buffer, DWORD count, DWORD* bytesRead) {
  for (;;) {
    *bytesRead = 0;
    if (ReadFile(gCurrentFile.handle, buffer, count, bytesRead, nullptr)) return 1;
    if (!AskRetry(gCurrentFile.name, " が読み込めません")) {
      ReleaseCurrentFile();
      return 0;
    }
  }
}

DWORD SeekCurrentFile(LONG distance, LONG* distanceHigh, DWORD method) {
  return SetFilePointer(gCurrentFile.handle, distance, distanceHigh, method);
}

int CloseCurrentFile() { return ReleaseCurrentFile() ? 1 : 0; }

int LoadFilePart(const char* name, void* buffer, DWORD capacity, DWORD offset, DWORD maximum) {
  DWORD size = 0;
  if (OpenReadFile(name, &size) != 0) return 0;
  if (offset >= size && offset != 0) {
    CloseCurrentFile();
    return 1;
  }
  if (offset != 0) {
    // Relative to the current position, which is the start of the data for
    // a member as for a plain file.
    while (!SeekFile(gCurrentFile.handle, offset, FILE_CURRENT)) {
      if (!AskRetry(name, " が open できません")) {
        CloseCurrentFile();
        return 0;
      }
    }
  }
  DWORD count = size - offset;
  if (maximum != 0 && maximum < count) count = maximum;
  if (count > capacity) count = capacity;
  DWORD got = 0;
  int result = ReadCurrentFile(buffer, count, &got);
  CloseCurrentFile();
  return result;
}

HANDLE CreateFileInInstallDir(const char* name, char* createdPath) {
  std::string path = !NameHasFolder(name) && InstallDir[0] ? std::string(InstallDir) + name : std::string(name);
  if (createdPath) CopyPath(createdPath, path.c_str());
  return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
}

int OpenWriteFile(const char* name, int box, char* createdPath) {
  BeginCurrentFile(name);
  for (;;) {
    HANDLE h = CreateFileInInstallDir(name, gCurrentFile.path);
    if (createdPath) CopyPath(createdPath, gCurrentFile.path);
    if (h != INVALID_HANDLE_VALUE) {
      gCurrentFile.handle = h;
      return 0;
    }
    if (!box) {
      ReportFailedWrite();
      return -1;
    }
    if (!AskRetry(name, " が create できません")) return -1;
  }
}

int WriteCurrentFile(const void* buffer, DWORD count, DWORD* bytesWritten, int box) {
  for (;;) {
    *bytesWritten = 0;
    // A short write loses data as surely as a failed one.
    if (WriteFile(gCurrentFile.handle, buffer, count, bytesWritten, nullptr) && *bytesWritten == count)
      return 1;
    if (!box) {
      ReportFailedWrite();
      gCurrentFile.writeFailed = true;
      return 0;
    }
    if (!AskRetry(gCurrentFile.name, " が書き込めません")) {
      ReleaseCurrentFile(true);
      return 0;
    }
    // A retry writes the same bytes again where the failed write began.
    if (*bytesWritten) SetFilePointer(gCurrentFile.handle, -(LONG)*bytesWritten, nullptr, FILE_CURRENT);
  }
}

void AbandonCurrentFile() { ReleaseCurrentFile(true); }

int FinishWriteFile(int written) {
  if (!written) {
    AbandonCurrentFile();
    return 0;
  }
  // Closing puts the new contents in place; no box covers its failure.
  if (CloseCurrentFile()) return 1;
  ReportFailedWrite();
  return 0;
}

int SaveFile(const char* name, const void* buffer, DWORD count, int box) {
  if (OpenWriteFile(name, box) != 0) return 0;
  DWORD written = 0;
  return FinishWriteFile(WriteCurrentFile(buffer, count, &written, box));
}
