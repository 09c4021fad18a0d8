// Self-removal; see self_delete.h.
#include "files/self_delete.h"

#include <cstdio>
#include <cstring>

#include "core/base/config.h"
#include "core/base/paths.h"
#include "files/file_access.h"
#include "platform/kernel/files.h"
#include "platform/kernel/path.h"
#include "platform/shell/shell.h"
#include "platform/kernel/system.h"

// Lets a running program get its own file removed in two separate ways. One writes a batch to the
// temporary folder, then starts the removal script with the same paths. The other starts a
// temporary copy, handing it the original's path and folder as switches.
constexpr DWORD BatchCreateFlags = 0x08000080;

// The delete repeats until the program file is gone, because Windows refuses to delete a running
// executable. The batch's own path comes last, since nothing after it could be read.
void FormatSelfDeleteBatch(char* out, const char* program, const char* folder, const char* batch) {
  sprintf(out, ":Repeat\r\ndel \"%s\"\r\nif exist \"%s\" goto Repeat\r\nrmdir \"%s\"\r\ndel \"%s\"\r\n", program, program,
          folder, batch);
}

void CreateSelfDeleteBatch() {
  char batch[MAX_PATH + 16] = {};
  GetTempPathA(MAX_PATH, batch);
  strcat(batch, "DelKQ.bat");
  HANDLE h = CreateFileA(batch, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, BatchCreateFlags, 0);
  if (h == INVALID_HANDLE_VALUE) return;

  char folder[MAX_PATH];
  snprintf(folder, sizeof folder, "%s", ModulePath);
  // A bytewise search, as the batch's rmdir line has always been formed.
  if (char* cut = strrchr(folder, '\\')) *cut = 0;
  // A read-only file would make del fail on every pass, and the batch would loop forever.
  SetFileAttributesA(ModulePath, FILE_ATTRIBUTE_NORMAL);

  char text[4 * (MAX_PATH + 16) + 64];
  FormatSelfDeleteBatch(text, ModulePath, folder, batch);
  DWORD written = 0;
  BOOL ok = WriteFile(h, text, (DWORD)strlen(text), &written, nullptr);
  // CloseHandle comes first in the test so that the handle is closed even after a failed write; a
  // batch that was not fully written out is never started.
  if (!CloseHandle(h) || !ok) return;
  StartSelfRemovalScript(ModulePath, folder, batch);
}

// 1 when `path` names an existing directory.
static bool IsDirectory(const char* path) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(path, &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void GetWorkDirectory(char* dest) {
  if (GetTempPathA(261, dest) != 0) {
    // FindFirstFileA fails on a path ending in a backslash, so it comes off for the check and goes
    // back on afterwards.
    StripTrailingBackslash(dest);
    if (IsDirectory(dest)) {
      AddTrailingBackslash(dest, 261);
      return;
    }
  }
  if (GetWindowsDirectoryA(dest, 261) != 0 && IsDirectory(dest)) {
    AddTrailingBackslash(dest, 261);
    return;
  }
  strcpy(dest, "c:\\");
}

int RelaunchFromTemp() {
  char dir[262], copy[MAX_PATH] = {};
  GetWorkDirectory(dir);
  // The 0 makes Windows pick an unused name and create the empty file, so the copy has to
  // overwrite it.
  if (GetTempFileNameA(dir, "Del", 0, copy) == 0) return 0;
  if (!CopyRunningProgram(copy)) return 0;
  char folder[MAX_PATH];
  snprintf(folder, sizeof folder, "%s", ProgramDir);
  StripTrailingBackslash(folder);
  // The switches carry what a Windows relaunch passes as handles; no build
  // reads them, so the process id and 0 stand in.
  char args[3 * MAX_PATH + 64];
  snprintf(args, sizeof args, "/w%d /d%s /r%s /f%d /e", (int)GetCurrentProcessId(), ModulePath, folder, 0);
  StartProgramCopy(copy, args);
  return 1;
}
