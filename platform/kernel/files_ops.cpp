// Operations on files and folders by name: attributes, folders, delete,
// rename, copy with progress, temporary names, free space and the same-file
// test.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/kernel/files_host.h"
#include "platform/kernel/sjis.h"

// Turns Windows names into host paths, acts on them with POSIX calls and reports failures as
// Windows last errors translated from errno. A name is resolved first, then the file's kind and
// permissions are checked, and only then is anything changed. CopyFileA is a thin call to
// CopyFileExA, which leaves the data to CopyHostFile; MoveFileA falls back on the same routine
// when a rename cannot cross host file systems. The two free-space calls share FolderStats. No
// variables are kept here between calls.
constexpr DWORD ERROR_DIRECTORY = 267;
// Also the spacing of the progress calls: a 600 KiB file is reported at 0, 256, 512 and 600 KiB
// when reads are full.
constexpr size_t CopyChunk = 256 * 1024;

static BOOL FailWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The folder error Windows gives when a path's folder is missing.
static DWORD FolderError(DWORD error) { return error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error; }

DWORD GetFileAttributesA(const char* name) {
  std::string host;
  HostFileInfo info;
  if (!ResolveName(name, ResolveExisting, &host)) return INVALID_FILE_ATTRIBUTES;
  if (!StatHost(host, &info)) {
    SetLastError(WinErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return info.attributes;
}

// Works on the permission bits of the file a link points to, since stat and chmod both follow
// links.
BOOL SetFileAttributesA(const char* name, DWORD attributes) {
  std::string host;
  struct stat st;
  if (!ResolveName(name, ResolveExisting, &host)) return FALSE;
  if (stat(host.c_str(), &st) != 0) return FailWith(WinErrorFromErrno(errno));
  // On a folder the host's write bit means something else (no new entries), so
  // the read-only attribute is only kept for files, as Windows mostly ignores it there.
  if (S_ISDIR(st.st_mode)) return TRUE;
  mode_t mode = st.st_mode & 07777;
  // Setting read-only clears the write bit of owner, group and others (0664 becomes 0444);
  // clearing it gives back the owner's bit alone (0444 becomes 0644), so the round trip does not
  // restore group write.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | S_IWUSR);
  // chmod is skipped when the bits would not change, so a request without effect succeeds even on
  // a file this user may not chmod.
  if (mode != (st.st_mode & 07777) && chmod(host.c_str(), mode) != 0) return FailWith(WinErrorFromErrno(errno));
  return TRUE;
}

BOOL CreateDirectoryA(const char* path, void* security) {
  WinPath parsed;
  std::string host;
  bool exists = false;
  if (!ParseWinPath(path, &parsed)) return FALSE;
  // A path with no names is the drive's root, which counts as a folder already there.
  if (parsed.names.empty()) return FailWith(ERROR_ALREADY_EXISTS);
  if (!ResolveWinPath(parsed, -1, &host, ResolveNewLeaf, &exists)) return FALSE;
  if (exists) return FailWith(ERROR_ALREADY_EXISTS);
  if (mkdir(host.c_str(), 0777) != 0) return FailWith(FolderError(WinErrorFromErrno(errno)));
  return TRUE;
}

BOOL RemoveDirectoryA(const char* path) {
  WinPath parsed;
  std::string host, current;
  if (!ParseWinPath(path, &parsed)) return FALSE;
  if (!ResolveWinPath(parsed, -1, &host, ResolveExisting)) return FALSE;
  // A drive's root is never removed.
  if (parsed.names.empty()) return FailWith(ERROR_ACCESS_DENIED);
  // Windows keeps the current directory open, so it cannot be removed.
  if (ResolveWinPath(GetCurrentWinPath(), -1, &current, ResolveExisting) &&
      (current == host || current.compare(0, host.size() + 1, host + "/") == 0))
    return FailWith(ERROR_SHARING_VIOLATION);
  struct stat st;
  // lstat looks at the entry itself, so a link to a folder is refused here as not being a folder.
  if (lstat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return FailWith(ERROR_DIRECTORY);
  // What a killed writer left is nothing a listing shows, so it does not
  // keep the folder from going.
  RemoveStaleTempSiblings(host, true);
  // POSIX lets rmdir report a folder with entries as EEXIST or ENOTEMPTY; the first is translated
  // here because elsewhere it means that a name is taken.
  if (rmdir(host.c_str()) != 0) return FailWith(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : WinErrorFromErrno(errno));
  return TRUE;
}

BOOL DeleteFileA(const char* name) {
  std::string host;
  struct stat st;
  if (!ResolveName(name, ResolveExisting, &host)) return FALSE;
  // lstat and unlink both act on a link itself, so deleting a link leaves its target alone. A link
  // is also exempt from the write bit test below, as its own mode says nothing about the target.
  // The test is needed because unlink asks for write permission on the folder, not on the file,
  // and would remove a read-only file.
  if (lstat(host.c_str(), &st) != 0) return FailWith(WinErrorFromErrno(errno));
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))) return FailWith(ERROR_ACCESS_DENIED);
  if (unlink(host.c_str()) != 0) return FailWith(WinErrorFromErrno(errno));
  return TRUE;
}

// Copies one host file into a new temporary sibling of `target` and moves it
// into place, so an existing target is replaced whole or not at all.
static BOOL CopyHostFile(const std::string& source, const std::string& target, bool noReplace,
                         CopyProgressRoutine progress, void* data, BOOL* cancel) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailWith(WinErrorFromErrno(errno));
  struct stat st;
  if (fstat(in, &st) != 0) {
    close(in);
    return FailWith(WinErrorFromErrno(errno));
  }
  std::string temp;
  int out = CreateTempSibling(target, &temp);
  if (out < 0) {
    DWORD err = FolderError(WinErrorFromErrno(errno));
    close(in);
    return FailWith(err);
  }
  // The total is the size when the file was opened, while the loop copies until end of file, so
  // the two counts can differ if the source changes meanwhile.
  uint64_t total = (uint64_t)st.st_size, done = 0;
  DWORD error = ERROR_SUCCESS;
  bool quiet = !progress;
  // A quiet answer stops further calls but not the copy. An answer other than continue or quiet
  // ends it through `error`, even after the last chunk, when the data is complete but not yet in
  // place.
  auto report = [&]() {
    if (quiet) return;
    DWORD answer = progress(total, done, data);
    if (answer == PROGRESS_QUIET) quiet = true;
    else if (answer != PROGRESS_CONTINUE) error = ERROR_REQUEST_ABORTED;
  };
  report();
  std::vector<char> buf(CopyChunk);
  while (error == ERROR_SUCCESS) {
    if (cancel && *cancel) {
      error = ERROR_REQUEST_ABORTED;
      break;
    }
    // ReadAll returns 0 both at end of file and on a failure before the first byte; clearing errno
    // first is what tells them apart.
    errno = 0;
    size_t n = ReadAll(in, buf.data(), buf.size());
    if (n == 0) {
      if (errno) error = ERROR_READ_FAULT;
      break;
    }
    if (WriteAll(out, buf.data(), n) != n) {
      error = WinErrorFromErrno(errno);
      break;
    }
    done += n;
    report();
  }
  close(in);
  if (error == ERROR_SUCCESS) {
    // Mode and times are set through the open descriptor, so a read-only mode does not get in the
    // way. The times come after the last write, which would otherwise renew the modification time.
    // Access time becomes now, and only the modification time is taken from the source.
    fchmod(out, st.st_mode & 07777);
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_NOW;
    times[1] = st.st_mtim;
    futimens(out, times);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (fsync(out) != 0) error = WinErrorFromErrno(errno);
  }
  // close can report a delayed write error, so it counts as a failure too, but an earlier error is
  // kept as the cause.
  if (close(out) != 0 && error == ERROR_SUCCESS) error = WinErrorFromErrno(errno);
  if (error == ERROR_SUCCESS) {
    // The exclusive rename tests and moves in one step, so a target that appeared during the copy
    // is kept and the copy fails.
    int r = noReplace ? renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE)
                      : rename(temp.c_str(), target.c_str());
    if (r != 0 && noReplace && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without exclusive rename: a plain check comes close enough.
      struct stat dst;
      if (lstat(target.c_str(), &dst) == 0) errno = EEXIST;
      else r = rename(temp.c_str(), target.c_str());
    }
    if (r != 0) error = errno == EEXIST ? ERROR_FILE_EXISTS : WinErrorFromErrno(errno);
  }
  // Failure and cancelling both end here with only the temporary file removed; an existing target
  // has not been touched.
  if (error != ERROR_SUCCESS) {
    unlink(temp.c_str());
    return FailWith(error);
  }
  SyncParentFolder(target);
  return TRUE;
}

// Compares device and inode after following links, so two hard links to one file also count as the
// same. False when either name cannot be examined.
static bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

BOOL CopyFileExA(const char* existing, const char* newName, CopyProgressRoutine progress, void* data,
                 BOOL* cancel, DWORD copyFlags) {
  std::string source, target;
  bool targetExists = false;
  struct stat st;
  if (!ResolveName(existing, ResolveExisting, &source)) return FALSE;
  if (stat(source.c_str(), &st) != 0) return FailWith(WinErrorFromErrno(errno));
  if (S_ISDIR(st.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
  WinPath parsed;
  if (!ParseWinPath(newName, &parsed)) return FALSE;
  if (parsed.names.empty()) return FailWith(ERROR_ACCESS_DENIED);
  if (!ResolveWinPath(parsed, -1, &target, ResolveNewLeaf, &targetExists)) return FALSE;
  bool failIfExists = copyFlags & COPY_FILE_FAIL_IF_EXISTS;
  if (targetExists) {
    if (failIfExists) return FailWith(ERROR_FILE_EXISTS);
    // The source is open while the target is written: Windows refuses, and
    // truncating would destroy the only copy.
    if (SameHostFile(source, target)) return FailWith(ERROR_SHARING_VIOLATION);
    struct stat dst;
    // The replacing rename needs write permission on the folder only, so a read-only target has to
    // be refused here.
    if (stat(target.c_str(), &dst) == 0 && (S_ISDIR(dst.st_mode) || !(dst.st_mode & S_IWUSR)))
      return FailWith(ERROR_ACCESS_DENIED);
    char real[PATH_MAX];
    // With a link as target, the file it points to is replaced and the link stays. The temporary
    // file is then also made in the real file's folder, on the same file system, as rename
    // requires.
    if (realpath(target.c_str(), real)) target = real;
  }
  return CopyHostFile(source, target, failIfExists, progress, data, cancel);
}

BOOL CopyFileA(const char* existing, const char* newName, BOOL failIfExists) {
  return CopyFileExA(existing, newName, nullptr, nullptr, nullptr, failIfExists ? COPY_FILE_FAIL_IF_EXISTS : 0);
}

BOOL MoveFileA(const char* existing, const char* newName) {
  std::string source, target;
  bool targetExists = false;
  struct stat st;
  if (!ResolveName(existing, ResolveExisting, &source)) return FALSE;
  // lstat, so that a link is moved as a link; its mode also decides below whether a copy may stand
  // in for the rename.
  if (lstat(source.c_str(), &st) != 0) return FailWith(WinErrorFromErrno(errno));
  WinPath parsed;
  if (!ParseWinPath(newName, &parsed)) return FALSE;
  if (parsed.names.empty()) return FailWith(ERROR_ACCESS_DENIED);
  if (!ResolveWinPath(parsed, -1, &target, ResolveNewLeaf, &targetExists)) return FALSE;
  if (targetExists) {
    if (!SameHostFile(source, target)) return FailWith(ERROR_ALREADY_EXISTS);
    // Only the spelling changes: rename to the name exactly as given.
    std::string parent, leaf;
    // Resolution ignores case and yields the spelling on disk, so the wanted one is rebuilt from
    // the parent folder and the last name as typed. Moving save.dat to SAVE.DAT resolves to the
    // existing save.dat, and only this step produces the new name.
    if (!ResolveWinPath(parsed, (int)parsed.names.size() - 1, &parent, ResolveExisting) ||
        !SjisToUtf8(parsed.names.back().c_str(), &leaf))
      return FailWith(ERROR_INVALID_NAME);
    target = parent == "/" ? "/" + leaf : parent + "/" + leaf;
    if (target == source) return TRUE;
    if (rename(source.c_str(), target.c_str()) != 0) return FailWith(WinErrorFromErrno(errno));
    return TRUE;
  }
  // The kernel refuses an existing target itself, which covers one created since the check above.
  // The plain rename below, for file systems without this flag, has to look first.
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    struct stat dst;
    if (lstat(target.c_str(), &dst) == 0) return FailWith(ERROR_ALREADY_EXISTS);
    if (rename(source.c_str(), target.c_str()) == 0) return TRUE;
    err = errno;
  }
  // Folders and links are not copied across file systems; for them the move fails with the
  // translated EXDEV.
  if (err == EXDEV && S_ISREG(st.st_mode)) {
    // Another host file system: a file moves by copy and delete.
    if (!CopyHostFile(source, target, true, nullptr, nullptr, nullptr)) return FALSE;
    // The source goes only after the copy is synced and in place, so a failed copy leaves it as it
    // was.
    unlink(source.c_str());
    return TRUE;
  }
  if (err == EEXIST) return FailWith(ERROR_ALREADY_EXISTS);
  return FailWith(FolderError(WinErrorFromErrno(err)));
}

// With a nonzero `unique` only the name is built: no file is created and no check is made whether
// it is taken.
UINT GetTempFileNameA(const char* dir, const char* prefix, UINT unique, char* tempFileName) {
  std::string host;
  struct stat st;
  if (!dir || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!ResolveName(dir, ResolveExisting, &host)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  // Up to three bytes of the prefix, never half a double-byte character.
  std::string pre;
  // A double-byte character that would pass the limit ends the prefix: two single bytes followed
  // by one such character give just the two bytes.
  for (const char* p = prefix ? prefix : ""; int k = SjisCharLen(p); p += k) {
    if (pre.size() + (size_t)k > 3) break;
    pre.append(p, (size_t)k);
  }
  std::string base = dir;
  size_t len = strlen(dir);
  bool endsWithSeparator = false;
  // Walks whole characters because the second byte of a Shift-JIS character can equal a backslash.
  for (const char* p = dir; int k = SjisCharLen(p); p += k) endsWithSeparator = k == 1 && (*p == '\\' || *p == '/');
  if (len && !endsWithSeparator) base += '\\';

  auto nameFor = [&](UINT n) {
    char hex[8];
    // Masking to 16 bits keeps the number at four digits, which fits the buffer. Folder C:\TMP,
    // prefix sav and number 42 give C:\TMP\sav002A.TMP.
    snprintf(hex, sizeof hex, "%04X", n & 0xFFFF);
    return base + pre + hex + ".TMP";
  };
  if (unique != 0) {
    std::string name = nameFor(unique);
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    memcpy(tempFileName, name.c_str(), name.size() + 1);
    return unique & 0xFFFF;
  }
  // Process id and time spread the starting points, so programs running together seldom try the
  // same names.
  UINT start = ((UINT)getpid() ^ (UINT)time(nullptr)) & 0xFFFF;
  for (UINT i = 0; i < 0x10000; i++) {
    UINT n = (start + i) & 0xFFFF;
    // Zero is the failure result, so it cannot serve as a number; 65535 candidates remain.
    if (n == 0) continue;
    std::string name = nameFor(n);
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    // CREATE_NEW tests and creates in one step, so two callers cannot both get the same name. A
    // taken name moves on to the next number; another error ends the search and stays as the last
    // error.
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return 0;
    }
    CloseHandle(h);
    memcpy(tempFileName, name.c_str(), name.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return n;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// A null or empty path means the current directory. Returns 1, or 0 with the last error set.
static int FolderStats(const char* path, struct statvfs* vfs) {
  std::string host;
  bool useCurrent = !path || !*path;
  int ok = useCurrent ? ResolveWinPath(GetCurrentWinPath(), -1, &host, ResolveExisting)
                      : ResolveName(path, ResolveExisting, &host);
  if (!ok) {
    SetLastError(FolderError(GetLastError()));
    return 0;
  }
  if (statvfs(host.c_str(), vfs) != 0) {
    SetLastError(WinErrorFromErrno(errno));
    return 0;
  }
  return 1;
}

BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters) {
  struct statvfs vfs;
  if (!FolderStats(root, &vfs)) return FALSE;
  // Must equal the 8 sectors of 512 bytes reported below, whatever block size the host uses.
  const uint64_t clusterBytes = 4096;
  // Gives 524287 clusters, or 2147479552 bytes, one cluster short of 2 GiB. A drive with 100 GiB
  // free has 26214400 clusters and is reported as 524287.
  const uint64_t maxClusters = 0x7FFFFFFFu / clusterBytes;  // keeps every product below 2 GiB
  // Blocks are multiplied by their size before dividing, so small host blocks are not lost: 10
  // blocks of 1024 bytes make 2 clusters.
  uint64_t freeCount = (uint64_t)vfs.f_bavail * vfs.f_frsize / clusterBytes;
  uint64_t totalCount = (uint64_t)vfs.f_blocks * vfs.f_frsize / clusterBytes;
  if (sectorsPerCluster) *sectorsPerCluster = 8;
  if (bytesPerSector) *bytesPerSector = 512;
  if (freeClusters) *freeClusters = (DWORD)(freeCount < maxClusters ? freeCount : maxClusters);
  if (totalClusters) *totalClusters = (DWORD)(totalCount < maxClusters ? totalCount : maxClusters);
  return TRUE;
}

BOOL GetDiskFreeSpaceExA(const char* directory, uint64_t* freeToCaller, uint64_t* totalBytes, uint64_t* totalFree) {
  struct statvfs vfs;
  if (!FolderStats(directory, &vfs)) return FALSE;
  // f_bavail leaves out blocks reserved for privileged users, while f_bfree below includes them,
  // so the caller's figure can be the smaller one.
  if (freeToCaller) *freeToCaller = (uint64_t)vfs.f_bavail * vfs.f_frsize;
  if (totalBytes) *totalBytes = (uint64_t)vfs.f_blocks * vfs.f_frsize;
  if (totalFree) *totalFree = (uint64_t)vfs.f_bfree * vfs.f_frsize;
  return TRUE;
}

int IsSameFile(const char* nameA, const char* nameB) {
  std::string a, b;
  // A missing name is an ordinary answer of 0 here, so the last error is put back and the caller's
  // own error survives the test.
  DWORD saved = GetLastError();
  int same = ResolveName(nameA, ResolveExisting, &a) && ResolveName(nameB, ResolveExisting, &b) && SameHostFile(a, b);
  SetLastError(saved);
  return same;
}
