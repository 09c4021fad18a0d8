// The two initialisation stages of start-up. InitPre runs before the main
// window exists: paths, the build configuration, the single instance, the
// resets. InitNext runs on the new main window: the locale check, the
// variables, the install folders, the archive, the first script, the
// surfaces, the command table and finally the main timer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/build.h"
#include "commands/pending.h"
#include "core/script/command_table.h"
#include "core/base/config.h"
#include "core/base/error.h"
#include "graphics/frame.h"
#include "core/base/input.h"
#include "core/base/next_program.h"
#include "core/base/paths.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "app/startup.h"
#include "core/base/text_names.h"
#include "app/timer_pass.h"
#include "core/base/wait_state.h"
#include "files/archive.h"
#include "files/archive_records.h"
#include "files/file_access.h"
#include "files/load_file.h"
#include "files/registry.h"
#include "files/snapshots.h"
#include "graphics/display.h"
#include "graphics/gauge.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_surface.h"
#include "graphics/window_record.h"
#include "platform/windows/box.h"
#include "platform/kernel/files.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sjis.h"
#include "platform/pixels/surface.h"
#include "platform/kernel/system.h"
#include "platform/windows/window.h"
#include "resources/string_table.h"
#include "sound/pending.h"
#include "text/kanji_window.h"
#include "text/pending.h"


// Variables below the configured counts: the system variables and the
// engine's own area.
static constexpr int64_t FixedVarCount = 2000;
// A variable array larger than this is taken as a failed allocation.
static constexpr int64_t VarCountLimit = 0x10000000;

// String-table ids in loading order, and the buffer each entry is loaded with.
static const int StringLoadOrder[ConfigEntryCount] = {1, 2, 3, 4, 5, 6, 7, 8, 18, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19};
static int StringBufferSize(int id) {
  return (id == 6 || id == 7 || id == 8 || id == 18 || id == 9) ? 260 : 256;
}

static bool IsPrintableAscii(char c) { return (unsigned char)c >= 0x20 && (unsigned char)c < 0x80; }

static int LoadConfigFromStringTable(bool loadFirstScript) {
  for (int id : StringLoadOrder) {
    if (id == CfgFirstScript && !loadFirstScript) continue;
    if (LoadStringA((UINT)id, ConfigEntry[id], StringBufferSize(id)) == 0) return 0;
  }
  return 1;
}

// The configuration file's bytes; 0 when it cannot be read.
static int ReadConfigFile(std::vector<char>* data) {
  HANDLE file = CreateFileA(ConfigFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, 0);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  // Only the first 19 lines matter; a huge file is read no further.
  constexpr DWORD ReadLimit = ConfigEntryCount * ConfigEntrySize;
  if (size == INVALID_FILE_SIZE || high || size > ReadLimit) size = ReadLimit;
  data->resize(size);
  DWORD got = 0;
  BOOL ok = size == 0 || ReadFile(file, data->data(), size, &got, nullptr);
  CloseHandle(file);
  if (!ok) return 0;
  data->resize(got);
  return 1;
}

// Where each entry came from (by id), when a configuration file was read,
// so that a value the start cannot use is pointed at in the file.
static ConfigLineOrigin ConfigOrigin[ConfigEntryCount + 1];
static bool ConfigFromFile;

// Splits the configuration file into the 19 entries; 0 when it cannot be read.
static int LoadConfigFromFile(bool loadFirstScript) {
  static char scratch[ConfigEntrySize];
  char* dest[ConfigEntryCount];
  for (int i = 0; i < ConfigEntryCount; i++) {
    int id = ConfigFileOrder[i];
    dest[i] = (id == CfgFirstScript && !loadFirstScript) ? scratch : ConfigEntry[id];
  }
  std::vector<char> data;
  if (!ReadConfigFile(&data)) return 0;
  std::string form = ConfigTextFormProblem(data.data(), data.size());
  if (!form.empty())
    ReportFileLineProblem("configuration file", ConfigFileName, 0,
                          (form + "; the file is read as Shift-JIS text with CRLF or LF line ends").c_str());
  ConfigLineOrigin origin[ConfigEntryCount];
  SplitConfigLines(data.data(), data.size(), dest, origin);
  for (int i = 0; i < ConfigEntryCount; i++) ConfigOrigin[ConfigFileOrder[i]] = origin[i];
  ConfigFromFile = true;
  return 1;
}

// What the entries checked at start mean, for the line that names a bad one.
static const char* ConfigMeaning(int id) {
  switch (id) {
    case CfgBaseWidth: return "the width of the script area";
    case CfgBaseHeight: return "the height of the script area";
    case CfgVarCountA: return "variable count A";
    case CfgVarCountB: return "variable count B";
    case CfgFirstScript: return "the first script";
    case CfgKanjiWidth: return "the width of the text surface";
    case CfgKanjiHeight: return "the height of the text surface";
    default: return "the entry";
  }
}

// Says on standard error which line of the configuration file holds entry
// `id`, what it reads and what it must be. The built-in table is never wrong.
static void ReportConfigValue(int id, const char* wanted) {
  if (!ConfigFromFile) return;
  int fileLine = 0;
  for (int i = 0; i < ConfigEntryCount; i++)
    if (ConfigFileOrder[i] == id) fileLine = i + 1;
  // The value as read, cut on a character boundary.
  const char* value = ConfigEntry[id];
  constexpr size_t Shown = 40;
  size_t n = 0;
  while (value[n]) {
    size_t len = _ismbblead((unsigned char)value[n]) && value[n + 1] ? 2 : 1;
    if (n + len > Shown) break;
    n += len;
  }
  std::string quoted = value[0] ? "\"" + std::string(value, n) + (value[n] ? "...\"" : "\"") : "empty";
  const ConfigLineOrigin& o = ConfigOrigin[id];
  char reason[512];
  if (o.line == 0)
    snprintf(reason, sizeof reason, "the file ends before line %d, %s (entry %d), which must be %s", fileLine,
             ConfigMeaning(id), id, wanted);
  else if (o.continued)
    snprintf(reason, sizeof reason, "longer than %d bytes; its rest, read as %s (entry %d), is %s, not %s",
             ConfigEntrySize - 1, ConfigMeaning(id), id, quoted.c_str(), wanted);
  else
    snprintf(reason, sizeof reason, "%s (entry %d) is %s, not %s", ConfigMeaning(id), id, quoted.c_str(), wanted);
  ReportFileLineProblem("configuration file", ConfigFileName, o.line, reason);
}

static int ReadConfiguration() {
  for (auto& entry : ConfigEntry) entry[0] = 0;
  ConfigFromFile = false;
  bool loadFirstScript = MainTextName()[0] == 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(ConfigFileName, &found);
  if (search == INVALID_HANDLE_VALUE) {
    if (!LoadConfigFromStringTable(loadFirstScript)) return 0;
  } else {
    // A configuration file that exists but cannot be read fails the start
    // rather than running on the built-in table.
    int ok = LoadConfigFromFile(loadFirstScript);
    FindClose(search);
    if (!ok) {
      ReportFileProblem("configuration file", ConfigFileName, "found, but it could not be read");
      return 0;
    }
  }

  for (int id : StringLoadOrder) CutAtControlChar(ConfigEntry[id]);
  LimitCaption(ConfigEntry[CfgCaption]);
  ExpandStar(ConfigEntry[CfgCaption]);
  strcpy(MainClassName, ConfigEntry[CfgCaption]);
  for (int id : StringLoadOrder)
    if (id != CfgCaption) ExpandStar(ConfigEntry[id]);
  if (loadFirstScript) SetTextName(NameSo4File, ConfigEntry[CfgFirstScript]);
  return 1;
}

// 1 mutex held or none wanted, -1 another instance holds it, -2 it failed.
static int TakeSingleInstanceMutex() {
  const char* name = ConfigString(CfgMutexName);
  if (!IsPrintableAscii(name[0])) return 1;  // empty or double-byte: no mutex
  return TakeInstanceMutex(name);
}

int InitPre() {
  ClearSnapshots();
  ClearNextProgram();

  while (!GetModuleFileNameA(ModulePath, sizeof ModulePath)) {
    if (MessageBox(0, "GetModuleFilenameが実行できません", nullptr, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
      return 0;
  }
  DeriveModuleNames();
  if (!ReadConfiguration()) return 0;

  ReadMouseButtonSwap();

  int mutex = TakeSingleInstanceMutex();
  if (mutex < 0) return mutex;

  RequestTextFont(16, 0, "ＭＳ ゴシック");
  // A start in a process that ran the engine before gets the weights a fresh
  // process has.
  ResetTextAAWeights();

  ResetWindowRecords();
  WindowRecord* main = &WindowTable[MainWindowRecord];
  main->width = ConfigNumber(CfgBaseWidth);
  main->height = ConfigNumber(CfgBaseHeight);
  main->kind = 1;
  // Record 0 needs a surface of this size; a size no surface can have fails
  // here, before the window's zoomed and outer sizes are derived from it.
  bool sized = true;
  for (int id : {CfgBaseWidth, CfgBaseHeight}) {
    int side = ConfigNumber(id);
    if (side >= 1 && side <= MaxSurfaceSide) continue;
    ReportConfigValue(id, ("a number from 1 to " + std::to_string(MaxSurfaceSide)).c_str());
    sized = false;
  }
  if (!sized) return 0;

  ResetWaitState();
  ResetStringBases();

  ResetEngine();
  ClearMenuTable();
  if (CurrentBuild->hasMmxTest) DetectMmx();
  ProbeWave32k();
  MakeResampleTable();
  SetSelectLayerBpp(8);
  if (CurrentBuild->hasTransitions) InitExtension();
  return 1;
}

// The variable counts from entries 4 and 5. Count A is part of the saved
// games' layout and stays as configured; count B is raised when the array
// would not reach past the system variables and every string variable.
static int64_t ConfiguredVarCount() {
  int a = ConfigNumber(CfgVarCountA);
  int b = ConfigNumber(CfgVarCountB);
  int64_t minimumB = (int64_t)ScriptVarMinimum - FixedVarCount - a;
  if (minimumB > INT32_MAX) minimumB = INT32_MAX;
  if (b < minimumB) b = (int)minimumB;
  SetVarCounts(a, b);
  return FixedVarCount + VarCountA + VarCountB;
}

static int AllocateVariables(HWND hwnd) {
  bool kept = ScriptVars != nullptr;
  int64_t count = ConfiguredVarCount();
  if (count > VarCountLimit) {
    // More variables than the engine holds: the box below cannot be
    // answered with success, so the configuration is named.
    std::string wanted = "a count that keeps all variables within " + std::to_string(VarCountLimit);
    ReportConfigValue(ConfigNumber(CfgVarCountA) >= ConfigNumber(CfgVarCountB) ? CfgVarCountA : CfgVarCountB,
                      wanted.c_str());
  }
  for (;;) {
    if (count <= VarCountLimit && AllocScriptVars((uint32_t)count)) break;
    if (MessageBox(hwnd, "メモリーが確保できません", ConfigString(CfgCaption), MB_RETRYCANCEL | MB_ICONEXCLAMATION) !=
        IDRETRY)
      return 0;
  }
  // A new store comes zeroed from the system; one kept from before is cleared.
  if (kept) ZeroScriptVars();
  SetSystemVarStartValues();
  return 1;
}

// A folder named by a registry value (entries 9 and 15), with "\" appended.
// 1 read or not configured, 0 the read failed.
static int ReadRegistryFolder(const char* regPath, char* folder) {
  folder[0] = 0;
  if (!IsPrintableAscii(regPath[0]) || RegExists(regPath) != 1) return 1;
  if (!RegRead(regPath, folder, SearchDirSize - 1)) {
    folder[0] = 0;
    return 0;
  }
  folder[SearchDirSize - 2] = 0;
  AddTrailingBackslash(folder, SearchDirSize);
  return 1;
}

// A file of the game as the reports name it: a name without a folder is the
// program folder's.
static std::string GameFilePath(const char* name) {
  if (!strchr(name, ':') && name[0] != '\\') return std::string(ProgramDir) + name;
  return name;
}
// Says on standard error where a file of the game was looked for and what
// is wrong with it.
static void ReportGameFile(const char* what, const char* name, const char* otherwise) {
  ReportFileProblem(what, GameFilePath(name).c_str(), otherwise);
}
// The same when the file itself is not the problem: `reason` is said as it is.
static void ReportGameFileState(const char* what, const char* name, const char* reason) {
  ReportFileLineProblem(what, GameFilePath(name).c_str(), 0, reason);
}

static int OpenDataArchive(HWND hwnd) {
  for (int id : {CfgArchiveData, CfgArchiveList, CfgArchiveTags})
    if (!IsPrintableAscii(ConfigEntry[id][0])) ConfigEntry[id][0] = 0;
  const char* data = ConfigString(CfgArchiveData);
  if (_mbsicmp(data, "DEBUG") == 0) {
    InitKVXExe(ModulePath);
    return 1;
  }
  if (_mbsicmp(data, "EXE") == 0) {
    if (InitKVXExe(ModulePath)) return 1;
    MessageBox(hwnd, "ファイルが壊れています。ファイルを確認してください。(InitKVXExe)", ConfigString(CfgCaption),
               MB_ICONEXCLAMATION);
    return 0;
  }
  const char* list = ConfigString(CfgArchiveList);
  if (!data[0] || !list[0]) return 1;  // loose files only
  const char* tags = ConfigString(CfgArchiveTags);
  if (OpenMainArchive(data, list, tags[0] ? tags : nullptr, 0)) return 1;
  // A part that cannot be opened is the fault, and only it is named;
  // parts that all open but do not fit together are the archive's damage.
  const struct {
    const char* what;
    const char* name;
  } parts[] = {{"archive data file", data}, {"archive directory file", list}, {"archive attribute file", tags}};
  bool partMissing = false;
  for (const auto& part : parts) {
    if (!part.name[0] || PlainFileExists(part.name)) continue;
    ReportGameFile(part.what, part.name, "found, but it could not be opened");
    partMissing = true;
  }
  if (partMissing) return 0;
  static const char Damaged[] = "found; the archive is damaged or its parts do not belong together";
  for (const auto& part : parts)
    if (part.name[0]) ReportGameFile(part.what, part.name, Damaged);
  return 0;
}

// Windows 95 and NT 4 have no display-mode call with a device name.
static void LookUpDisplayModeFunction() {
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = 148;
  GetVersionEx(&info);
  bool old = info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS
                 ? (info.dwMajorVersion < 4 || (info.dwMajorVersion == 4 && info.dwMinorVersion < 10))
                 : info.dwMajorVersion < 5;
  SetDisplayModeExAvailable(old ? 0 : 1);
}

// Says why the archive could not supply a first script that is nowhere:
// an archive that was never opened (which part is missing, or no archive
// appended to the program), or one whose directory lacks the name.
static void ReportArchiveWithoutFirstScript() {
  const char* data = ConfigString(CfgArchiveData);
  const char* list = ConfigString(CfgArchiveList);
  const char* tags = ConfigString(CfgArchiveTags);
  const char* script = MainTextName();
  char reason[1024];
  bool appended = _mbsicmp(data, "DEBUG") == 0 || _mbsicmp(data, "EXE") == 0;
  if (!appended && (!data[0] || !list[0])) {
    ReportGameFileState("first script", script,
                        "no archive is configured (entries 7 and 8), so it was looked for as a loose file only");
    return;
  }
  if (ArchiveSlotHandle(MainArchiveSlot) == INVALID_HANDLE_VALUE) {
    if (appended) {
      snprintf(reason, sizeof reason, "carries no archive, so %s was looked for as a loose file only", script);
      ReportFileLineProblem("program file", ModulePath, 0, reason);
      return;
    }
    const char* absent = !PlainFileExists(list) ? list : tags[0] && !PlainFileExists(tags) ? tags : nullptr;
    if (absent) ReportGameFile(absent == list ? "archive directory file" : "archive attribute file", absent, "found");
    snprintf(reason, sizeof reason,
             "not opened, since its %s %s could not be read; %s was looked for as a loose file only",
             absent == tags ? "attribute file" : "directory file", absent ? absent : list, script);
    ReportGameFileState("archive data file", data, reason);
    return;
  }
  DWORD size = ArchiveSlotDirectorySize(MainArchiveSlot);
  DWORD count = ArchiveSlotMemberCount(MainArchiveSlot);
  const char* name = appended ? ModulePath : list;
  if (size % LstRecordSize)
    snprintf(reason, sizeof reason,
             "damaged: %u bytes are no whole number of %u-byte records; of its %u whole records none is %s",
             (unsigned)size, (unsigned)LstRecordSize, (unsigned)count, script);
  else
    snprintf(reason, sizeof reason, "none of its %u records is %s", (unsigned)count, script);
  if (appended)
    ReportFileLineProblem("program file", name, 0,
                          (std::string("the appended archive's directory: ") + reason).c_str());
  else
    ReportGameFileState("archive directory file", name, reason);
}

// Says why the first script, found, cannot be run: a loose file by its
// path, a member of an archive by the archive's data file.
static void ReportFirstScript(const char* problem) {
  const char* script = MainTextName();
  int slot;
  DWORD record;
  if (PlainFileExists(script) || !LookupArchiveMember(script, &slot, &record)) {
    ReportGameFile("first script", script, ("found, but it " + std::string(problem)).c_str());
    return;
  }
  const char* data = ArchiveSlotDataPath(slot);
  bool appended = _mbsicmp(data, ModulePath) == 0;
  std::string reason = std::string(appended ? "its appended archive's member " : "its member ") + script +
                       ", the first script, " + problem;
  ReportFileLineProblem(appended ? "program file" : "archive data file", data, 0, reason.c_str());
}

static int LoadFirstScript() {
  FileBuffer bytes;
  if (!LoadFileAlloc(MainTextName(), &bytes, LoadPacked)) {
    if (!MainTextName()[0]) {
      // Only a configuration file leaves the name empty.
      ReportConfigValue(CfgFirstScript, "the name of a file");
      return 0;
    }
    if (!FileExistsAnywhere(MainTextName())) {
      ReportGameFile("first script", MainTextName(), "found, but it could not be loaded");
      ReportArchiveWithoutFirstScript();
      return 0;
    }
    const char* problem = LoadFileProblem();
    ReportFirstScript(problem[0] ? (std::string("cannot be loaded: ") + problem).c_str() : "cannot be loaded");
    return 0;
  }
  bytes.resize(gLoadedSize);
  ScriptTextRef text = MakeScriptText(std::move(bytes));
  if (!text) {
    ReportFirstScript("is no script the engine can run");
    return 0;
  }
  SetMainText(text);
  return 1;
}

// Only Windows 95 and NT 3 need the wheel's registered message.
static void RegisterWheelMessage() {
  DWORD v = GetVersion();
  int major = v & 0xFF, minor = (v >> 8) & 0xFF;
  bool is9x = (v & 0x80000000u) != 0;
  bool wanted = (is9x && major == 4 && minor == 0) || (!is9x && major == 3 && minor == 0);
  RegisterWheelRollMsg(wanted);
}

int InitNext(HWND hwnd) {
  if (CurrentBuild->hasDirectSound) ClearSoundTables();
  KeepMainMenu(hwnd);

  if (GetUserDefaultLangID() != LANG_ID_JAPANESE) {
    ReportLocaleProblem();
    ErrorBox("日本語に対応してません", MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    return 0;
  }

  SetProgramDir();
  if (!AllocateVariables(hwnd)) return 0;

  ClearTextNames();
  ClearTextLevels();
  ClearSoundSlots();

  if (!ReadRegistryFolder(ConfigString(CfgInstallDirReg), InstallDir)) return 0;
  if (!ReadRegistryFolder(ConfigString(CfgCdromDirReg), CdromDir)) CdromDir[0] = 0;

  if (!OpenDataArchive(hwnd)) return 0;
  LookUpDisplayModeFunction();

  if (!LoadFirstScript()) return 0;
  ResetScriptStacks();

  BuildIdentityPalette();
  // A side the surface can never have: the box below cannot be answered
  // with success, so the configuration is named.
  for (int id : {CfgKanjiWidth, CfgKanjiHeight})
    if (ConfigNumber(id) > MaxKanjiSide)
      ReportConfigValue(id, ("a number up to " + std::to_string(MaxKanjiSide)).c_str());
  while (!CreateKanjiWindow(hwnd, ConfigNumber(CfgKanjiWidth), ConfigNumber(CfgKanjiHeight))) {
    if (ErrorBox("CreateKanjiWindowに失敗しました", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return 0;
  }
  if (!CreateDIB(hwnd, MainWindowRecord, EngineColourTable, 8)) return 0;
  MeasureMenuHeight();
  RegisterWheelMessage();

  FillCommandTable();
  BuildWindowPtrTable();
  ClearLibTable();

  if (!CreateSelectLayers(ConfigNumber(CfgSelectWidth), ConfigNumber(CfgSelectHeight))) return 0;
  InitDefMoji(hwnd);
  return StartMainTimer(hwnd);
}
