// Start-up of the layer: the options it takes off the command line, the
// choice of backend, the game folder and the program's name, and the host
// facts the engine asks for (language, system version, thread ids).
#include "platform/kernel/system.h"
#include "platform/kernel/report.h"
#include "platform/kernel/path.h"
#include "platform/media/cd_drive.h"
#include "platform/toolkit/dialog.h"
#include "platform/host/backend.h"
#include "platform/host/display_module.h"
#include "platform/windows/box.h"
#include "platform/host/headless.h"
#include "platform/kernel/process.h"
#include "platform/audio/mixer.h"
#include "platform/media/mci.h"
#include "platform/pixels/surface.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static const PlatformBackend* Current = &HeadlessBackend;
static std::string GameDir;
static std::string ProgramName = "NAVRE.EXE";
static std::string CommandLine;
static bool Headless = true;
static OSVERSIONINFO Version = {sizeof(OSVERSIONINFO), 5, 1, 2600, VER_PLATFORM_WIN32_NT, ""};

const PlatformBackend* Backend() { return Current; }
void SetBackend(const PlatformBackend* backend) { Current = backend; }

static std::string Absolute(const char* dir) {
  char buf[PATH_MAX];
  if (!realpath(dir, buf)) return std::string();
  std::string r(buf);
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

// "--name VALUE" or "--name=VALUE"; returns the value and how many
// arguments it used, or null when argv[i] is not this option.
static const char* OptionValue(int argc, char** argv, int i, const char* name, int* used) {
  size_t n = strlen(name);
  if (strncmp(argv[i], name, n) != 0) return nullptr;
  if (argv[i][n] == '=') {
    *used = 1;
    return argv[i] + n + 1;
  }
  if (argv[i][n] != 0) return nullptr;
  *used = 2;
  return i + 1 < argc ? argv[i + 1] : "";
}

static std::string Summary;

void PlatformSetSummary(const char* summary) { Summary = summary ? summary : ""; }

static void PrintUsage(const char* name) {
  printf("Usage: %s [OPTION]... [/DSN]\n", name);
  if (!Summary.empty()) printf("%s\n", Summary.c_str());
  printf(
      "\n"
      "  --game-dir DIR         the game folder (default: the current folder)\n"
      "  --headless             run without a window; chosen by itself when no\n"
      "                         display can be opened\n"
      "  --box-answers FILE     answers for message boxes in headless runs, one\n"
      "                         per line (ok, cancel, retry, yes, no...)\n"
      "  --dialog-answers FILE  scripted actions for dialogs in headless runs\n"
      "  --cd PATH              the CD-ROM drive D: (a folder, a CUE sheet of a\n"
      "                         disc image or a drive's device node)\n"
      "  --help                 show this help and exit\n"
      "  --version              show the version and exit\n"
      "  /DSN                   no DirectSound channels (wave sound stays silent)\n"
      "\n"
      "The engine needs a Japanese locale: run it with LANG=ja_JP.UTF-8.\n");
}

static bool BoxAnswersGiven = false, DialogAnswersGiven = false;

int PlatformInit(int* argc, char** argv) {
  // The name the user typed the program by starts its lines on stderr.
  SetReportName(*argc > 0 ? argv[0] : nullptr);
  const char* name = ReportName();
  for (int i = 1; i < *argc; i++) {
    // A value of an option is no option of its own.
    if (strcmp(argv[i], "--game-dir") == 0 || strcmp(argv[i], "--box-answers") == 0 ||
        strcmp(argv[i], "--dialog-answers") == 0 || strcmp(argv[i], "--cd") == 0) {
      i++;
      continue;
    }
    if (strcmp(argv[i], "--help") == 0) {
      PrintUsage(name);
      return -1;
    }
    if (strcmp(argv[i], "--version") == 0) {
      printf("%s (tarvi) %s\n", name, TARVI_VERSION);
      return -1;
    }
  }
  bool headless = false;
  const char* gameDir = nullptr;
  const char* answers = nullptr;
  const char* dialogAnswers = nullptr;
  const char* cd = nullptr;
  int out = 1;
  for (int i = 1; i < *argc;) {
    int used = 0;
    const char* v;
    if (strcmp(argv[i], "--headless") == 0) {
      headless = true;
      used = 1;
    } else if ((v = OptionValue(*argc, argv, i, "--game-dir", &used))) {
      gameDir = v;
    } else if ((v = OptionValue(*argc, argv, i, "--box-answers", &used))) {
      answers = v;
    } else if ((v = OptionValue(*argc, argv, i, "--dialog-answers", &used))) {
      dialogAnswers = v;
    } else if ((v = OptionValue(*argc, argv, i, "--cd", &used))) {
      cd = v;
    }
    // Other double-dash words are mistakes; the engine's own switches start
    // with one slash or one minus and pass on to it.
    if (!used && strncmp(argv[i], "--", 2) == 0 && argv[i][2]) {
      ReportLine("unknown option %s (--help lists the options)", argv[i]);
      return 0;
    }
    // A bare word is no option of ours; it is said, and it reaches the
    // engine as it stands, whose scan skips what is not a switch, so
    // "/D S N" runs as "/D" does.
    if (!used && argv[i][0] != '-' && argv[i][0] != '/')
      ReportLine("%s is not an option; the engine passes over it unless it holds the switch /DSN "
                 "(--help lists the options)",
                 argv[i]);
    if (used == 2 && i + 1 >= *argc) {
      ReportLine("%s needs a value", argv[i]);
      return 0;
    }
    if (used) {
      i += used;
      continue;
    }
    argv[out++] = argv[i++];
  }
  *argc = out;
  argv[out] = nullptr;

  // The drives C: and G: and the registry store are the user's own folders;
  // without a home to keep them in the start is refused, rather than sharing
  // a folder every user of the machine can write.
  if (UserBaseFolder("XDG_DATA_HOME", ".local/share").empty() ||
      UserBaseFolder("XDG_CONFIG_HOME", ".config").empty()) {
    const char* home = getenv("HOME");
    std::string said = home && *home ? std::string("\"") + home + "\", not an absolute path" : std::string("unset");
    ReportLine("no home folder: HOME is %s and the password database names no home folder for user %u; "
               "set HOME to your home folder",
               said.c_str(), (unsigned)getuid());
    return 0;
  }

  // Without a display there is nothing else to run on; a display that
  // cannot be opened leaves the run headless too.
  const char* display = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  bool noDisplay = !(display && *display) && !(wayland && *wayland);
  Headless = headless || noDisplay;
  if (noDisplay && !headless) ReportLine("no display (DISPLAY and WAYLAND_DISPLAY are unset); running headless");
  HeadlessReset();
  if (!Headless && !RealDisplayStart()) Headless = true;
  if (Headless) ScreenImagesKeep(false);

  // An empty value is a mistake (an unset shell variable), not the current folder.
  if (gameDir && !*gameDir) {
    ReportLine("--game-dir is empty: name the game folder, or leave the option out for the current folder");
    return 0;
  }
  const char* given = gameDir ? gameDir : ".";
  struct stat st;
  bool found = stat(given, &st) == 0;
  if (!found || !S_ISDIR(st.st_mode)) {
    const char* why = found ? "a file, not a folder" : errno == EACCES ? "not reachable" : "missing";
    ReportLine("game folder %s: %s", given, why);
    return 0;
  }
  std::string dir = Absolute(given);
  if (dir.empty()) {
    ReportLine("game folder %s: %s", given, strerror(errno));
    return 0;
  }
  GameDir = dir;
  if (answers && !BoxLoadAnswers(answers)) return 0;
  if (dialogAnswers && !DialogLoadAnswers(dialogAnswers)) return 0;
  BoxAnswersGiven = answers != nullptr;
  DialogAnswersGiven = dialogAnswers != nullptr;
  if (cd && *cd) {
    // A folder shows its files on D:; a drive or a CUE sheet plays audio.
    if (stat(cd, &st) == 0 && S_ISDIR(st.st_mode)) {
      SetCdromFolder(cd);
    } else if (!CdDriveSetSource(cd)) {
      ReportLine("no CD drive or image %s", cd);
      return 0;
    }
  }

  CommandLine.clear();
  for (int i = 1; i < *argc; i++) {
    if (i > 1) CommandLine += ' ';
    CommandLine += QuoteCommandArg(argv[i]);
  }
  return 1;
}

void PlatformShutdown() {
  // An answer that found no box or dialog, or a box or dialog that found no
  // answer, is a script of answers out of step with the run.
  if (BoxAnswersGiven) BoxReportLeftovers();
  if (DialogAnswersGiven) DialogReportLeftovers();
  // As the system does at a process's end: media devices left open are
  // closed and the sound output stops (its threads end before the program's
  // statics go), then the display.
  MciReset();
  AudioStop();
  RealDisplayStop();
}

int PlatformIsHeadless() { return Headless ? 1 : 0; }

const char* PlatformGameDir() {
  if (GameDir.empty()) GameDir = Absolute(".");
  return GameDir.c_str();
}

void PlatformSetProgramName(const char* name) { ProgramName = name ? name : ""; }
const char* PlatformProgramName() { return ProgramName.c_str(); }
const char* PlatformCommandLine() { return CommandLine.c_str(); }

// ---- language ----

WORD LangIdFromLocale(const char* locale) {
  static const struct {
    const char* prefix;
    WORD id;
  } Table[] = {{"ja", 0x0411}, {"japanese", 0x0411}, {"en", 0x0409}, {"zh", 0x0804}, {"ko", 0x0412},
               {"de", 0x0407}, {"fr", 0x040C}, {"es", 0x0C0A}, {"it", 0x0410}};
  if (!locale) return LANG_ID_ENGLISH_US;
  for (const auto& t : Table) {
    // The language is the letters before "_", "." or "@" ("japanese" is an
    // older name of the Japanese locale).
    size_t n = strlen(t.prefix);
    if (strncmp(locale, t.prefix, n) == 0) {
      char next = locale[n];
      if (next == 0 || next == '_' || next == '.' || next == '@' || next == '-') return t.id;
    }
  }
  return LANG_ID_ENGLISH_US;
}

void ReportLocaleProblem() {
  const char* source = "LANG";
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = getenv(name);
    if (v && *v) {
      source = name, value = v;
      break;
    }
  }
  ReportLine("the engine runs only in a Japanese locale (%s is %s%s%s); run it with LANG=ja_JP.UTF-8%s", source,
             value ? "\"" : "", value ? value : "unset", value ? "\"" : "",
             strcmp(source, "LANG") == 0 ? "" : " and without LC_ALL or LC_MESSAGES set to another language");
}

WORD GetUserDefaultLangID() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = getenv(name);
    if (v && *v) return LangIdFromLocale(v);
  }
  return LANG_ID_ENGLISH_US;
}

// ---- version ----

void HeadlessSetVersion(DWORD platformId, DWORD major, DWORD minor, DWORD build) {
  Version.dwPlatformId = platformId;
  Version.dwMajorVersion = major;
  Version.dwMinorVersion = minor;
  Version.dwBuildNumber = build;
}

void HeadlessSetCsdVersion(const char* text) {
  snprintf(Version.szCSDVersion, sizeof Version.szCSDVersion, "%s", text ? text : "");
}

BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFO)) return 0;
  *info = Version;
  return 1;
}

DWORD GetVersion() {
  DWORD v = (Version.dwMajorVersion & 0xFF) | ((Version.dwMinorVersion & 0xFF) << 8);
  if (Version.dwPlatformId == VER_PLATFORM_WIN32_NT)
    v |= (Version.dwBuildNumber & 0x7FFF) << 16;
  else
    v |= 0x80000000u;
  return v;
}

DWORD GetCurrentThreadId() { return (DWORD)syscall(SYS_gettid); }
DWORD GetCurrentProcessId() { return (DWORD)getpid(); }
