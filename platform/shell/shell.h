// The shell's services for scripts: opening a file or address with the
// desktop's handler (xdg-open; headless runs only record it), the special
// folders (the C: drive's Windows folders and the XDG user folders), the
// system parameters call (recorded), and starting the helper processes of
// self-removal: the shell twin of the removal batch and a temporary copy
// of the running program.
#pragma once
#include <string>
#include <vector>

#include "platform/wintypes.h"

// Opens `file` (a Windows-form path or an address) with `verb`. Returns a
// value above 32 on success, else a classic error number (2: not found).
uintptr_t ShellExecuteA(HWND owner, const char* verb, const char* file, const char* params, const char* dir,
                        int show);
// What headless runs recorded: "verb|file" per call.
const std::vector<std::string>& ShellExecuteLog();

// Special folders by their CSIDL number.
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_FAVORITES = 0x0006;
constexpr int CSIDL_STARTUP = 0x0007;
constexpr int CSIDL_RECENT = 0x0008;
constexpr int CSIDL_SENDTO = 0x0009;
constexpr int CSIDL_STARTMENU = 0x000B;
constexpr int CSIDL_MYMUSIC = 0x000D;
constexpr int CSIDL_MYVIDEO = 0x000E;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_FONTS = 0x0014;
constexpr int CSIDL_TEMPLATES = 0x0015;
constexpr int CSIDL_COMMON_STARTMENU = 0x0016;
constexpr int CSIDL_COMMON_PROGRAMS = 0x0017;
constexpr int CSIDL_COMMON_STARTUP = 0x0018;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_PROFILE = 0x0028;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x002B;

// The folder's Windows-form path (MAX_PATH bytes), made when missing: the
// C: drive's folders, and the user's folders (the desktop, documents...)
// where user-dirs.dirs, else XDG_<NAME>_DIR, names them, else under the
// home folder, as xdg-user-dir finds them. A user folder that cannot be made
// is named on standard error with the reason, and its path is still given.
// 1, or 0 for a number without a folder here.
int GetSpecialFolderPath(int csidl, char* path);
// The same path without making anything.
int LookUpSpecialFolder(int csidl, char* path);
// Makes the special folder that holds the file `path` (Windows form) when
// it is missing, as GetSpecialFolderPath does: a shortcut written on the
// desktop after the desktop was asked for can be retried once the user has
// mended what kept the folder from being made. 1 when `path` lies directly
// in a special folder and it exists now.
int MakeSpecialFolderOf(const char* path);

// Recorded and answered with success; nothing on the host changes.
BOOL SystemParametersInfoA(UINT action, UINT param, const void* data, UINT winIni);
const std::vector<std::string>& SystemParametersLog();

// Starts the shell twin of the removal batch (written beside `batchPath`
// under the same name with ".sh"): it waits until this process has ended,
// deletes `programPath` (refused unless it lies in the game folder),
// removes `folder` when it is empty, and deletes the batch and itself.
// All three are Windows-form paths. 1 started, 0 otherwise.
int StartSelfRemovalScript(const char* programPath, const char* folder, const char* batchPath);

// Copies the running program's host binary to `copyPath` (Windows form).
BOOL CopyRunningProgram(const char* copyPath);
// Starts the copy at `copyPath` on the same game folder with the Windows
// command-line arguments `args`; the copy's file is removed once it runs.
// 1 started, 0 otherwise.
int StartProgramCopy(const char* copyPath, const char* args);
