// Helpers shared by the file layer's sources (not for the engine): host file
// information in Windows terms, temporary siblings for atomic replacement.
#pragma once
#include <sys/types.h>

#include <string>

#include "platform/kernel/files.h"
#include "platform/kernel/path.h"

struct HostFileInfo {
  bool isDirectory = false;
  uint64_t size = 0;
  DWORD attributes = 0;
  FILETIME creation{}, lastAccess{}, lastWrite{};
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
};

// stat (following links; a dangling link describes itself). `name` is the
// entry's own name, for the hidden bit. 1, or 0 with errno set.
int StatHost(const std::string& hostPath, HostFileInfo* info);
int StatHostFd(int fd, const std::string& name, HostFileInfo* info);

// Parses and resolves a Windows path in one step; 1, or 0 with the last error set.
int ResolveName(const char* name, ResolveMode mode, std::string* hostPath, bool* leafExists = nullptr);

// Creates an empty temporary file beside `hostPath` (same folder, hidden
// name carrying this process's id) and returns its descriptor, or -1 with
// errno set. Temporary siblings in that folder whose process has ended are
// removed first.
int CreateTempSibling(const std::string& hostPath, std::string* tempPath);
// Removes the temporary siblings in host folder `dir` that no running
// process can own: the process named in the file's name no longer exists.
// A folder is looked through at most once every few seconds unless
// `always` (a folder about to be removed).
void RemoveStaleTempSiblings(const std::string& dir, bool always = false);
// fsync of the folder holding `hostPath`, so a rename in it is durable.
void SyncParentFolder(const std::string& hostPath);
// Whether a host entry name is one of our temporary siblings.
bool IsTempSiblingName(const char* name);
// Reads or writes the whole count, retrying short transfers and EINTR.
// The number of bytes moved; errno is set when it falls short through an error.
size_t ReadAll(int fd, void* buffer, size_t count);
size_t WriteAll(int fd, const void* buffer, size_t count);
// Serialises read-modify-write of a file between processes: takes the lock
// file `lockPath` (made when missing) for this process alone, waiting while
// another holds it. The descriptor to give UnlockHostFile, or -1 when the
// lock file cannot be made (the caller goes on unlocked; where no lock file
// can be made its own write fails too).
int LockHostFile(const std::string& lockPath);
void UnlockHostFile(int fd);
// The lock file beside `hostPath`, hidden from the game's listings as the
// temporary siblings are.
std::string LockSiblingPath(const std::string& hostPath);
// Why a write to `hostPath` failed, in the user's terms ("the folder is
// read-only", "the disk is full"...), from `error` (the last error of the
// failed call) and the state of the file and its folder.
const char* WriteFailureReason(const std::string& hostPath, DWORD error);
