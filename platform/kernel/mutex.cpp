// Named mutexes between programs of one user: a lock file per name, held
// with flock while the handle is open. The lock dies with the process, so a
// crashed program never leaves a stale "already running".
#include "platform/kernel/system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

static std::string LockDir;

static bool UsableDir(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return access(dir.c_str(), W_OK | X_OK) == 0;
}

const char* MutexLockDir() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  std::string dir;
  if (runtime && *runtime && UsableDir(runtime)) dir = std::string(runtime) + "/tarvi";
  if (dir.empty() || !UsableDir(dir)) dir = "/tmp/tarvi-" + std::to_string(getuid());
  UsableDir(dir);
  LockDir = dir;
  return LockDir.c_str();
}

// Longest spelled name kept whole; the host refuses file names past 255 bytes.
static constexpr size_t LockNameKept = 200;

// Names are Shift-JIS bytes; anything but plain letters and digits is
// spelled as %XX so every name gives one safe file name. A name whose
// spelling would be too long for a file name (Windows takes names of up to
// 260 bytes) keeps its start and ends in a hash of the whole name.
static std::string LockFileName(const char* name) {
  std::string r;
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char* p = (const unsigned char*)name; *p; p++) {
    hash = (hash ^ *p) * 1099511628211ull;
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
        *p == '_' || *p == '-') {
      r += (char)*p;
    } else {
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02X", *p);
      r += hex;
    }
  }
  if (r.size() > LockNameKept) {
    char tail[24];
    snprintf(tail, sizeof tail, "#%016llx", (unsigned long long)hash);
    r = r.substr(0, LockNameKept) + tail;
  }
  return r + ".lock";
}

static BOOL CloseLock(uint32_t fd) {
  if (fd != 0xFFFFFFFFu) close((int)fd);
  return 1;
}

HANDLE CreateMutex(const char* name, BOOL, BOOL* alreadyExists) {
  SetLastError(0);
  if (alreadyExists) *alreadyExists = 0;
  if (!name || !*name) return HandleOpen(HandleMutex, 0xFFFFFFFFu, CloseLock);
  std::string path = std::string(MutexLockDir()) + "/" + LockFileName(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    if (errno != EWOULDBLOCK) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    // Someone holds it: a handle to the existing mutex, as Windows gives.
    SetLastError(ERROR_ALREADY_EXISTS);
    if (alreadyExists) *alreadyExists = 1;
    return HandleOpen(HandleMutex, 0xFFFFFFFFu, CloseLock);
  }
  HANDLE h = HandleOpen(HandleMutex, (uint32_t)fd, CloseLock);
  if (!h) close(fd);
  return h;
}

BOOL ReleaseMutex(HANDLE mutex) { return HandleLookup(mutex, HandleMutex, nullptr); }
