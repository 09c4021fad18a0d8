// Starting programs. The command line is split by the Windows rules (in
// Shift-JIS, so a trail byte that looks like "\" stays part of its
// character), the program is mapped to one of our own binaries, and the
// child is started with posix_spawn in the folder the caller named.
#include "platform/kernel/process.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>

extern char** environ;

static bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::vector<std::string> SplitCommandLine(const char* line) {
  std::vector<std::string> args;
  if (!line) return args;
  const unsigned char* p = (const unsigned char*)line;
  while (*p == ' ' || *p == '\t') p++;
  if (!*p) return args;
  // The program name: no backslash rules, quotes only group.
  std::string prog;
  bool quoted = false;
  while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
    if (*p == '"') {
      quoted = !quoted;
      p++;
    } else if (IsLead(*p)) {
      if (!p[1]) break;
      prog += (char)*p++;
      prog += (char)*p++;
    } else {
      prog += (char)*p++;
    }
  }
  args.push_back(prog);
  for (;;) {
    while (*p == ' ' || *p == '\t') p++;
    if (!*p) break;
    std::string arg;
    bool inQuotes = false;
    while (*p) {
      if (!inQuotes && (*p == ' ' || *p == '\t')) break;
      if (*p == '\\') {
        size_t n = 0;
        while (p[n] == '\\') n++;
        if (p[n] == '"') {
          arg.append(n / 2, '\\');
          p += n;
          if (n % 2) {
            arg += '"';
            p++;
          }
          // An even run leaves the quote to be read as a quote below.
        } else {
          arg.append(n, '\\');
          p += n;
        }
        continue;
      }
      if (*p == '"') {
        if (inQuotes && p[1] == '"') {
          arg += '"';
          p += 2;
        } else {
          inQuotes = !inQuotes;
          p++;
        }
        continue;
      }
      if (IsLead(*p)) {
        if (!p[1]) {
          p++;
          break;
        }
        arg += (char)*p++;
      }
      arg += (char)*p++;
    }
    args.push_back(arg);
  }
  return args;
}

std::string QuoteCommandArg(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string r = "\"";
  size_t slashes = 0;
  for (size_t i = 0; i < arg.size(); i++) {
    unsigned char c = (unsigned char)arg[i];
    if (IsLead(c) && i + 1 < arg.size()) {
      r.append(slashes, '\\');
      slashes = 0;
      r += arg[i];
      r += arg[++i];
      continue;
    }
    if (c == '\\') {
      slashes++;
      continue;
    }
    if (c == '"') {
      r.append(slashes * 2 + 1, '\\');
      r += '"';
    } else {
      r.append(slashes, '\\');
      r += (char)c;
    }
    slashes = 0;
  }
  r.append(slashes * 2, '\\');
  r += '"';
  return r;
}

// The name after the last "\" or "/", Shift-JIS aware.
static size_t BaseStart(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); i++) {
    unsigned char c = (unsigned char)path[i];
    if (IsLead(c)) {
      i++;
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') start = i + 1;
  }
  return start;
}

std::string OwnProgramFor(const std::string& program) {
  std::string base = program.substr(BaseStart(program));
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = (char)(c - 32);
  static const char* const Own[][2] = {
      {"NAVRE", "navre"}, {"SETUP", "setup"}, {"PELDRIN", "peldrin"}};
  for (const auto& o : Own) {
    std::string name = o[0];
    if (base == name || base == name + ".EXE") return o[1];
  }
  return std::string();
}

static std::string OwnProgramDir;

void SetOwnProgramDir(const char* hostDir) { OwnProgramDir = hostDir ? hostDir : ""; }

static std::string SelfDir() {
  if (!OwnProgramDir.empty()) return OwnProgramDir;
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string p(buf);
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

static std::mutex ExitLock;
static std::map<pid_t, int> ExitCodes;

static BOOL CloseProcess(uint32_t pid) {
  // Reap it now when it has ended; otherwise it is left to run on.
  int status;
  if (waitpid((pid_t)pid, &status, WNOHANG) == (pid_t)pid) {
    std::lock_guard<std::mutex> lock(ExitLock);
    ExitCodes.erase((pid_t)pid);
  }
  return 1;
}

static BOOL Spawn(const char* commandLine, const char* currentDir, PROCESS_INFORMATION* info,
                  DWORD* error) {
  std::vector<std::string> args = SplitCommandLine(commandLine);
  if (args.empty() || args[0].empty()) {
    *error = ERROR_FILE_NOT_FOUND;
    return 0;
  }
  std::string own = OwnProgramFor(args[0]);
  if (own.empty()) {
    *error = ERROR_FILE_NOT_FOUND;  // only our own programs exist here
    return 0;
  }
  std::string binary = SelfDir() + "/" + own;
  if (access(binary.c_str(), X_OK) != 0) {
    *error = ERROR_FILE_NOT_FOUND;
    return 0;
  }
  // The started program's game folder is the folder its path names (a bare
  // name is looked for in the game folder first, as Windows looks beside
  // the running program).
  size_t base = BaseStart(args[0]);
  std::string gameDir = PlatformGameDir();
  if (base > 0 && !WinPathToHost(args[0].substr(0, base).c_str(), &gameDir)) {
    *error = ERROR_PATH_NOT_FOUND;
    return 0;
  }
  std::vector<std::string> argvs{binary};
  if (PlatformIsHeadless()) argvs.push_back("--headless");
  argvs.push_back("--game-dir");
  argvs.push_back(gameDir);
  for (size_t i = 1; i < args.size(); i++) argvs.push_back(args[i]);
  std::vector<char*> argv;
  for (std::string& s : argvs) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string dir;
  if (currentDir && *currentDir) {
    if (!WinPathToHost(currentDir, &dir)) {
      posix_spawn_file_actions_destroy(&actions);
      *error = ERROR_DIRECTORY;
      return 0;
    }
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  }
  pid_t pid;
  int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    *error = rc == ENOENT || rc == ENOTDIR ? ERROR_DIRECTORY : ERROR_ACCESS_DENIED;
    return 0;
  }
  HANDLE h = HandleOpen(HandleProcess, (uint32_t)pid, CloseProcess);
  if (info) {
    info->hProcess = h;
    info->dwProcessId = (DWORD)pid;
  } else {
    CloseHandle(h);
  }
  return 1;
}

BOOL CreateProcess(const char* commandLine, const char* currentDir, PROCESS_INFORMATION* info,
                   DWORD* error) {
  DWORD code = 0;
  BOOL ok = Spawn(commandLine, currentDir, info, &code);
  if (!ok) SetLastError(code);
  if (error) *error = code;
  return ok;
}

// Collects the exit code once the child has ended; 1 when it has.
static bool Reap(pid_t pid, bool block) {
  {
    std::lock_guard<std::mutex> lock(ExitLock);
    if (ExitCodes.count(pid)) return true;
  }
  int status;
  pid_t r;
  do {
    r = waitpid(pid, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return false;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::lock_guard<std::mutex> lock(ExitLock);
  ExitCodes[pid] = code;
  return true;
}

DWORD WaitForSingleObject(HANDLE h, DWORD ms) {
  uint32_t pid;
  if (!HandleLookup(h, HandleProcess, &pid)) return WAIT_FAILED;
  if (ms == 0xFFFFFFFFu) return Reap((pid_t)pid, true) ? WAIT_OBJECT_0 : WAIT_FAILED;
  // Real time: a child runs on the host's clock, not the virtual one.
  for (DWORD waited = 0;; waited += 5) {
    if (Reap((pid_t)pid, false)) return WAIT_OBJECT_0;
    if (waited >= ms) return WAIT_TIMEOUT;
    usleep(5000);
  }
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* code) {
  uint32_t pid;
  if (!code || !HandleLookup(process, HandleProcess, &pid)) return 0;
  if (!Reap((pid_t)pid, false)) {
    *code = STILL_ACTIVE;
    return 1;
  }
  std::lock_guard<std::mutex> lock(ExitLock);
  *code = (DWORD)ExitCodes[(pid_t)pid];
  return 1;
}

BOOL SetPriorityClass(DWORD priorityClass) {
  int niceValue = 0;
  switch (priorityClass) {
    case IDLE_PRIORITY_CLASS: niceValue = 19; break;
    case HIGH_PRIORITY_CLASS: niceValue = -5; break;
    case REALTIME_PRIORITY_CLASS: niceValue = -10; break;
  }
  // Raising priority usually needs privileges; lowering always works.
  errno = 0;
  int now = nice(0);
  if (errno == 0) {
    errno = 0;
    nice(niceValue - now);
  }
  return 1;
}
