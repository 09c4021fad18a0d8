// File access in the classic vocabulary: handles, reads and writes, seeks,
// attributes and times, directories, copies, deletes, renames, temporary
// names, free space and find-first/next. Paths are Windows-form Shift-JIS
// (see platform/path.h for the drive map); handles are small integers.
//
// A write that would truncate an existing file (CREATE_ALWAYS,
// TRUNCATE_EXISTING) goes to a temporary file beside it, which replaces the
// original only when the handle is closed (after fsync), so a crash never
// leaves a half-written save or a truncated input.
#pragma once
#include <cstdint>
#include <string>
#include "platform/kernel/system.h"
#include "platform/wintypes.h"

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_REQUEST_ABORTED = 1235;

// File and find handles are kernel handles of their own kinds (see
// platform/system.h); CloseHandle closes a file like any other handle.
constexpr int MaxFileHandles = 1024;
constexpr int MaxFindHandles = 256;

HANDLE CreateFileA(const char* name, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten, void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
// Closes a file whose writing failed or was given up, discarding what it
// wrote: a file it was replacing keeps its old contents, and a file the
// handle itself created is removed. Writes made in place (a file opened
// without truncation) cannot be taken back.
BOOL AbandonFile(HANDLE file);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
// The creation time cannot be set on the host and is ignored.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);

// Read-only comes from the owner's write bit; names starting with "." are hidden.
DWORD GetFileAttributesA(const char* name);
// Only the read-only bit has an effect (and not on directories).
BOOL SetFileAttributesA(const char* name, DWORD attributes);

BOOL CreateDirectoryA(const char* path, void* security);
BOOL RemoveDirectoryA(const char* path);
// Read-only files are refused (ERROR_ACCESS_DENIED), as on Windows.
BOOL DeleteFileA(const char* name);
// Refuses an existing target (ERROR_ALREADY_EXISTS); a change of letter case
// only is allowed. Files move between host file systems by copying.
BOOL MoveFileA(const char* existing, const char* newName);
// Copies contents, the read-only bit and the last-write time. The target is
// replaced atomically; a source that is the target itself is refused
// (ERROR_SHARING_VIOLATION) and leaves the file untouched.
BOOL CopyFileA(const char* existing, const char* newName, BOOL failIfExists);

constexpr DWORD COPY_FILE_FAIL_IF_EXISTS = 0x1;
constexpr DWORD PROGRESS_CONTINUE = 0;
constexpr DWORD PROGRESS_CANCEL = 1;
constexpr DWORD PROGRESS_STOP = 2;
constexpr DWORD PROGRESS_QUIET = 3;
// Called once before the first byte and after every chunk; its answer
// continues, cancels (the target is removed) or silences the progress calls.
using CopyProgressRoutine = DWORD (*)(uint64_t totalSize, uint64_t transferred, void* data);
BOOL CopyFileExA(const char* existing, const char* newName, CopyProgressRoutine progress, void* data,
                 BOOL* cancel, DWORD copyFlags);

// Creates "<dir>\<prefix (3 bytes)><hex>.TMP"; with unique 0 the file is
// created empty under a name not yet taken. Returns the number used, 0 on failure.
UINT GetTempFileNameA(const char* dir, const char* prefix, UINT unique, char* tempFileName);

// Free space of the drive holding `root`. The classic form reports 512-byte
// sectors, 8 to a cluster, and clamps the cluster counts so that neither size
// exceeds 2 GiB (old scripts multiply the fields in 32 bits); the Ex form
// gives the true 64-bit byte counts.
BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters);
BOOL GetDiskFreeSpaceExA(const char* directory, uint64_t* freeToCaller, uint64_t* totalBytes,
                         uint64_t* totalFree);

// 1 when both names are the same existing file (after the drive map and
// case-insensitive resolution, through links); for checks before an output
// that may also be an input is truncated.
int IsSameFile(const char* nameA, const char* nameB);

// Writes `size` bytes to the host path atomically: a temporary file in the
// same folder, fsync, rename over the target. 1 or 0 with the last error set.
// For platform code that keeps its own files (the registry store).
int WriteHostFileAtomic(const std::string& hostPath, const void* data, size_t size);
// Reads a whole host file; 1 or 0 with the last error set.
int ReadHostFile(const std::string& hostPath, std::string* data);

// Tells the user on standard error why a file the start needs failed:
// "PROGRAM: `what` HOSTPATH: missing" (or "not readable", "a folder", or
// `otherwise` when the file itself can be read). The boxes only name the
// file as the game knows it; this says where it was looked for on the host.
void ReportFileProblem(const char* what, const char* name, const char* otherwise);
// The same for a value in a text file the start reads: "PROGRAM: `what`
// HOSTPATH, line N: `reason`" (no line when `line` is 0). `reason` is
// Shift-JIS, as the file's own text it may quote.
void ReportFileLineProblem(const char* what, const char* name, int line, const char* reason);
// Tells on standard error that a file could not be written where no box
// says so: "PROGRAM: file HOSTPATH not written: REASON", the reason from
// `error` (the last error of the failed call) and the folder's state.
void ReportWriteProblem(const char* name, DWORD error);

// Find-first/next with Windows wildcard rules, case-insensitive.
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];
};
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);
// The wildcard test FindFirstFileA applies to one name ("*.*" matches
// everything, "?" one character or none at the end of a name part, "*." names
// without an extension), ignoring case the Shift-JIS way.
int MatchWildcard(const char* pattern, const char* name);

// File times: conversions between FILETIME (UTC), local FILETIME,
// SYSTEMTIME and MS-DOS date and time.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);
BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out);
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out);
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* out);
BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime);
// Host time (seconds and nanoseconds since 1970, UTC) to FILETIME and back.
FILETIME FileTimeFromUnix(int64_t seconds, long nanoseconds);
void FileTimeToUnix(const FILETIME& time, int64_t* seconds, long* nanoseconds);
