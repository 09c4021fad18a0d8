// Shortcut files; see shortcut.h.
#include "files/shortcut.h"

#include <string>
#include <vector>

#include "files/com_init.h"
#include "platform/kernel/files.h"
#include "platform/kernel/path.h"
#include "platform/shell/progman.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_link.h"
#include "platform/kernel/sjis.h"

// Splits a path like _splitpath: drive ("C:"), folder with its trailing "\",
// file name and extension (from the last "."), double-byte aware.
static void SplitPath(const std::string& path, std::string* drive, std::string* dir, std::string* fname,
                      std::string* ext) {
  size_t start = 0;
  if (path.size() >= 2 && path[1] == ':' && !IsSjisLead((unsigned char)path[0])) start = 2;
  *drive = path.substr(0, start);
  size_t lastSep = std::string::npos, lastDot = std::string::npos;
  for (size_t i = start; i < path.size();) {
    int len = SjisCharLen(path.c_str() + i);
    if (len == 0) break;
    if (len == 1 && (path[i] == '\\' || path[i] == '/')) lastSep = i;
    if (len == 1 && path[i] == '.') lastDot = i;
    i += (size_t)len;
  }
  size_t nameStart = lastSep == std::string::npos ? start : lastSep + 1;
  *dir = path.substr(start, nameStart - start);
  if (lastDot == std::string::npos || lastDot < nameStart) lastDot = path.size();
  *fname = path.substr(nameStart, lastDot - nameStart);
  *ext = path.substr(lastDot);
}

int CreateShortcut(const char* target, const char* link) {
  std::string drive, dir, fname, ext;
  SplitPath(target, &drive, &dir, &fname, &ext);
  std::string description = "Shortcut to " + fname + ext;
  std::string workingDir = drive + dir;
  ComInit();
  int ok = CreateShellLink(0, link, description.c_str(), target, workingDir.c_str());
  ComUninit();
  return ok;
}

int CreateShellLink(int, const char* link, const char* description, const char* target, const char* workingDir) {
  std::vector<uint16_t> link16;
  if (!SjisToUtf16(link, &link16) || link16.size() >= MAX_PATH) return 0;

  ShellLinkFields f;
  f.target = target;
  f.description = description;
  f.workingDir = workingDir;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(target, &found);
  if (h != INVALID_HANDLE_VALUE) {
    FindClose(h);
    f.attributes = found.dwFileAttributes;
    f.creation = found.ftCreationTime;
    f.access = found.ftLastAccessTime;
    f.write = found.ftLastWriteTime;
    f.fileSize = found.nFileSizeLow;
  }
  if (target[0] && target[1] == ':') {
    char root[4] = {target[0], ':', '\\', 0};
    UINT type = GetDriveTypeA(root);
    if (type > DRIVE_NO_ROOT_DIR) f.driveType = type;
  }
  std::vector<uint8_t> bytes;
  if (!BuildShellLink(f, &bytes)) return 0;
  // A desktop that could not be made when the script asked for it is tried
  // again, so Retry works once the user has mended what stood in the way.
  MakeSpecialFolderOf(link);
  HANDLE out = CreateFileA(link, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
  if (out == INVALID_HANDLE_VALUE) {
    // The box names no file; this says where and why.
    ReportWriteProblem(link, GetLastError());
    return 0;
  }
  DWORD written = 0;
  BOOL ok = WriteFile(out, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
  if (!ok) {
    ReportWriteProblem(link, GetLastError());
    AbandonFile(out);
    return 0;
  }
  if (!CloseHandle(out)) {
    ReportWriteProblem(link, GetLastError());
    ok = FALSE;
  }
  // A .lnk does nothing on this desktop: on the desktop or in the start menu
  // a launcher of the same name stands beside it. The link is what was asked
  // for, so the launcher's own failure is not the command's.
  if (ok) WriteShortcutLauncher(link, target, workingDir);
  return ok ? 1 : 0;
}
