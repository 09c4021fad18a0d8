// File handles: the table of open files, CreateFileA with its dispositions,
// reads, writes, seeks, sizes and handle times, CloseHandle (which finishes an
// atomic replacement), and the host-level helpers the rest of the file layer
// and the registry store share.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/files_host.h"
#include "platform/kernel/report.h"
#include "platform/kernel/sjis.h"

namespace {
struct FileRecord {
  bool used = false;
  int fd = -1;
  bool canRead = false, canWrite = false;
  bool deleteOnClose = false;
  bool createdNew = false;  // this handle made the file; nothing was there before
  bool abandoned = false;   // closing discards what was written
  std::string hostPath;  // the file as named
  std::string tempPath;  // while writes go to a replacement of hostPath
};
}  // namespace

static std::mutex FileLock;  // guards the table below
static FileRecord FileTable[MaxFileHandles];

static const char TempPrefix[] = ".~tarvi-";

// The process's file creation mask, read without changing it (setting it
// to read it back would race with other threads creating files).
static mode_t ProcessUmask() {
  static const mode_t mask = [] {
    mode_t m = 022;
    if (FILE* f = fopen("/proc/self/status", "re")) {
      char line[256];
      while (fgets(line, sizeof line, f))
        if (strncmp(line, "Umask:", 6) == 0) {
          m = (mode_t)strtol(line + 6, nullptr, 8) & 0777;
          break;
        }
      fclose(f);
    }
    return m;
  }();
  return mask;
}

bool IsTempSiblingName(const char* name) { return strncmp(name, TempPrefix, sizeof TempPrefix - 1) == 0; }

static FILETIME TimeFromStat(const struct statx_timestamp& t) { return FileTimeFromUnix(t.tv_sec, t.tv_nsec); }

static int FillInfo(const struct statx& sx, const std::string& name, HostFileInfo* info) {
  info->isDirectory = S_ISDIR(sx.stx_mode);
  info->size = info->isDirectory ? 0 : sx.stx_size;
  info->mode = sx.stx_mode;
  info->device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  info->inode = sx.stx_ino;
  info->lastAccess = TimeFromStat(sx.stx_atime);
  info->lastWrite = TimeFromStat(sx.stx_mtime);
  // The host keeps no creation time everywhere; the birth time when it has
  // one, else the earlier of the change and write times.
  if (sx.stx_mask & STATX_BTIME) info->creation = TimeFromStat(sx.stx_btime);
  else {
    const struct statx_timestamp& c = sx.stx_ctime;
    const struct statx_timestamp& m = sx.stx_mtime;
    bool changeFirst = c.tv_sec < m.tv_sec || (c.tv_sec == m.tv_sec && c.tv_nsec < m.tv_nsec);
    info->creation = TimeFromStat(changeFirst ? c : m);
  }
  DWORD attr = info->isDirectory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(sx.stx_mode & S_IWUSR)) attr |= FILE_ATTRIBUTE_READONLY;
  size_t slash = name.rfind('/');
  const char* base = name.c_str() + (slash == std::string::npos ? 0 : slash + 1);
  if (base[0] == '.' && strcmp(base, ".") != 0 && strcmp(base, "..") != 0) attr |= FILE_ATTRIBUTE_HIDDEN;
  info->attributes = attr;
  return 1;
}

int StatHost(const std::string& hostPath, HostFileInfo* info) {
  struct statx sx;
  unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
  if (statx(AT_FDCWD, hostPath.c_str(), 0, mask, &sx) != 0 &&
      statx(AT_FDCWD, hostPath.c_str(), AT_SYMLINK_NOFOLLOW, mask, &sx) != 0)
    return 0;
  return FillInfo(sx, hostPath, info);
}

int StatHostFd(int fd, const std::string& name, HostFileInfo* info) {
  struct statx sx;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return 0;
  return FillInfo(sx, name, info);
}

int ResolveName(const char* name, ResolveMode mode, std::string* hostPath, bool* leafExists) {
  WinPath parsed;
  if (!ParseWinPath(name, &parsed)) return 0;
  return ResolveWinPath(parsed, -1, hostPath, mode, leafExists);
}

static std::string ParentOf(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The process that made a temporary sibling, from its name's
// "-PID-XXXXXX" tail; 0 when the name carries none.
static pid_t TempSiblingOwner(const char* name) {
  size_t len = strlen(name);
  if (len < sizeof TempPrefix - 1 + 9 || name[len - 7] != '-') return 0;
  size_t end = len - 7, start = end;
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') start--;
  if (start == end || end - start > 9 || start == 0 || name[start - 1] != '-') return 0;
  long pid = strtol(name + start, nullptr, 10);
  return pid > 0 ? (pid_t)pid : 0;
}

void RemoveStaleTempSiblings(const std::string& dir, bool always) {
  // A folder written over and over (an installer copying thousands of
  // files) is looked through once every few seconds, not on every write.
  if (!always) {
    static std::mutex ScanLock;
    static std::map<std::string, time_t> LastScan;
    constexpr time_t RescanSeconds = 5;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    time_t now = ts.tv_sec;
    std::lock_guard<std::mutex> lock(ScanLock);
    auto it = LastScan.find(dir);
    if (it != LastScan.end() && now - it->second < RescanSeconds) return;
    if (LastScan.size() > 256) LastScan.clear();
    LastScan[dir] = now;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  pid_t self = getpid();
  while (struct dirent* e = readdir(d)) {
    if (!IsTempSiblingName(e->d_name)) continue;
    pid_t owner = TempSiblingOwner(e->d_name);
    // A name without its maker's number, or one whose maker may still run
    // (another program of the same number included), is left alone.
    if (owner == 0 || owner == self) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::string path = (dir == "/" ? "" : dir) + "/" + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(d);
}

int CreateTempSibling(const std::string& hostPath, std::string* tempPath) {
  size_t slash = hostPath.rfind('/');
  std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  if (base.size() > 200) base.resize(200);
  std::string dir = ParentOf(hostPath);
  // Replacements a killed run left behind go when the folder is next written.
  RemoveStaleTempSiblings(dir);
  // The maker's number in the name tells a later run whether the file may
  // still be written.
  std::string pattern = (dir == "/" ? "" : dir) + "/" + TempPrefix + base + "-" + std::to_string(getpid()) + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd >= 0) *tempPath = buf.data();
  return fd;
}

int LockHostFile(const std::string& lockPath) {
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  return fd;
}

void UnlockHostFile(int fd) {
  if (fd >= 0) close(fd);  // releases the lock
}

std::string LockSiblingPath(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  std::string dir = ParentOf(hostPath);
  // No "-PID-XXXXXX" tail: the sweep of stale temporaries leaves it alone.
  return (dir == "/" ? "" : dir) + "/" + TempPrefix + base + ".lock";
}

void SyncParentFolder(const std::string& hostPath) {
  int dfd = open(ParentOf(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  fsync(dfd);
  close(dfd);
}

size_t ReadAll(int fd, void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = read(fd, (char*)buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (size_t)n;
  }
  return done;
}

size_t WriteAll(int fd, const void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(fd, (const char*)buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      break;
    }
    done += (size_t)n;
  }
  return done;
}

int WriteHostFileAtomic(const std::string& hostPath, const void* data, size_t size) {
  std::string temp;
  int fd = CreateTempSibling(hostPath, &temp);
  if (fd < 0) {
    SetLastError(WinErrorFromErrno(errno));
    return 0;
  }
  struct stat st;
  fchmod(fd, stat(hostPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  bool ok = WriteAll(fd, data, size) == size && fsync(fd) == 0;
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), hostPath.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    SetLastError(WinErrorFromErrno(err));
    return 0;
  }
  SyncParentFolder(hostPath);
  return 1;
}

void ReportFileProblem(const char* what, const char* name, const char* otherwise) {
  std::string host;
  bool exists = false;
  if (!name || !*name) {
    ReportLine("%s: no file named", what);
    return;
  }
  if (!ResolveName(name, ResolveNewLeaf, &host, &exists)) {
    ReportLine("%s %s: missing (no such folder)", what, name);
    return;
  }
  struct stat st;
  const char* reason = otherwise;
  if (stat(host.c_str(), &st) != 0) reason = errno == EACCES ? "not readable" : "missing";
  else if (S_ISDIR(st.st_mode)) reason = "a folder, not a file";
  else if (access(host.c_str(), R_OK) != 0) reason = "not readable";
  ReportLine("%s %s: %s", what, host.c_str(), reason);
}

void ReportFileLineProblem(const char* what, const char* name, int line, const char* reason) {
  std::string host;
  if (!name || !ResolveName(name, ResolveNewLeaf, &host)) host = name ? name : "";
  std::string text = SjisToUtf8Lossy(reason);
  if (line > 0)
    ReportLine("%s %s, line %d: %s", what, host.c_str(), line, text.c_str());
  else
    ReportLine("%s %s: %s", what, host.c_str(), text.c_str());
}

const char* WriteFailureReason(const std::string& host, DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
      return "the disk is full";
    case ERROR_PATH_NOT_FOUND:
      return "no such folder";
    case ERROR_SHARING_VIOLATION:
      return "the file is in use";
    default:
      break;
  }
  struct stat st;
  bool exists = stat(host.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return "a folder has that name";
  std::string parent = ParentOf(host);
  // A file system mounted read-only refuses every write, whatever the
  // file's and the folder's own modes say.
  struct statvfs fs;
  if (statvfs(exists ? host.c_str() : parent.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
    return "the file system is read-only";
  if (exists && (access(host.c_str(), W_OK) != 0 || !(st.st_mode & S_IWUSR))) return "the file is read-only";
  if (stat(parent.c_str(), &st) != 0) return "no such folder";
  if (access(parent.c_str(), W_OK) != 0) return "the folder is read-only";
  return error == ERROR_ACCESS_DENIED ? "access denied" : "the system refused the write";
}

void ReportWriteProblem(const char* name, DWORD error) {
  std::string host;
  if (!name || !ResolveName(name, ResolveNewLeaf, &host)) {
    ReportLine("file %s not written: no such folder", name ? SjisToUtf8Lossy(name).c_str() : "");
    return;
  }
  ReportLine("file %s not written: %s", host.c_str(), WriteFailureReason(host, error));
}

int ReadHostFile(const std::string& hostPath, std::string* data) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(WinErrorFromErrno(errno));
    return 0;
  }
  data->clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastError(WinErrorFromErrno(errno));
      close(fd);
      return 0;
    }
    if (n == 0) break;
    data->append(buf, (size_t)n);
  }
  close(fd);
  return 1;
}

// Looks a handle up; a copy of its record, so no lock is held during I/O.
static int GetFile(HANDLE handle, FileRecord* out) {
  uint32_t index;
  if (HandleLookup(handle, HandleFile, &index) && index < (uint32_t)MaxFileHandles) {
    std::lock_guard<std::mutex> lock(FileLock);
    if (FileTable[index].used) {
      *out = FileTable[index];
      return 1;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

static BOOL CloseFile(uint32_t index);

static HANDLE AddFile(const FileRecord& rec) {
  int index = -1;
  {
    std::lock_guard<std::mutex> lock(FileLock);
    for (int i = 0; i < MaxFileHandles && index < 0; i++) {
      if (FileTable[i].used) continue;
      FileTable[i] = rec;
      FileTable[i].used = true;
      index = i;
    }
  }
  if (index < 0) return INVALID_HANDLE_VALUE;
  HANDLE h = HandleOpen(HandleFile, (uint32_t)index, CloseFile);
  if (h == 0) {
    std::lock_guard<std::mutex> lock(FileLock);
    FileTable[index] = FileRecord();
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

static HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

HANDLE CreateFileA(const char* name, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return Fail(ERROR_INVALID_PARAMETER);
  bool wantRead = access & GENERIC_READ, wantWrite = access & GENERIC_WRITE;
  if (disposition == TRUNCATE_EXISTING && !wantWrite) return Fail(ERROR_INVALID_PARAMETER);
  WinPath parsed;
  if (!ParseWinPath(name, &parsed)) return INVALID_HANDLE_VALUE;
  if (parsed.names.empty()) return Fail(ERROR_ACCESS_DENIED);
  std::string host;
  bool exists = false;
  if (!ResolveWinPath(parsed, -1, &host, ResolveNewLeaf, &exists)) return INVALID_HANDLE_VALUE;

  struct stat st;
  exists = stat(host.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  // A read-only file refuses writers even where the host would let us in.
  if (exists && wantWrite && !(st.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
  if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
    return Fail(ERROR_FILE_NOT_FOUND);
  if (exists && disposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);

  FileRecord rec;
  rec.canRead = wantRead;
  rec.canWrite = wantWrite;
  rec.deleteOnClose = flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;
  rec.hostPath = host;
  int mode = wantRead && wantWrite ? O_RDWR : wantWrite ? O_WRONLY : O_RDONLY;
  mode_t createMode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  bool replace = exists && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
  // A whole new file (a copy, an extraction, a save) is written under a
  // temporary name as a replacement is, and takes its name only when it is
  // complete: a run killed half way leaves no half file under that name.
  // A file to be deleted at its close is used by name while open, and
  // stays as made.
  bool fresh = !exists && disposition == CREATE_ALWAYS && !rec.deleteOnClose;

  // A replacement cleans the folder as it makes its temporary; a writer
  // that makes or opens the file itself cleans it here.
  if (wantWrite && !replace && !fresh) RemoveStaleTempSiblings(ParentOf(host));

  int fd = -1;
  // A folder we may not create a temporary in gets the new file in place.
  if (fresh) fd = CreateTempSibling(host, &rec.tempPath);
  if (fd >= 0) {
    fchmod(fd, createMode & ~ProcessUmask());
    rec.createdNew = true;
  } else if (replace) {
    // Link to the real file, so replacing it keeps a symbolic link intact.
    char real[PATH_MAX];
    if (realpath(host.c_str(), real)) rec.hostPath = real;
    fd = CreateTempSibling(rec.hostPath, &rec.tempPath);
    if (fd >= 0) {
      mode_t keep = st.st_mode & 07777;
      if (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) keep &= ~0222;
      fchmod(fd, keep);
    } else {
      // A folder we may not create in: truncate in place instead.
      rec.tempPath.clear();
      fd = open(host.c_str(), mode | O_TRUNC | O_CLOEXEC);
    }
  } else if (exists) {
    fd = open(host.c_str(), mode | O_CLOEXEC);
    if (fd < 0 && access == 0 && errno == EACCES) fd = open(host.c_str(), O_PATH | O_CLOEXEC);
  } else {
    fd = open(host.c_str(), mode | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    rec.createdNew = true;
  }
  if (fd < 0) return Fail(WinErrorFromErrno(errno) == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND
                                                                           : WinErrorFromErrno(errno));
  rec.fd = fd;
  HANDLE h = AddFile(rec);
  if (h == INVALID_HANDLE_VALUE) {
    close(fd);
    if (!rec.tempPath.empty()) unlink(rec.tempPath.c_str());
    else if (!exists) unlink(host.c_str());
    return Fail(ERROR_TOO_MANY_OPEN_FILES);
  }
  bool reportExisting = exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, void* overlapped) {
  if (bytesRead) *bytesRead = 0;
  FileRecord rec;
  if (!GetFile(file, &rec)) return FALSE;
  if (!rec.canRead) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  errno = 0;
  size_t n = ReadAll(rec.fd, buffer, count);
  if (bytesRead) *bytesRead = (DWORD)n;
  if (n < count && errno != 0) {
    SetLastError(errno == EISDIR ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT);
    return FALSE;
  }
  return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten, void* overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  FileRecord rec;
  if (!GetFile(file, &rec)) return FALSE;
  if (!rec.canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  size_t n = WriteAll(rec.fd, buffer, count);
  if (bytesWritten) *bytesWritten = (DWORD)n;
  if (n < count) {
    SetLastError(errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
  FileRecord rec;
  if (!GetFile(file, &rec)) return INVALID_SET_FILE_POINTER;
  int64_t move = distanceHigh ? (int64_t)(((uint64_t)(uint32_t)*distanceHigh << 32) | (uint32_t)distance)
                              : (int64_t)distance;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  off_t pos = lseek(rec.fd, (off_t)move, whence);
  if (pos < 0) {
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : WinErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (!distanceHigh && pos > 0xFFFFFFFELL) {
    // Only the low half could be returned: refuse rather than mislead.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = (LONG)((uint64_t)pos >> 32);
  SetLastError(ERROR_SUCCESS);
  return (DWORD)(uint64_t)pos;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  FileRecord rec;
  struct stat st;
  if (!GetFile(file, &rec)) return INVALID_FILE_SIZE;
  if (fstat(rec.fd, &st) != 0) {
    SetLastError(WinErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  if (sizeHigh) *sizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
  SetLastError(ERROR_SUCCESS);
  return (DWORD)(uint64_t)st.st_size;
}

BOOL SetEndOfFile(HANDLE file) {
  FileRecord rec;
  if (!GetFile(file, &rec)) return FALSE;
  off_t pos = lseek(rec.fd, 0, SEEK_CUR);
  if (!rec.canWrite || pos < 0 || ftruncate(rec.fd, pos) != 0) {
    SetLastError(rec.canWrite ? WinErrorFromErrno(errno) : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  FileRecord rec;
  if (!GetFile(file, &rec)) return FALSE;
  fsync(rec.fd);
  return TRUE;
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  FileRecord rec;
  HostFileInfo info;
  if (!GetFile(file, &rec)) return FALSE;
  if (!StatHostFd(rec.fd, rec.hostPath, &info)) {
    SetLastError(WinErrorFromErrno(errno));
    return FALSE;
  }
  if (creation) *creation = info.creation;
  if (lastAccess) *lastAccess = info.lastAccess;
  if (lastWrite) *lastWrite = info.lastWrite;
  return TRUE;
}

static struct timespec TimespecFrom(const FILETIME* time) {
  struct timespec ts;
  if (!time) {
    ts.tv_sec = 0;
    ts.tv_nsec = UTIME_OMIT;
    return ts;
  }
  int64_t sec;
  long nsec;
  FileTimeToUnix(*time, &sec, &nsec);
  ts.tv_sec = (time_t)sec;
  ts.tv_nsec = nsec;
  return ts;
}

BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  FileRecord rec;
  if (!GetFile(file, &rec)) return FALSE;
  if (!rec.canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct timespec times[2] = {TimespecFrom(lastAccess), TimespecFrom(lastWrite)};
  if (futimens(rec.fd, times) != 0) {
    SetLastError(WinErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// The closer of the file kind: finishes a replacement and releases the slot.
static BOOL CloseFile(uint32_t index) {
  FileRecord rec;
  {
    std::lock_guard<std::mutex> lock(FileLock);
    if (index >= (uint32_t)MaxFileHandles) return FALSE;
    FileRecord& slot = FileTable[index];
    if (!slot.used) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    rec = slot;
    slot = FileRecord();
  }
  BOOL ok = TRUE;
  DWORD err = ERROR_SUCCESS;
  if (rec.abandoned) {
    // The old file stays as it was; a file this handle made goes again.
    close(rec.fd);
    if (!rec.tempPath.empty()) unlink(rec.tempPath.c_str());
    else if (rec.createdNew && !rec.deleteOnClose) unlink(rec.hostPath.c_str());
  } else if (!rec.tempPath.empty() && !rec.deleteOnClose) {
    // Finish the replacement: durable data first, then the switch of names.
    if (fsync(rec.fd) != 0) {
      ok = FALSE;
      err = WinErrorFromErrno(errno);
    }
    if (close(rec.fd) != 0 && ok) {
      ok = FALSE;
      err = WinErrorFromErrno(errno);
    }
    if (ok && rename(rec.tempPath.c_str(), rec.hostPath.c_str()) != 0) {
      ok = FALSE;
      err = WinErrorFromErrno(errno);
    }
    if (ok) SyncParentFolder(rec.hostPath);
    else unlink(rec.tempPath.c_str());
  } else {
    close(rec.fd);
    if (!rec.tempPath.empty()) unlink(rec.tempPath.c_str());
  }
  if (rec.deleteOnClose) unlink(rec.hostPath.c_str());
  if (!ok) SetLastError(err);
  return ok;
}

BOOL AbandonFile(HANDLE file) {
  uint32_t index;
  if (!HandleLookup(file, HandleFile, &index) || index >= (uint32_t)MaxFileHandles) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(FileLock);
    if (!FileTable[index].used) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    FileTable[index].abandoned = true;
  }
  return CloseHandle(file);
}
