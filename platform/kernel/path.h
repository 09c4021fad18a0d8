// Windows-form paths and the drive map. The engine names every file with a
// Shift-JIS path such as "G:\DATA\FOO.SO4" or a relative one; this file turns
// such a path into a host path: drive letter to host folder, "\" to "/",
// each component matched case-insensitively against the host names (taken as
// CP932) and converted to UTF-8. It also keeps the program's current
// directory (a Windows-form path of its own; the host process never changes
// directory) and answers the path and drive queries.
//
// Drives: C: a per-user folder ($XDG_DATA_HOME/tarvi/drive_c) holding
// WINDOWS, WINDOWS\SYSTEM, TEMP and Program Files, created on demand; G: a
// per-user folder ($XDG_DATA_HOME/tarvi/drive_g) whose folder GAME is the game
// folder, so the program sees itself as G:\GAME\NAVRE.EXE, no host folder name
// ever shows in that path, and the program folder is a full folder path ("G:"
// alone would mean the current folder on G:); D: a CD-ROM drive when a
// folder is set for it; Z: the host's root.
#pragma once
#include <string>
#include <vector>
#include "platform/wintypes.h"

constexpr char SystemDriveLetter = 'C';
constexpr char CdromDriveLetter = 'D';
constexpr char GameDriveLetter = 'G';
constexpr char HostRootDriveLetter = 'Z';
// The game folder's name below the G: root; dot-free, so the first dot of
// the module path is the one before its extension.
constexpr const char GameFolderName[] = "GAME";

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

constexpr DWORD ERROR_BAD_NETPATH = 53;

// G:\GAME shows PlatformGameDir() and the module path ends in
// PlatformProgramName() (platform/system.h). Setting a game folder here
// overrides the former (tests do) and moves the current directory to G:\GAME.
// Host paths are UTF-8.
void SetGameFolder(const char* hostPath);
// The folder the CD-ROM drive shows; null or "" removes the drive.
void SetCdromFolder(const char* hostPath);
// An audio drive or image (platform/media/cd_drive.h) is behind D:, which
// is then a CD-ROM drive even without a folder (its files are not shown).
void SetCdromDevice(bool present);
// The host folder behind G:.
std::string GetGameFolder();

// The user's home folder: $HOME when it is an absolute path, else the folder
// the password database names for the user, when that folder exists; empty
// when neither names one.
std::string UserHomeFolder();
// A per-user base folder: `variable` (XDG_DATA_HOME, XDG_CONFIG_HOME) when it
// holds an absolute path, else `underHome` in the user's home; empty without
// a home, never a folder every user of the machine shares.
std::string UserBaseFolder(const char* variable, const char* underHome);

// A normalised Windows path: drive letter (upper case) and its components,
// "." and ".." resolved, trailing dots and blanks of each name removed.
struct WinPath {
  char drive = 0;
  std::vector<std::string> names;
};

// Parses `path` (absolute, drive-relative or relative to the current
// directory). With `wildLeaf` the last component may hold "*" and "?".
// 1, or 0 with the last error set (ERROR_INVALID_NAME, ERROR_PATH_NOT_FOUND,
// ERROR_FILENAME_EXCED_RANGE, ERROR_BAD_NETPATH, ERROR_INVALID_DRIVE).
int ParseWinPath(const char* path, WinPath* out, bool wildLeaf = false);
// "X:\a\b" ("X:\" for a drive root).
std::string WinPathText(const WinPath& path);

enum ResolveMode {
  ResolveExisting = 0,  // every component must exist
  ResolveNewLeaf = 1,   // the last one may be missing (its name is then converted as given)
};
// Maps the first `count` components of `path` (all with -1) to a host path.
// `leafExists` (optional) tells whether the last mapped component exists.
int ResolveWinPath(const WinPath& path, int count, std::string* hostPath, ResolveMode mode,
                   bool* leafExists = nullptr);
// Both steps at once; for platform code that hands paths to the host (process start).
int WinPathToHost(const char* winPath, std::string* hostPath, ResolveMode mode = ResolveExisting);
// The Windows form of a host path (the deepest drive whose folder holds it), 1 or 0.
int HostPathToWin(const char* hostPath, std::string* winPath);
// The host folder behind a drive letter; 0 when the letter is not mapped.
int DriveHostRoot(char letter, std::string* hostRoot);

// G:\GAME, the game folder.
WinPath GamePath();

// The current directory, as a normalised Windows path.
WinPath GetCurrentWinPath();

DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
BOOL SetCurrentDirectoryA(const char* path);
DWORD GetFullPathNameA(const char* path, DWORD size, char* buffer, char** filePart);
UINT GetWindowsDirectoryA(char* buffer, UINT size);
UINT GetSystemDirectoryA(char* buffer, UINT size);
DWORD GetTempPathA(DWORD size, char* buffer);
// "G:\GAME\NAVRE.EXE": the game folder and the module name.
DWORD GetModuleFileNameA(char* buffer, DWORD size);
DWORD GetShortPathNameA(const char* longPath, char* shortPath, DWORD size);
UINT GetDriveTypeA(const char* root);
DWORD GetLogicalDrives();

// The Windows error code for a host errno value.
DWORD WinErrorFromErrno(int err);

// Copies `text` into a caller's buffer the way the directory queries do:
// the length without NUL when it fits, else the size needed with the NUL.
DWORD CopyPathResult(const std::string& text, char* buffer, DWORD size);
