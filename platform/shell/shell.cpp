// Shell services; see shell.h.
#include "platform/shell/shell.h"

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/files.h"
#include "platform/kernel/files_host.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "platform/kernel/report.h"
#include "platform/kernel/sjis.h"
#include "platform/kernel/system.h"

extern char** environ;

static std::vector<std::string> ExecuteLog, ParametersLog;

const std::vector<std::string>& ShellExecuteLog() { return ExecuteLog; }
const std::vector<std::string>& SystemParametersLog() { return ParametersLog; }

// Starts a host program in a session of its own with no terminal, so it
// outlives the engine. 1 started.
static int SpawnDetached(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (std::string& s : copy) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

static bool LooksLikeAddress(const char* s) {
  const char* colon = strstr(s, "://");
  return colon && colon - s > 1 && strncmp(s, "file://", 7) != 0;
}

uintptr_t ShellExecuteA(HWND, const char* verb, const char* file, const char* params, const char* dir, int) {
  const uintptr_t Started = 42, NotFound = 2;
  if (!file || !*file) return NotFound;
  std::string target;
  if (LooksLikeAddress(file)) target = file;
  else if (!WinPathToHost(file, &target, ResolveExisting)) return NotFound;
  if (PlatformIsHeadless()) {
    std::string v = verb ? SjisToUtf8Lossy(verb) : "";
    ExecuteLog.push_back(v + "|" + SjisToUtf8Lossy(file));
    return Started;
  }
  return SpawnDetached({"xdg-open", target}) ? Started : NotFound;
}

BOOL SystemParametersInfoA(UINT action, UINT param, const void* data, UINT winIni) {
  char line[160];
  snprintf(line, sizeof line, "%u|%u|%u", action, param, winIni);
  std::string entry = line;
  if (data) entry += "|" + SjisToUtf8Lossy((const char*)data);
  ParametersLog.push_back(entry);
  return TRUE;
}

// The value user-dirs.dirs gives XDG_<key>_DIR, read as the shell that
// sources the file does and as the XDG lookup library does: blanks before
// the name and around "=" are allowed, the value may be quoted (with
// backslash escapes inside the quotes), "$HOME" or "${HOME}" at its start
// stands for the home folder, and the last assignment wins. Values that are
// neither absolute nor under $HOME are skipped, as the library skips them.
static bool UserDirsValue(const std::string& data, const char* key, const std::string& home, std::string* value) {
  std::string name = std::string("XDG_") + key + "_DIR";
  bool found = false;
  size_t at = 0;
  while (at < data.size()) {
    size_t end = data.find('\n', at);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(at, end - at);
    at = end + 1;
    size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line.compare(p, name.size(), name) != 0) continue;
    p = line.find_first_not_of(" \t", p + name.size());
    if (p == std::string::npos || line[p] != '=') continue;
    p = line.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos) continue;
    std::string v;
    if (line[p] == '"') {
      bool closed = false;
      for (p++; p < line.size(); p++) {
        if (line[p] == '"') {
          closed = true;
          break;
        }
        if (line[p] == '\\' && p + 1 < line.size()) p++;
        v += line[p];
      }
      if (!closed) continue;
    } else {
      size_t stop = line.find_first_of(" \t#", p);
      v = line.substr(p, stop == std::string::npos ? std::string::npos : stop - p);
    }
    for (const char* prefix : {"${HOME}", "$HOME"}) {
      size_t n = strlen(prefix);
      if (v.compare(0, n, prefix) == 0 && (v.size() == n || v[n] == '/')) {
        v = home + v.substr(n);
        break;
      }
    }
    if (v.empty() || v[0] != '/') continue;
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    *value = v;
    found = true;
  }
  return found;
}

// The XDG user folder named `key` (DESKTOP, DOCUMENTS...) as a host path, as
// xdg-user-dir finds it: user-dirs.dirs when it names one, else the
// environment's XDG_<key>_DIR, else $HOME/<fallback>; empty without a home
// folder.
static std::string XdgUserDir(const char* key, const char* fallback) {
  std::string homeDir = UserHomeFolder();
  if (homeDir.empty()) return homeDir;  // no home: no user folders either
  while (homeDir.size() > 1 && homeDir.back() == '/') homeDir.pop_back();
  std::string file = UserBaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs";
  std::string data, value;
  if (ReadHostFile(file, &data) && UserDirsValue(data, key, homeDir, &value)) return value;
  std::string variable = std::string("XDG_") + key + "_DIR";
  const char* set = getenv(variable.c_str());
  if (set && set[0] == '/') return set;
  return *fallback ? homeDir + "/" + fallback : homeDir;
}

struct FolderEntry {
  int csidl;
  const char* driveC;    // a folder of the C: drive, or null
  const char* xdgKey;    // else an XDG user folder
  const char* fallback;  // its name under $HOME when not configured
  const char* what;      // the folder in the user's words
};

static const FolderEntry Folders[] = {
    {CSIDL_DESKTOP, nullptr, "DESKTOP", "Desktop", "desktop"},
    {CSIDL_DESKTOPDIRECTORY, nullptr, "DESKTOP", "Desktop", "desktop"},
    {CSIDL_PERSONAL, nullptr, "DOCUMENTS", "Documents", "documents"},
    {CSIDL_MYMUSIC, nullptr, "MUSIC", "Music", "music"},
    {CSIDL_MYVIDEO, nullptr, "VIDEOS", "Videos", "videos"},
    {CSIDL_MYPICTURES, nullptr, "PICTURES", "Pictures", "pictures"},
    {CSIDL_TEMPLATES, nullptr, "TEMPLATES", "Templates", "templates"},
    {CSIDL_PROFILE, nullptr, "HOME", "", "home"},
    {CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, "DESKTOP", "Desktop", "desktop"},
    {CSIDL_PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs", nullptr, nullptr, nullptr},
    {CSIDL_STARTMENU, "C:\\WINDOWS\\Start Menu", nullptr, nullptr, nullptr},
    {CSIDL_STARTUP, "C:\\WINDOWS\\Start Menu\\Programs\\StartUp", nullptr, nullptr, nullptr},
    {CSIDL_COMMON_PROGRAMS, "C:\\WINDOWS\\All Users\\Start Menu\\Programs", nullptr, nullptr, nullptr},
    {CSIDL_COMMON_STARTMENU, "C:\\WINDOWS\\All Users\\Start Menu", nullptr, nullptr, nullptr},
    {CSIDL_COMMON_STARTUP, "C:\\WINDOWS\\All Users\\Start Menu\\Programs\\StartUp", nullptr, nullptr, nullptr},
    {CSIDL_FAVORITES, "C:\\WINDOWS\\Favorites", nullptr, nullptr, nullptr},
    {CSIDL_RECENT, "C:\\WINDOWS\\Recent", nullptr, nullptr, nullptr},
    {CSIDL_SENDTO, "C:\\WINDOWS\\SendTo", nullptr, nullptr, nullptr},
    {CSIDL_FONTS, "C:\\WINDOWS\\Fonts", nullptr, nullptr, nullptr},
    {CSIDL_APPDATA, "C:\\WINDOWS\\Application Data", nullptr, nullptr, nullptr},
    {CSIDL_LOCAL_APPDATA, "C:\\WINDOWS\\Local Settings\\Application Data", nullptr, nullptr, nullptr},
    {CSIDL_COMMON_APPDATA, "C:\\WINDOWS\\All Users\\Application Data", nullptr, nullptr, nullptr},
    {CSIDL_WINDOWS, "C:\\WINDOWS", nullptr, nullptr, nullptr},
    {CSIDL_SYSTEM, "C:\\WINDOWS\\SYSTEM", nullptr, nullptr, nullptr},
    {CSIDL_PROGRAM_FILES, "C:\\Program Files", nullptr, nullptr, nullptr},
    {CSIDL_PROGRAM_FILES_COMMON, "C:\\Program Files\\Common Files", nullptr, nullptr, nullptr},
};

// Creates every missing folder of a Windows-form path.
static void CreateFolders(const std::string& path) {
  for (size_t i = 3; i <= path.size(); i++)
    if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
}

// Why a folder could not be made, in the user's words.
static const char* FolderFailureReason(int err) {
  switch (err) {
    case ENOTDIR: return "a file stands where a folder of its path should be";
    case EEXIST: return "a file of that name is in the way";
    case EACCES: case EPERM: return "permission denied";
    case EROFS: return "the file system is read-only";
    case ENOSPC: case EDQUOT: return "the disk is full";
    case ENAMETOOLONG: return "the path is too long";
    default: return strerror(err);
  }
}

// Makes a user folder and the folders above it. On failure the user is told
// on standard error which folder and why (once for the same failure in a
// row: a retried command asks again without repeating it).
static bool MakeUserFolder(const std::string& host, const char* what) {
  int err = 0;
  for (size_t i = 1; i <= host.size() && !err; i++) {
    if (i != host.size() && host[i] != '/') continue;
    std::string part = host.substr(0, i);
    struct stat st;
    if (stat(part.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) err = i == host.size() ? EEXIST : ENOTDIR;
      continue;
    }
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) err = errno;
  }
  static std::string LastReport;
  if (!err) {
    LastReport.clear();
    return true;
  }
  std::string line = std::string("the ") + what + " folder " + host + " cannot be made: " + FolderFailureReason(err);
  if (line != LastReport) ReportLine("%s", line.c_str());
  LastReport = line;
  return false;
}

// The folder of `csidl` as a Windows-form path; with `make` it is made when
// missing.
static int SpecialFolder(int csidl, char* path, bool make) {
  for (const FolderEntry& f : Folders) {
    if (f.csidl != csidl) continue;
    std::string win;
    if (f.driveC) {
      win = f.driveC;
      if (make) CreateFolders(win);
    } else {
      std::string host = XdgUserDir(f.xdgKey, f.fallback);
      if (host.empty()) return 0;
      if (host.size() > 1 && host.back() == '/') host.pop_back();
      // A folder that cannot be made is still the folder asked for: what
      // the script then puts there fails with its own box, and the user
      // has been told why.
      if (make) MakeUserFolder(host, f.what);
      if (!HostPathToWin(host.c_str(), &win)) return 0;
    }
    if (win.size() >= MAX_PATH) return 0;
    memcpy(path, win.c_str(), win.size() + 1);
    return 1;
  }
  return 0;
}

int GetSpecialFolderPath(int csidl, char* path) { return SpecialFolder(csidl, path, true); }
int LookUpSpecialFolder(int csidl, char* path) { return SpecialFolder(csidl, path, false); }

int MakeSpecialFolderOf(const char* path) {
  WinPath parsed;
  if (!ParseWinPath(path, &parsed) || parsed.names.empty()) return 0;
  parsed.names.pop_back();
  std::string folder = WinPathText(parsed);
  for (const FolderEntry& f : Folders) {
    char special[MAX_PATH];
    if (!SpecialFolder(f.csidl, special, false) || _mbsicmp(special, folder.c_str()) != 0) continue;
    return SpecialFolder(f.csidl, special, true);
  }
  return 0;
}

// A host path quoted for the POSIX shell.
static std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

static bool InsideFolder(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

int StartSelfRemovalScript(const char* programPath, const char* folder, const char* batchPath) {
  std::string program, dir, batch;
  if (!WinPathToHost(programPath, &program, ResolveNewLeaf) || !WinPathToHost(folder, &dir, ResolveNewLeaf) ||
      !WinPathToHost(batchPath, &batch, ResolveExisting))
    return 0;
  // Only the program file inside the game folder is ever removed, never a
  // host binary elsewhere.
  std::string game = GetGameFolder();
  if (!InsideFolder(program, game)) return 0;
  // What a killed run left half written would keep the folder from going.
  RemoveStaleTempSiblings(dir, true);
  std::string script = batch;
  size_t dot = script.rfind('.');
  if (dot != std::string::npos && script.find('/', dot) == std::string::npos) script.erase(dot);
  script += ".sh";

  char pid[32];
  snprintf(pid, sizeof pid, "%d", (int)getpid());
  std::string text =
      "#!/bin/sh\n"
      "# Removes the program once it has ended, then its folder when empty,\n"
      "# then the batch and this script.\n"
      "pid=" + std::string(pid) + "\n"
      "while kill -0 \"$pid\" 2>/dev/null && [ \"$(cut -d' ' -f3 /proc/$pid/stat 2>/dev/null)\" != Z ]; do\n"
      "  sleep 0.1\n"
      "done\n"
      "n=0\n"
      "while [ -e " + ShellQuote(program) + " ] && [ $n -lt 600 ]; do\n"
      "  rm -f " + ShellQuote(program) + " || sleep 0.1\n"
      "  n=$((n + 1))\n"
      "done\n"
      "rmdir " + ShellQuote(dir) + " 2>/dev/null\n"
      "rm -f " + ShellQuote(batch) + " " + ShellQuote(script) + "\n";
  if (!WriteHostFileAtomic(script, text.data(), text.size())) return 0;
  return SpawnDetached({"/bin/sh", script});
}

static std::string RunningBinary() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  buf[n] = 0;
  return buf;
}

BOOL CopyRunningProgram(const char* copyPath) {
  std::string self = RunningBinary(), dest, data;
  if (self.empty() || !WinPathToHost(copyPath, &dest, ResolveNewLeaf) || !ReadHostFile(self, &data)) return FALSE;
  if (!WriteHostFileAtomic(dest, data.data(), data.size())) return FALSE;
  return chmod(dest.c_str(), 0755) == 0;
}

int StartProgramCopy(const char* copyPath, const char* args) {
  std::string binary;
  if (!WinPathToHost(copyPath, &binary, ResolveExisting)) return 0;
  std::vector<std::string> argv{binary};
  if (PlatformIsHeadless()) argv.push_back("--headless");
  argv.push_back("--game-dir");
  argv.push_back(GetGameFolder());
  std::vector<std::string> rest = SplitCommandLine((std::string("x ") + args).c_str());
  for (size_t i = 1; i < rest.size(); i++) argv.push_back(rest[i]);
  int ok = SpawnDetached(argv);
  // The started copy keeps its image; the file itself is not needed any more.
  unlink(binary.c_str());
  return ok;
}
