// Starting programs from a Windows command line. The three programs of this
// tree (NAVRE.EXE, SETUP.EXE, PELDRIN.EXE, in any case and any folder) start
// our own binaries found beside the running one; any other program fails as
// a missing file would. The command line is split by the Windows rules.
#pragma once
#include "platform/wintypes.h"
#include <string>
#include <vector>

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  DWORD dwProcessId;
};

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

constexpr DWORD ERROR_DIRECTORY = 267;

// Starts `commandLine` (Shift-JIS) in `currentDir` (a Windows-form folder;
// null or empty: the current one). The child gets the layer's options
// (--headless when this run is, --game-dir the folder the program path
// names) before the command line's own arguments. Returns 1 and fills
// `info`, or 0 with *error (optional) and the last error set:
// ERROR_FILE_NOT_FOUND for a program that is not ours, ERROR_PATH_NOT_FOUND
// for a folder that does not exist, ERROR_DIRECTORY for a bad working
// folder, ERROR_ACCESS_DENIED when it cannot run.
BOOL CreateProcess(const char* commandLine, const char* currentDir, PROCESS_INFORMATION* info,
                   DWORD* error);
// Waits for a started program; `ms` INFINITE (0xFFFFFFFF) waits for ever.
DWORD WaitForSingleObject(HANDLE h, DWORD ms);
BOOL GetExitCodeProcess(HANDLE process, DWORD* code);
// Priorities are best effort (nice values); the classes keep their numbers.
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
constexpr DWORD IDLE_PRIORITY_CLASS = 0x40;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x80;
constexpr DWORD REALTIME_PRIORITY_CLASS = 0x100;
BOOL SetPriorityClass(DWORD priorityClass);

// Windows command-line rules: arguments split at blanks outside quotes;
// 2n backslashes before a quote give n backslashes and the quote opens or
// closes a quoted part; 2n+1 give n backslashes and a literal quote; other
// backslashes are literal; inside quotes a doubled quote is a literal
// quote. The first word (the program) is taken up to the next blank, or
// between quotes, with no backslash rules.
std::vector<std::string> SplitCommandLine(const char* commandLine);
// The inverse for one argument: quoted only when needed.
std::string QuoteCommandArg(const std::string& arg);
// Which of our programs a Windows program path names: "navre", "setup",
// "peldrin", or empty.
std::string OwnProgramFor(const std::string& windowsProgram);
// Where our own binaries are (default: beside the running one; tests).
void SetOwnProgramDir(const char* hostDir);
