// Main commands for files, folders and drives: existence and pattern tests,
// the folder queries, changing, creating and removing folders, copies,
// deletes, free space, drive types and the main archive.
#include <cstring>
#include <string>

#include "core/script/command_frame.h"
#include "commands/command_util.h"
#include "core/script/command_table.h"
#include "core/base/config.h"
#include "core/script/expr.h"
#include "core/base/paths.h"
#include "files/file_access.h"
#include "core/base/script_vars.h"
#include "core/base/text_names.h"
#include "files/archive.h"
#include "files/copy_file_exp.h"
#include "commands/copy_meter.h"
#include "platform/kernel/files.h"
#include "platform/kernel/path.h"
#include "platform/shell/progman.h"
#include "platform/shell/shell.h"
#include "platform/kernel/system.h"
#include "core/base/wait_state.h"

static char* NameSlot(int slot) { return TextNameSlots[slot]; }
static char* FetchName(int slot) { return FetchTextInto(NameSlot(slot), TextNameSize); }

// 45: &v, name. 1 when the name is on the search path or in an archive.
static int32_t _exist_file() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  SetVar(v, FileExistsAnywhere(FetchName(NameExistFile)));
  return 0;
}

// 68: &v, pattern.
static int32_t _pattern_exists() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(FetchText(WorkText), &found);
  if (h != INVALID_HANDLE_VALUE) FindClose(h);
  SetVar(v, h != INVALID_HANDLE_VALUE);
  return 0;
}

// 61, 62, 63: n, k, size. The folder into string n at k, at most size bytes.
static int32_t StoreFolderQuery(int which) {
  SkipCommandHeader();
  int32_t n = EvalExpr(), k = EvalExpr(), size = EvalExpr();
  DWORD room;
  char* dest = StringDest(n, k, size, &room);
  char path[MAX_PATH + 1] = {};
  if (which == 0) GetWindowsDirectoryA(path, MAX_PATH);
  else if (which == 1) GetSystemDirectoryA(path, MAX_PATH);
  else {
    GetCurrentDirectoryA(MAX_PATH, path);
    StripTrailingBackslash(path);
  }
  CopyCut(dest, room, path);
  return 0;
}
static int32_t _get_windows_dir() { return StoreFolderQuery(0); }
static int32_t _get_system_dir() { return StoreFolderQuery(1); }
static int32_t _get_current_dir() { return StoreFolderQuery(2); }

// 64: n, k. The program's folder without its final "\".
static int32_t _get_program_dir() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), k = EvalExpr();
  char path[MAX_PATH + 1];
  CopyCut(path, sizeof path, ProgramDir);
  StripTrailingBackslash(path);
  StoreStringVar(n, k, path);
  return 0;
}

// 219: n, k, folder number.
static int32_t _get_special_folder() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), k = EvalExpr(), folder = EvalExpr();
  if (!GetSpecialFolderPath(folder, WorkText)) WorkText[0] = 0;
  StoreStringVar(n, k, WorkText);
  return 0;
}

// Runs `call` on the path operand, expanded again before every try, until it
// works; a failure asks Retry/Cancel with the path and `what`. With
// `optionalResult` a result variable may follow and replaces the box.
template <class Call>
static int32_t FolderCommand(Call call, const char* what, bool optionalResult) {
  SkipCommandHeader();
  OperandMark mark;
  mark.Mark();
  for (;;) {
    mark.Rewind();
    char* path = FetchText(WorkText);
    if (optionalResult) ReadOptionalResultVar();
    BOOL ok = call(path);
    if (optionalResult && ErrorReportFlag == 0) return FinishReportedCommand(ok);
    if (ok) return 0;
    if (!CommandRetry((std::string(path) + what).c_str())) return -1;
  }
}

// 65, 66, 67: path (67: [&r]).
static int32_t _set_current_dir() {
  return FolderCommand([](const char* p) { return SetCurrentDirectoryA(p); }, " へ Current Directory の移動ができません",
                       false);
}
static int32_t _create_dir() {
  return FolderCommand([](const char* p) { return CreateDirectoryA(p, nullptr); }, " directory を作成できません", false);
}
static int32_t _remove_dir() {
  return FolderCommand([](const char* p) { return RemoveDirectoryWithLaunchers(p); }, " directory を削除できません",
                       true);
}

// 69: source, destination, [&r]. Overwrites an existing destination.
static int32_t _copy_file() {
  SkipCommandHeader();
  char* from = FetchName(NameCopyFile1);
  char* to = FetchName(NameCopyFile2);
  ReadOptionalResultVar();
  return RunReportedCommand([&](int32_t) { return CopyFileA(from, to, FALSE) ? 1 : 0; }, "CopyFileに失敗しました");
}

// 106: source, destination, [&r]. The source through the search path and
// the archives, unpacked.
static int32_t _copy_file_exp() {
  SkipCommandHeader();
  char* from = FetchName(NameCopyFileLzss1);
  char* to = FetchName(NameCopyFileLzss2);
  ReadOptionalResultVar();
  return RunReportedCommand([&](int32_t report) { return CopyFileExp(from, to, report); },
                            "CopyFileExpに失敗しました");
}

// 176: source, destination, chunk, source window, x, y, bar width, bar
// height, destination window, x, y, [&r]. Newer systems copy at once with
// the bar drawn as the copy goes; older ones step the copy in the run loop,
// which sets r when it ends.
static int32_t _copy_file_metered() {
  SkipCommandHeader();
  char* from = FetchName(NameCopyFileMeter1);
  char* to = FetchName(NameCopyFileMeter2);
  int32_t chunk = EvalExpr();
  CopyMeterBar bar = FetchCopyMeterBar();
  ReadOptionalResultVar();
  OSVERSIONINFO version{};
  version.dwOSVersionInfoSize = sizeof version;
  bool synchronous = GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
                     version.dwMajorVersion >= 5;
  if (synchronous)
    return RunReportedCommand([&](int32_t) { return CopyFileExMeter(from, to, bar); }, "CopyFileExMeterに失敗しました");
  for (;;) {
    if (InitCopyFileMeter(from, to, chunk, bar, ErrorReportFlag)) {
      CopyMeterReportTo(ErrorReportFlag, ResultVarIndex);
      PushWaitState(WaitCopyFileMeter);
      return 1;
    }
    if (ErrorReportFlag == 0) return FinishReportedCommand(0);
    if (!CommandRetry("InitCopyFileMeterに失敗しました")) return -1;
  }
}

// 70: name. Clears the read-only bit, then deletes; each step asks
// Retry/Cancel while it fails.
static int32_t _delete_file() {
  SkipCommandHeader();
  char* name = FetchName(NameDeleteFile);
  std::string text = std::string(name) + " を削除できません";
  while (!SetFileAttributesA(name, FILE_ATTRIBUTE_NORMAL))
    if (!CommandRetry(text.c_str())) return -1;
  while (!DeleteFileWithLauncher(name))
    if (!CommandRetry(text.c_str())) return -1;
  return 0;
}

// 131: root, &sectors per cluster, &bytes per sector, &free clusters, &total clusters.
static int32_t _get_disk_free() {
  SkipCommandHeader();
  char* root = FetchText(WorkText);
  int32_t spc = EvalExprRef(), bps = EvalExprRef(), freeClusters = EvalExprRef(), total = EvalExprRef();
  DWORD a = 0, b = 0, c = 0, d = 0;
  while (!GetDiskFreeSpaceA(root, &a, &b, &c, &d))
    if (!CommandRetry("GetDiskFreeSpaceに失敗しました")) return -1;
  SetVar(spc, (int32_t)a);
  SetVar(bps, (int32_t)b);
  SetVar(freeClusters, (int32_t)c);
  SetVar(total, (int32_t)d);
  return 0;
}

// 132: &v, root.
static int32_t _get_drive_type() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  SetVar(v, (int32_t)GetDriveTypeA(FetchText(WorkText)));
  return 0;
}

// 133: &v. The bit mask of drives (bit 0 = A:).
static int32_t _get_logical_drives() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  DWORD mask;
  while ((mask = GetLogicalDrives()) == 0)
    if (!CommandRetry("GetLogicalDrivesに失敗しました")) return -1;
  SetVar(v, (int32_t)mask);
  return 0;
}

// 72: data, directory, [metadata]. Opened strictly into slot 7.
static int32_t _open_kvx() {
  SkipCommandHeader();
  char data[MAX_PATH], tag[MAX_PATH];
  FetchTextInto(data, sizeof data);
  char* list = FetchText(WorkText);
  bool hasTag = OperandPresent();
  if (hasTag) FetchTextInto(tag, sizeof tag);
  if (OpenMainArchive(data, list, hasTag ? tag : nullptr, 1)) return 0;
  QuitProgram();
  return -1;
}

// 73.
static int32_t _close_kvx() {
  SkipCommandHeader();
  CloseMainArchive();
  return 0;
}

static const CommandEntry FileCommands[] = {
    {45, _exist_file},        {68, _pattern_exists},      {61, _get_windows_dir},  {62, _get_system_dir},
    {63, _get_current_dir},   {64, _get_program_dir},     {219, _get_special_folder}, {65, _set_current_dir},
    {66, _create_dir},        {67, _remove_dir},          {69, _copy_file},        {106, _copy_file_exp},
    {70, _delete_file},       {176, _copy_file_metered},  {131, _get_disk_free},   {132, _get_drive_type},
    {133, _get_logical_drives}, {72, _open_kvx},          {73, _close_kvx},
};
extern const CommandGroup FileCommandGroup = {FileCommands, BuildsAll};
