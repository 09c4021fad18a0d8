// The drive map, Windows-path parsing and the component-by-component
// case-insensitive resolution to host paths; the current directory and the
// directory and drive queries that only need the map.
#include "platform/kernel/path.h"

#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/kernel/path_listing.h"
#include "platform/kernel/sjis.h"
#include "platform/kernel/system.h"

// Turns a Windows path into a host path in two steps: ParseWinPath makes it absolute against the
// current directory and splits it into names, then ResolveWinPath walks those names down from the
// drive's host root. HostPathToWin goes the other way, by finding the mapped folder that holds the
// host path. The map and the current directory are statics under PathLock, which is not recursive:
// functions ending in Locked need it held, while those that take it themselves must be called
// without it. Parsing and resolving set the last error and return 0 on failure.
constexpr DWORD ERROR_DIRECTORY = 267;

// The folders of the C: drive, created the first time the drive is used.
static const char* const SystemFolders[] = {"WINDOWS", "WINDOWS/SYSTEM", "TEMP", "Program Files"};
static const char WindowsDirText[] = "C:\\WINDOWS";
static const char SystemDirText[] = "C:\\WINDOWS\\SYSTEM";
static const char TempDirText[] = "C:\\TEMP\\";

static std::mutex PathLock;  // guards everything below
static std::string GameFolder;
static std::string CdromFolder;
static bool CdromDevice = false;  // an audio drive or image behind D: (platform/media)
static std::string SystemDriveReady;  // the C: folder whose subfolders exist
static std::string GameDriveReady;    // the G: folder whose placeholder exists
// Not meaningful until a game folder is set, so read it through GetCurrentWinPath, which sees to
// that first.
static WinPath CurrentDir;

DWORD WinErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOSPC: case EDQUOT: case EFBIG: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    // Codes not listed, such as EIO, come out as access denied, so a failure never maps to
    // success.
    default: return ERROR_ACCESS_DENIED;
  }
}

static std::string AbsoluteHostPath(const char* hostPath) {
  char resolved[PATH_MAX];
  // An existing path loses its symbolic links and ".." here. A missing one is only made absolute
  // and trimmed of trailing slashes, so any links or ".." in it stay.
  if (realpath(hostPath, resolved)) return resolved;
  std::string p = hostPath;
  if (!p.empty() && p[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) p = std::string(cwd) + "/" + p;
  }
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

void SetGameFolder(const char* hostPath) {
  std::string abs = AbsoluteHostPath(hostPath);
  std::lock_guard<std::mutex> lock(PathLock);
  GameFolder = abs;
  // A new game folder also moves the current directory back to it.
  CurrentDir = GamePath();
}

void SetCdromDevice(bool present) {
  std::lock_guard<std::mutex> lock(PathLock);
  CdromDevice = present;
}

static bool CdromDevicePresent() {
  std::lock_guard<std::mutex> lock(PathLock);
  return CdromDevice;
}

void SetCdromFolder(const char* hostPath) {
  // Null or empty text unmaps the folder, and DriveHostRootLocked then reports no root for that
  // drive.
  std::string abs = hostPath && *hostPath ? AbsoluteHostPath(hostPath) : std::string();
  std::lock_guard<std::mutex> lock(PathLock);
  CdromFolder = abs;
}

// Callers hold PathLock.
static std::string GameFolderLocked() {
  if (GameFolder.empty()) {
    // PlatformGameDir runs with PathLock held, so it must not call back into a function here that
    // takes the lock. GamePath takes none.
    GameFolder = PlatformGameDir();
    CurrentDir = GamePath();
  }
  return GameFolder;
}

std::string GetGameFolder() {
  std::lock_guard<std::mutex> lock(PathLock);
  return GameFolderLocked();
}

std::string UserHomeFolder() {
  const char* home = getenv("HOME");
  if (home && home[0] == '/') return home;
  struct passwd entry, *found = nullptr;
  char buf[4096];
  struct stat st;
  // The strings of the entry live in buf, so pw_dir is copied into the returned string before buf
  // goes away. Unlike HOME, this folder must also exist.
  if (getpwuid_r(getuid(), &entry, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/' && stat(found->pw_dir, &st) == 0 && S_ISDIR(st.st_mode))
    return found->pw_dir;
  return std::string();
}

std::string UserBaseFolder(const char* variable, const char* underHome) {
  const char* xdg = getenv(variable);
  // A relative value is ignored and the folder under the home folder is used instead.
  if (xdg && xdg[0] == '/') return xdg;
  std::string home = UserHomeFolder();
  if (home.empty()) return home;
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  return home + "/" + underHome;
}

// $XDG_DATA_HOME/tarvi/<name>; empty when the user has no data folder.
static std::string DataFolder(const char* name) {
  std::string base = UserBaseFolder("XDG_DATA_HOME", ".local/share");
  return base.empty() ? base : base + "/tarvi/" + name;
}
static std::string SystemDriveFolder() { return DataFolder("drive_c"); }

static void MakeFolders(const std::string& path) {
  // Makes each leading part in turn: "/a/b" makes "/a", then "/a/b". The result of mkdir is
  // ignored because the parts may already exist.
  for (size_t i = 1; i <= path.size(); i++)
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

static std::string SystemDriveLocked() {
  std::string root = SystemDriveFolder();
  // The root is worked out from the environment on each call, but its folders are made only when
  // it differs from the last one prepared. Folders deleted while the program runs are not made
  // again.
  if (!root.empty() && root != SystemDriveReady) {
    MakeFolders(root);
    for (const char* sub : SystemFolders) MakeFolders(root + "/" + sub);
    SystemDriveReady = root;
  }
  return root;
}

// The G: root: a per-user folder whose only entry of note is an empty
// placeholder for the game folder, so that listing G:\ shows it.
static std::string GameDriveLocked() {
  std::string root = DataFolder("drive_g");
  if (!root.empty() && root != GameDriveReady) {
    MakeFolders(root + "/" + GameFolderName);
    GameDriveReady = root;
  }
  return root;
}

static int DriveHostRootLocked(char letter, std::string* hostRoot) {
  switch (letter) {
    // Without a per-user folder the drives are missing (the programs do not
    // start then); never a folder every user shares.
    case SystemDriveLetter: *hostRoot = SystemDriveLocked(); return !hostRoot->empty();
    case GameDriveLetter: *hostRoot = GameDriveLocked(); return !hostRoot->empty();
    case HostRootDriveLetter: hostRoot->assign(1, '/'); return 1;
    case CdromDriveLetter:
      // Only a folder gives this drive a host root. A device alone is reported by GetDriveTypeA
      // and GetLogicalDrives, but paths on it do not resolve.
      if (CdromFolder.empty()) return 0;
      *hostRoot = CdromFolder;
      return 1;
    default: return 0;
  }
}

int DriveHostRoot(char letter, std::string* hostRoot) {
  // DriveHostRootLocked compares capital letters only.
  if (letter >= 'a' && letter <= 'z') letter = (char)(letter - 'a' + 'A');
  std::lock_guard<std::mutex> lock(PathLock);
  return DriveHostRootLocked(letter, hostRoot);
}

WinPath GetCurrentWinPath() {
  std::lock_guard<std::mutex> lock(PathLock);
  // Called for its side effect: on first use it fills in CurrentDir along with the game folder.
  GameFolderLocked();
  return CurrentDir;
}

static bool IsSeparator(unsigned char c) { return c == '\\' || c == '/'; }

WinPath GamePath() { return WinPath{GameDriveLetter, {GameFolderName}}; }

// The first component of a G: path that names the game folder.
static bool IsGameFolderName(const std::string& name) { return strcasecmp(name.c_str(), GameFolderName) == 0; }

// A character Windows refuses in a file name (wildcards are checked apart).
static bool IsReservedByte(unsigned char c) {
  return c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|';
}

static bool IsWild(unsigned char c) { return c == '*' || c == '?'; }

// Checks one component's characters; `wildOk` allows "*" and "?".
static bool ValidName(const std::string& name, bool wildOk, bool* hasWild) {
  const char* s = name.c_str();
  for (int k; (k = SjisCharLen(s)) != 0; s += k) {
    // A trail byte can equal a reserved character, such as 0x7C, which is "|", so double-byte
    // characters are not looked into.
    if (k == 2) continue;
    unsigned char c = (unsigned char)*s;
    if (IsReservedByte(c)) return false;
    if (IsWild(c)) {
      if (!wildOk) return false;
      *hasWild = true;
    }
  }
  return true;
}

int ParseWinPath(const char* path, WinPath* out, bool wildLeaf) {
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  const char* p = path;
  WinPath result;
  unsigned char c0 = (unsigned char)p[0];
  bool letter = (c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z');
  WinPath cur = GetCurrentWinPath();
  if (letter && p[1] == ':') {
    result.drive = (char)(c0 & ~0x20);
    p += 2;
    // "C:FOO" continues from the current directory only when that is on C:. There is just one
    // current directory, so on another drive the path starts at the root.
    if (!IsSeparator((unsigned char)*p) && result.drive == cur.drive) result = cur;
  } else if (IsSeparator(c0) && IsSeparator((unsigned char)p[1])) {
    SetLastError(ERROR_BAD_NETPATH);
    return 0;
  } else if (IsSeparator(c0)) {
    result.drive = cur.drive;
  } else {
    result = cur;
  }

  // Split into raw components, stepping over double-byte characters whole so
  // a trail byte 0x5C never splits a name.
  std::vector<std::string> raw(1);
  for (int k; (k = SjisCharLen(p)) != 0; p += k) {
    if (k == 1 && IsSeparator((unsigned char)*p)) raw.emplace_back();
    else raw.back().append(p, (size_t)k);
  }
  for (size_t i = 0; i < raw.size(); i++) {
    std::string name = raw[i];
    if (name == "..") {
      // At the root ".." has nothing to remove and is ignored, so a path cannot climb out of its
      // drive.
      if (!result.names.empty()) result.names.pop_back();
      continue;
    }
    // Windows drops trailing dots and blanks ("FILE." is "FILE"). Only
    // single-byte ones: a broken double-byte character may end in either
    // byte, and cutting it would leave a lead byte that takes the next
    // separator as its trail when the path is read again.
    size_t keep = 0;
    for (size_t at = 0, k; (k = (size_t)SjisCharLen(name.c_str() + at)) != 0; at += k)
      if (k == 2 || (name[at] != '.' && name[at] != ' ')) keep = at + k;
    name.resize(keep);
    // Empty pieces come from doubled or trailing separators, and from "." once its dot is cut.
    if (name.empty()) continue;
    // Trailing separators do not count, so in "SAVE\*\" the "*" is still the leaf and may be a
    // wildcard.
    bool isLast = true;
    for (size_t j = i + 1; j < raw.size(); j++)
      if (!raw[j].empty()) isLast = false;
    bool hasWild = false;
    if (!ValidName(name, wildLeaf && isLast, &hasWild) || name.size() > 255) {
      SetLastError(name.size() > 255 ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_NAME);
      return 0;
    }
    result.names.push_back(name);
  }
  // The terminator counts toward MAX_PATH, so a text of exactly that many bytes is already too
  // long. The caller's `out` is written only after this check.
  if (WinPathText(result).size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  *out = result;
  return 1;
}

std::string WinPathText(const WinPath& path) {
  std::string text(1, path.drive);
  text += ":\\";
  for (size_t i = 0; i < path.names.size(); i++) {
    if (i) text += '\\';
    text += path.names[i];
  }
  return text;
}

static std::string JoinHost(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The host name of `name` in `dir`: the exact spelling when it exists, else
// the case-insensitive match.
static int FindHostName(const std::string& dir, const std::string& name, std::string* hostName) {
  std::string utf8;
  struct stat st;
  // Trying the exact spelling first settles which file is meant when a folder holds both
  // "Save.dat" and "SAVE.DAT". lstat does not follow links, so a dangling link still counts as an
  // existing name.
  if (SjisToUtf8(name.c_str(), &utf8) && lstat(JoinHost(dir, utf8).c_str(), &st) == 0) {
    *hostName = utf8;
    return 1;
  }
  return FindFolderEntry(dir, name, hostName);
}

int ResolveWinPath(const WinPath& path, int count, std::string* hostPath, ResolveMode mode, bool* leafExists) {
  std::string cur;
  if (!DriveHostRoot(path.drive, &cur)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // A count from 0 up to the number of names resolves only that many leading names, so size - 1
  // gives the parent folder. A negative or larger count takes them all.
  int n = count < 0 || count > (int)path.names.size() ? (int)path.names.size() : count;
  int i = 0;
  // The game folder's name on G: leads to the real game folder and not into the empty placeholder
  // of that name.
  if (path.drive == GameDriveLetter && n > 0 && IsGameFolderName(path.names[0])) {
    cur = GetGameFolder();
    i = 1;
  }
  for (; i < n; i++) {
    std::string hostName;
    if (FindHostName(cur, path.names[i], &hostName)) {
      cur = JoinHost(cur, hostName);
      continue;
    }
    bool last = i == n - 1;
    // Only the last name may be missing, and only in this mode. It keeps the caller's spelling,
    // converted to UTF-8, and nothing is created here.
    if (last && mode == ResolveNewLeaf) {
      if (!SjisToUtf8(path.names[i].c_str(), &hostName)) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
      }
      *hostPath = JoinHost(cur, hostName);
      if (leafExists) *leafExists = false;
      return 1;
    }
    // With "C:\TEMP\A.TXT", a missing A.TXT is a file not found, while a missing TEMP is a path
    // not found.
    SetLastError(last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return 0;
  }
  *hostPath = cur;
  if (leafExists) *leafExists = true;
  return 1;
}

int WinPathToHost(const char* winPath, std::string* hostPath, ResolveMode mode) {
  WinPath parsed;
  if (!ParseWinPath(winPath, &parsed)) return 0;
  return ResolveWinPath(parsed, -1, hostPath, mode);
}

int HostPathToWin(const char* hostPath, std::string* winPath) {
  std::string host = hostPath;
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  // The deepest mapped folder holding the path wins; the game folder counts
  // as G:\GAME.
  struct Root {
    WinPath win;
    std::string host;
  };
  std::vector<Root> roots;
  roots.push_back({GamePath(), GetGameFolder()});
  for (char letter : {GameDriveLetter, CdromDriveLetter, SystemDriveLetter, HostRootDriveLetter}) {
    std::string root;
    if (DriveHostRoot(letter, &root)) roots.push_back({WinPath{letter, {}}, root});
  }
  const Root* best = nullptr;
  for (const Root& r : roots) {
    const std::string& root = r.host;
    // The byte after the root must be a slash or the end, so "/games/ab" is not taken to be inside
    // "/games/a".
    bool inside = root == "/" ? host[0] == '/'
                              : host.compare(0, root.size(), root) == 0 &&
                                    (host.size() == root.size() || host[root.size()] == '/');
    // On equal length the earlier entry stays, so the game folder, listed first, wins over a drive
    // mapped to the same folder.
    if (inside && (!best || root.size() > best->host.size())) best = &r;
  }
  if (!best) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  std::string bestRoot = best->host;
  WinPath result = best->win;
  // Skips the root and the slash after it. When the path is the root itself, this lies past the
  // end and the loop adds no names.
  size_t pos = bestRoot == "/" ? 1 : bestRoot.size() + 1;
  while (pos < host.size()) {
    size_t end = host.find('/', pos);
    if (end == std::string::npos) end = host.size();
    std::string sjis;
    if (end > pos && !Utf8ToSjis(host.substr(pos, end - pos).c_str(), &sjis)) {
      SetLastError(ERROR_INVALID_NAME);
      return 0;
    }
    if (end > pos) result.names.push_back(sjis);
    pos = end + 1;
  }
  *winPath = WinPathText(result);
  return 1;
}

DWORD CopyPathResult(const std::string& text, char* buffer, DWORD size) {
  // Too small a buffer is left untouched and the result is the size needed, terminator included;
  // success returns the length without it. For the 8 bytes of "C:\TEMP\", size 8 returns 9 and
  // size 9 returns 8.
  if (!buffer || size <= text.size()) return (DWORD)text.size() + 1;
  memcpy(buffer, text.c_str(), text.size() + 1);
  return (DWORD)text.size();
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
  return CopyPathResult(WinPathText(GetCurrentWinPath()), buffer, size);
}

BOOL SetCurrentDirectoryA(const char* path) {
  WinPath parsed;
  std::string host;
  if (!ParseWinPath(path, &parsed) || !ResolveWinPath(parsed, -1, &host, ResolveExisting)) {
    // A missing last name is a missing folder here, so it gets the error for paths.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  // Taken only now, because parsing and resolving lock PathLock themselves and would deadlock
  // under it.
  std::lock_guard<std::mutex> lock(PathLock);
  CurrentDir = parsed;
  return TRUE;
}

DWORD GetFullPathNameA(const char* path, DWORD size, char* buffer, char** filePart) {
  WinPath parsed;
  // Nothing has to exist for this call, and the last name may hold wildcards.
  if (!ParseWinPath(path, &parsed, true)) return 0;
  std::string text = WinPathText(parsed);
  DWORD n = CopyPathResult(text, buffer, size);
  if (filePart) {
    *filePart = nullptr;
    // The two values are equal only when the text was copied; otherwise n is one larger and
    // filePart stays null. For "C:\TEMP\A.TXT" the pointer is buffer + 13 - 5, the "A". A drive
    // root has no file part.
    if (n == text.size() && !parsed.names.empty())
      *filePart = buffer + text.size() - parsed.names.back().size();
  }
  return n;
}

static DWORD SystemDriveText(const char* text, char* buffer, DWORD size) {
  std::string root;
  DriveHostRoot(SystemDriveLetter, &root);  // makes sure the folders exist
  return CopyPathResult(text, buffer, size);
}

UINT GetWindowsDirectoryA(char* buffer, UINT size) { return SystemDriveText(WindowsDirText, buffer, size); }
UINT GetSystemDirectoryA(char* buffer, UINT size) { return SystemDriveText(SystemDirText, buffer, size); }
DWORD GetTempPathA(DWORD size, char* buffer) { return SystemDriveText(TempDirText, buffer, size); }

DWORD GetModuleFileNameA(char* buffer, DWORD size) {
  std::string text = WinPathText(GamePath()) + "\\" + PlatformProgramName();
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The terminator needs a byte too, so a text as long as the buffer is cut by one. Returning the
  // full size tells the caller so.
  if (text.size() >= size) {
    // Cut and still terminated, so a short buffer never leaves a runaway string.
    memcpy(buffer, text.data(), size - 1);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  memcpy(buffer, text.c_str(), text.size() + 1);
  return (DWORD)text.size();
}

DWORD GetShortPathNameA(const char* longPath, char* shortPath, DWORD size) {
  // The host has no short names: an existing path is its own short form.
  std::string host;
  // Resolving serves only to check that the path exists. The text is then copied as the caller
  // spelled it, relative or not.
  if (!WinPathToHost(longPath, &host)) return 0;
  return CopyPathResult(longPath, shortPath, size);
}

UINT GetDriveTypeA(const char* root) {
  char letter;
  // Null, empty text or a lone separator asks about the current drive.
  if (!root || !*root || (IsSeparator((unsigned char)root[0]) && !root[1])) {
    letter = GetCurrentWinPath().drive;
  } else {
    unsigned char c = (unsigned char)root[0];
    bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // Only "D:" or "D:\" names a root; "D:\FOO" does not.
    if (!isLetter || root[1] != ':' || (root[2] && !(IsSeparator((unsigned char)root[2]) && !root[3])))
      return DRIVE_NO_ROOT_DIR;
    letter = (char)(c & ~0x20);
  }
  // Asked before the host root, because a device can be present with no folder mapped.
  if (letter == CdromDriveLetter && CdromDevicePresent()) return DRIVE_CDROM;
  std::string host;
  if (!DriveHostRoot(letter, &host)) return DRIVE_NO_ROOT_DIR;
  return letter == CdromDriveLetter ? DRIVE_CDROM : DRIVE_FIXED;
}

DWORD GetLogicalDrives() {
  DWORD mask = 0;
  for (char letter = 'A'; letter <= 'Z'; letter++) {
    std::string host;
    // Bit 0 stands for A:, so C: sets the value 4. Asking also makes the per-user drive folders if
    // they are not ready yet.
    if (DriveHostRoot(letter, &host)) mask |= 1u << (letter - 'A');
  }
  if (CdromDevicePresent()) mask |= 1u << (CdromDriveLetter - 'A');
  return mask;
}
