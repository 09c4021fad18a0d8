// The layer's start-up and the host facts the engine asks about: the layer's
// own command-line options, the game folder, the user's language, the
// system version, the single-instance mutex and kernel handles.
#pragma once
#include "platform/wintypes.h"

// Takes the layer's options off the command line before the engine sees it:
//   --headless          run without a display (also chosen when neither
//                       DISPLAY nor WAYLAND_DISPLAY is set)
//   --game-dir DIR      the game folder (default: the current directory)
//   --box-answers FILE  scripted message-box answers (see box.h)
//   --dialog-answers FILE  scripted dialog actions (see toolkit/dialog.h)
//   --cd PATH           the CD-ROM drive D:: a CD device node or a CUE sheet
//                       (audio, see media/cd_drive.h) or a folder (files)
// Both "--opt VALUE" and "--opt=VALUE" are accepted. argv keeps argv[0] and
// the engine's switches (words starting with "/" or "-") in order; a bare
// word is said on stderr and left out; argc is lowered. Returns 1, or 0
// after printing why to stderr (missing value, no such folder, unreadable
// file, an unknown double-dash option, no home folder for the user's own
// folders); -1 after printing the help (--help) or
// the version (--version), when the program has nothing more to do.
int PlatformInit(int* argc, char** argv);
// One line on what the program does, printed by --help under its usage.
void PlatformSetSummary(const char* summary);
// Ends the layer: the backend, open windows and handles.
void PlatformShutdown();
int PlatformIsHeadless();
// The game folder as a host path (UTF-8, absolute, no trailing "/").
const char* PlatformGameDir();
// The program's own file name as the engine sees it ("NAVRE.EXE"...),
// recorded by the entry so the file layer can present the module path.
void PlatformSetProgramName(const char* name);
const char* PlatformProgramName();
// The arguments the engine gets, joined as a Windows command line (without
// the program name), as WinMain would receive it.
const char* PlatformCommandLine();

// The user's default language from LC_ALL, LC_MESSAGES or LANG (the first
// one set): "ja..." is Japanese (0x0411).
constexpr WORD LANG_ID_JAPANESE = 0x0411;
constexpr WORD LANG_ID_ENGLISH_US = 0x0409;
WORD GetUserDefaultLangID();
// Tells the user on standard error that the engine needs a Japanese locale,
// naming the variable that chose the current one and LANG=ja_JP.UTF-8.
void ReportLocaleProblem();
// The language a locale string names (exposed for tests).
WORD LangIdFromLocale(const char* locale);

// The system version: NT 5.1 unless a headless test asks for another.
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
BOOL GetVersionEx(OSVERSIONINFO* info);
// Low byte major, next byte minor, high word build; bit 31 set on 9x.
DWORD GetVersion();

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Named mutexes: one per-user lock file per name, held with flock while a
// handle is open, so a second program asking for the same name learns that
// it exists. Returns 0 on failure. When another holder exists the handle
// names that mutex, *alreadyExists (optional) is set to 1 and GetLastError
// reports ERROR_ALREADY_EXISTS (183).
HANDLE CreateMutex(const char* name, BOOL initialOwner, BOOL* alreadyExists);
BOOL ReleaseMutex(HANDLE mutex);
// The folder that holds the lock files (for tests).
const char* MutexLockDir();

// Kernel handles (mutexes, processes; the file layer adds its own kinds).
// A kind registers how its objects are closed; CloseHandle dispatches.
enum HandleKind : uint8_t {
  HandleNone = 0,
  HandleMutex = 1,
  HandleProcess = 2,
  HandleFile = 3,
  HandleFind = 4,
  HandleEvent = 5,
  HandleThread = 6,
};
using HandleCloser = BOOL (*)(uint32_t object);
HANDLE HandleOpen(HandleKind kind, uint32_t object, HandleCloser closer);
// 1 and the object when `h` is an open handle of `kind`.
int HandleLookup(HANDLE h, HandleKind kind, uint32_t* object);
BOOL CloseHandle(HANDLE h);
