// Shortcut files; see shortcut.h.
#include "files/shortcut.h"

#include <string>
#include <vector>

#include "files/com_init.h"
#include "platform/kernel/files.h"
#include "platform/kernel/path.h"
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
  HANDLE out = CreateFileA(link, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
  if (out == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  BOOL ok = WriteFile(out, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
  if (!CloseHandle(out)) ok = FALSE;
  return ok ? 1 : 0;
}
