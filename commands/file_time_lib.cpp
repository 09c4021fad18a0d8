// The file/time lib (opcode 227): file times, the one global file search,
// archive members and archive slots, the loaded text and its lines, short
// path names, renames, saved games and memory snapshots, archive merging and
// the metered copy out of an archive. Each row reads its operands and calls a
// worker of the file layer (files/), which owns the formats and the failures;
// rows with a retry text ask Retry/Cancel while their worker fails.
#include <cstring>
#include <string>
#include <vector>

#include "core/script/command_frame.h"
#include "commands/command_util.h"
#include "commands/lib_dispatch.h"
#include "core/base/config.h"
#include "core/base/full_width.h"
#include "core/base/script_vars.h"
#include "files/text_file.h"
#include "core/base/wait_state.h"
#include "core/script/call_stack.h"
#include "core/script/expr.h"
#include "files/archive.h"
#include "files/archive_merge.h"
#include "commands/copy_meter.h"
#include "files/copy_plain.h"
#include "files/file_access.h"
#include "files/find_file.h"
#include "files/save_data.h"
#include "files/snapshots.h"
#include "platform/kernel/files.h"
#include "platform/kernel/path.h"
#include "platform/shell/progman.h"

// The third name of the rows that take three (the merge).
static char WorkText3[WorkTextSize];

// Calls `worker` until it succeeds; each failure asks Retry/Cancel with
// `text`. 0, or -1 after Cancel (the program is ending).
template <class Worker>
static int32_t RetryWhileFailing(Worker&& worker, const char* text) {
  while (!worker())
    if (!CommandRetry(text)) return -1;
  return 0;
}

// Eight variable operands that receive a time: year, month, day of the
// week, day, hour, minute, second, milliseconds.
struct TimeRefs {
  int32_t var[8];
  void Read() {
    for (int32_t& v : var) v = EvalExprRef();
  }
  void Store(const SYSTEMTIME& t) const {
    const WORD fields[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    for (int i = 0; i < 8; i++) SetVar((uint32_t)var[i], fields[i]);
  }
  void Store(const LONG values[8]) const {
    for (int i = 0; i < 8; i++) SetVar((uint32_t)var[i], (int32_t)values[i]);
  }
};

// Rows 0 and 31: &v start, v offset, v max, name. The data lands in the
// variables from start on and never past the array's end.
template <class Loader>
static int32_t LoadIntoVars(Loader&& load) {
  int32_t first = EvalExprRef();
  DWORD offset = (DWORD)EvalExpr(), maximum = (DWORD)EvalExpr();
  char* name = FetchText(WorkText);
  DWORD room;
  BYTE* dest = VarBytes(first, &room);
  if (dest && load(name, dest, room, offset, maximum)) return 0;
  QuitProgram();
  return -1;
}

// 0: _load_vars_part.
static int32_t LoadVarsPartRow() { return LoadIntoVars(LoadFilePart); }

// 1, 15, 16: 8 x &v, name.
template <int (*Get)(SYSTEMTIME*, const char*)>
static int32_t FileTimeRow(const char* retryText) {
  TimeRefs refs;
  refs.Read();
  char* name = FetchText(WorkText);
  SYSTEMTIME t{};
  if (RetryWhileFailing([&] { return Get(&t, name); }, retryText) < 0) return -1;
  refs.Store(t);
  return 0;
}
static int32_t GetFileTimeRow() { return FileTimeRow<GetFileTimeAny>("_get_file_time が失敗しました"); }
static int32_t GetFileTimeKvxRow() { return FileTimeRow<GetArchiveMemberTime>("_get_file_time_kvx が失敗しました"); }
static int32_t GetFileTimeFileRow() { return FileTimeRow<GetPlainFileTime>("_get_file_time_file が失敗しました"); }

// 2: 8 x v, name.
static int32_t SetFileTimeRow() {
  WORD f[8];
  for (WORD& v : f) v = (WORD)EvalExpr();
  SYSTEMTIME t = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
  char* name = FetchText(WorkText);
  return RetryWhileFailing([&] { return SetFileTimeAny(&t, name); }, "_set_file_time が失敗しました");
}

// 3: &v found, pattern. 4: &v found. 5.
static int32_t FindFirstRow() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, FindFileFirst(FetchText(WorkText)));
  return 0;
}
static int32_t FindNextRow() {
  SetVar((uint32_t)EvalExprRef(), FindFileNext());
  return 0;
}
static int32_t FindCloseRow() {
  FindFileClose();
  return 0;
}

// 6-10: the current match.
static int32_t FindAttributesRow() {
  SetVar((uint32_t)EvalExprRef(), (int32_t)FindFileAttributes());
  return 0;
}
template <void (*Get)(LONG[8])>
static int32_t FindTimeRow() {
  TimeRefs refs;
  refs.Read();
  LONG values[8];
  Get(values);
  refs.Store(values);
  return 0;
}
static int32_t FindSizeRow() {
  int32_t low = EvalExprRef(), high = EvalExprRef();
  DWORD hi = 0;
  DWORD lo = FindFileSize(&hi);
  SetVar((uint32_t)low, (int32_t)lo);
  SetVar((uint32_t)high, (int32_t)hi);
  return 0;
}

// 11, 12: n, off.
static int32_t FindNameRow() {
  int32_t n = EvalExpr(), k = EvalExpr();
  char name[MAX_PATH] = {};
  FindFileName(name);
  StoreStringVar(n, k, name);
  return 0;
}

// 13, 14, 32, 33: &v, name.
template <class Query>
static int32_t MemberQueryRow(Query&& query) {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, (int32_t)query(FetchText(WorkText)));
  return 0;
}
static int32_t ExistKvxMemberRow() { return MemberQueryRow(ArchiveMemberExists); }
static int32_t ExistPlainFileRow() { return MemberQueryRow(PlainFileExists); }
static int32_t MemberOffsetRow() { return MemberQueryRow(GetArchiveMemberOffset); }
static int32_t MemberSizeRow() { return MemberQueryRow(GetArchiveMemberSize); }

// 17, 18: member, file.
template <int (*Extract)(const char*, const char*)>
static int32_t ExtractRow(const char* retryText) {
  char* member = FetchText(WorkText);
  char* file = FetchText(WorkText2);
  return RetryWhileFailing([&] { return Extract(member, file); }, retryText);
}
static int32_t CopyKvxToFileRow() { return ExtractRow<ExtractArchiveMember>("_copy_file_kvx_to_file が失敗しました"); }
static int32_t CopyKvxToFileLzssRow() {
  return ExtractRow<ExtractArchiveMemberLzss>("_copy_file_kvx_to_file_lzss が失敗しました");
}

// 19: the archive appended to the program's own file.
static int32_t OpenKvxExeRow() {
  return RetryWhileFailing([] { return InitKVXExe(ModulePath); }, "_open_kvx_exe が失敗しました");
}

// 20-23: the loaded text.
static int32_t TextLoadRow() {
  char* name = FetchText(WorkText);
  return RetryWhileFailing([&] { return TextLoad(name); }, "_text_load が失敗しました");
}
static int32_t TextFreeRow() {
  TextFree();
  return 0;
}
static int32_t TextLineCountRow() {
  SetVar((uint32_t)EvalExprRef(), TextLineCount());
  return 0;
}
// n, off, line. The line is cut where the array ends.
static int32_t TextGetLineRow() {
  int32_t n = EvalExpr(), k = EvalExpr(), line = EvalExpr();
  uint32_t room = 0;
  char* dest = StringVarBytes(n, k, &room);
  if (dest && room) TextGetLine(dest, line, room);
  return 0;
}

// 24: n, off (destination), m, moff (source). Converted through a buffer of
// its own, so a source that overlaps the destination reads its old bytes and
// a long result stops at the array's end.
static int32_t ToFullWidthRow() {
  int32_t n = EvalExpr(), k = EvalExpr(), m = EvalExpr(), mk = EvalExpr();
  std::string source = StringVarText(m, mk);
  std::vector<char> out(2 * source.size() + 2, 0);
  ToFullWidth(out.data(), source.c_str());
  StoreStringVar(n, k, out.data());
  return 0;
}

// 25, 26: the short form of the path at (n, off) into (m, moff), at most
// `size` bytes and never past the array's end. A result that does not fit
// writes nothing.
static void StoreShortPath(int32_t n, int32_t k, int32_t m, int32_t mk, int32_t size) {
  std::string path = StringVarText(n, k);
  DWORD room;
  char* dest = StringDest(m, mk, size, &room);
  if (dest && room) GetShortPathNameA(path.c_str(), dest, room);
}
static int32_t GetShortPathRow() {
  int32_t n = EvalExpr(), k = EvalExpr(), m = EvalExpr(), mk = EvalExpr(), size = EvalExpr();
  StoreShortPath(n, k, m, mk, size);
  return 0;
}
static int32_t GetShortPathHereRow() {
  int32_t n = EvalExpr(), k = EvalExpr(), size = EvalExpr();
  StoreShortPath(n, k, n, k, size);
  return 0;
}

// 27: &v, old, new. An existing new name is refused: v := 1.
static int32_t RenameFileRow() {
  int32_t v = EvalExprRef();
  char* from = FetchText(WorkText);
  char* to = FetchText(WorkText2);
  SetVar((uint32_t)v, MoveFileWithLauncher(from, to) ? 0 : 1);
  return 0;
}

// 28, 29: name, pack [, &r].
static int32_t SaveGameRow() {
  char* name = FetchText(WorkText);
  int32_t pack = EvalExpr();
  ReadOptionalLibResultVar();
  return RunReportedCommand([&](int32_t report) { return SaveGame(name, pack, report); }, nullptr);
}
static int32_t SaveSnapshot0Row() {
  char* name = FetchText(WorkText);
  int32_t pack = EvalExpr();
  ReadOptionalLibResultVar();
  return RunReportedCommand([&](int32_t report) { return SaveSnapshot(0, name, pack, report); }, nullptr);
}

// 30: name. The loaded game resets the engine and starts the main text it
// names from its beginning.
static int32_t LoadGameRow() {
  if (!LoadGame(FetchText(WorkText))) {
    QuitProgram();
    return -1;
  }
  ResetEngineForLoad();
  return RestartMainText();
}

// 31: _load_save_data_part.
static int32_t LoadSaveDataPartRow() { return LoadIntoVars(LoadSaveDataPart); }

// 34: n.
static int32_t SetGame3Row() {
  int32_t n = EvalExpr();
  return RetryWhileFailing([&] { return TakeSnapshot(n) != nullptr; }, "SetGame3に失敗しました");
}

// 35: n. A snapshot never taken changes nothing.
static int32_t LoadSnapshotRow() {
  if (!RestoreSnapshot(EvalExpr())) return 0;
  ResetEngineForLoad();
  return RestartMainText();
}

// 36: n, name [, &r]. 37: n, name, pack [, &r].
static int32_t SaveSnapshotRawRow() {
  int32_t n = EvalExpr();
  char* name = FetchText(WorkText);
  ReadOptionalLibResultVar();
  return RunReportedCommand([&](int32_t report) { return SaveSnapshotRaw(n, name, report); }, nullptr);
}
static int32_t SaveSnapshotRow() {
  int32_t n = EvalExpr();
  char* name = FetchText(WorkText);
  int32_t pack = EvalExpr();
  ReadOptionalLibResultVar();
  return RunReportedCommand([&](int32_t report) { return SaveSnapshot(n, name, pack, report); }, nullptr);
}

// 38: A, B, out, &v. v := 0 merged, 1 failed; no box.
static int32_t MergeKvxRow() {
  char* a = FetchText(WorkText);
  char* b = FetchText(WorkText2);
  char* out = FetchText(WorkText3);
  SetVar((uint32_t)EvalExprRef(), MergeArchives(a, b, out));
  return 0;
}

// 39: slot, data, directory [, tag]. Absent directory or tag files fail.
static int32_t OpenKvxMultiRow() {
  int32_t slot = EvalExpr();
  char* data = FetchText(WorkText);
  char* list = FetchText(WorkText2);
  char* tag = LibOperandPresent() ? FetchText(WorkText3) : nullptr;
  return RetryWhileFailing([&] { return OpenArchiveSlot(slot, data, list, tag, 1); }, "_open_kvx_multi が失敗しました");
}

// 40: slot.
static int32_t CloseKvxMultiRow() {
  int32_t slot = EvalExpr();
  return RetryWhileFailing([&] { return CloseArchiveSlot(slot); }, "_close_kvx_multi が失敗しました");
}

// 41: source, destination, chunk, meter window, x, y, width, height, bar
// window, x, y, &result. The copy steps in the run loop, one chunk per timer
// pass, and stores 0 (copied) or 1 (failed) into the result when it ends.
static int32_t CopyFileKvxMeteredRow() {
  char* from = FetchText(WorkText);
  char* to = FetchText(WorkText2);
  int32_t chunk = EvalExpr();
  CopyMeterBar bar = FetchCopyMeterBar();
  ReadOptionalLibResultVar();
  while (!InitCopyKVX2FileMeter(from, to, chunk, bar, ErrorReportFlag))
    if (!CommandRetry("InitCopyKVX2FileMeterに失敗しました")) return -1;
  CopyMeterReportTo(ErrorReportFlag, ResultVarIndex);
  PushWaitState(WaitCopyKVX2FileMeter);
  return 1;
}

// 42: source, destination. Disk to disk with the three file times; the
// retry text is the lzss extraction's.
static int32_t CopyPlainFileRow() {
  char* from = FetchText(WorkText);
  char* to = FetchText(WorkText2);
  return RetryWhileFailing([&] { return CopyPlainFile(from, to); }, "_copy_file_kvx_to_file_lzss が失敗しました");
}

static const LibRowEntry FileTimeRows[] = {
    {0, LoadVarsPartRow},
    {1, GetFileTimeRow},
    {2, SetFileTimeRow},
    {3, FindFirstRow},
    {4, FindNextRow},
    {5, FindCloseRow},
    {6, FindAttributesRow},
    {7, FindTimeRow<FindFileCreationTime>},
    {8, FindTimeRow<FindFileAccessTime>},
    {9, FindTimeRow<FindFileWriteTime>},
    {10, FindSizeRow},
    {11, FindNameRow},
    {12, FindNameRow},
    {13, ExistKvxMemberRow},
    {14, ExistPlainFileRow},
    {15, GetFileTimeKvxRow},
    {16, GetFileTimeFileRow},
    {17, CopyKvxToFileRow},
    {18, CopyKvxToFileLzssRow},
    {19, OpenKvxExeRow},
    {20, TextLoadRow},
    {21, TextFreeRow},
    {22, TextLineCountRow},
    {23, TextGetLineRow},
    {24, ToFullWidthRow},
    {25, GetShortPathRow},
    {26, GetShortPathHereRow},
    {27, RenameFileRow},
    {28, SaveGameRow},
    {29, SaveSnapshot0Row},
    {30, LoadGameRow},
    {31, LoadSaveDataPartRow},
    {32, MemberOffsetRow},
    {33, MemberSizeRow},
    {34, SetGame3Row},
    {35, LoadSnapshotRow},
    {36, SaveSnapshotRawRow},
    {37, SaveSnapshotRow},
    {38, MergeKvxRow},
    {39, OpenKvxMultiRow},
    {40, CloseKvxMultiRow},
    {41, CopyFileKvxMeteredRow},
    {42, CopyPlainFileRow},
};
extern const LibRowGroup FileTimeLibRowGroup = {LibFileTime, FileTimeRows, BuildsAll};
