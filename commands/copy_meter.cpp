// Metered copies (see copy_meter.h): the start of each copy with its retry
// boxes, one step per timer pass, the finish that carries times and
// attributes over, and the bar.
#include "commands/copy_meter.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/base/error.h"
#include "files/archive.h"
#include "files/file_access.h"
#include "graphics/fill_copy.h"
#include "platform/windows/box.h"
#include "platform/kernel/files.h"

CopyMeterState gCopyMeter = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, 0, 0, 0, {}, "", "", "", "", 1, 0};
static std::unique_ptr<BYTE[]> Buffer;

static void CopyName(char* to, const char* from) {
  size_t n = strlen(from);
  if (n >= MAX_PATH) n = MAX_PATH - 1;
  memcpy(to, from, n);
  to[n] = 0;
}

static void ShowNotCopied() {
  ErrorBox((std::string(gCopyMeter.sourceName) + " が copy できませんでした(CopyFileMeter)").c_str(),
           MB_ICONEXCLAMATION);
}

void DrawCopyMeter() {
  const CopyMeterBar& bar = gCopyMeter.bar;
  int64_t width = bar.width;
  if (gCopyMeter.total > 0) {
    double part = ((double)gCopyMeter.total - gCopyMeter.remaining) * bar.width / gCopyMeter.total;
    width = (int64_t)part;
    if (width > bar.width) width = bar.width;
    if (width < 0) width = 0;
  }
  if (width <= 0) return;
  CopyWindowRect(0, -1, 0, bar.srcWindow, bar.srcX, bar.srcY, (int)width, bar.height, bar.dstWindow, bar.dstX,
                 bar.dstY, 1);
}

// Closes both handles and frees the buffer. A copy that did not finish
// leaves no half-written destination behind.
static void CloseMeter(bool finished) {
  if (gCopyMeter.source != INVALID_HANDLE_VALUE) CloseHandle(gCopyMeter.source);
  if (gCopyMeter.destination != INVALID_HANDLE_VALUE) {
    if (finished)
      CloseHandle(gCopyMeter.destination);
    else
      AbandonFile(gCopyMeter.destination);
  }
  gCopyMeter.source = gCopyMeter.destination = INVALID_HANDLE_VALUE;
  Buffer.reset();
}

void CloseCopyFileMeter() { CloseMeter(true); }
void CloseCopyKVX2FileMeter() { CloseMeter(true); }
void CopyMeterShutdown() { CloseMeter(false); }

void CopyMeterReportTo(int32_t box, int32_t resultVar) {
  gCopyMeter.box = box;
  gCopyMeter.resultVar = resultVar;
}

// Steps 3.4 and 3.5 of both starts: the destination, the buffer, the bar.
static int CreateAndAllocate(const char* destination, int32_t chunk, const CopyMeterBar& bar, int32_t box) {
  if (gCopyMeter.destination != INVALID_HANDLE_VALUE) AbandonFile(gCopyMeter.destination);
  gCopyMeter.destination = INVALID_HANDLE_VALUE;
  CopyName(gCopyMeter.destinationName, destination);
  for (;;) {
    gCopyMeter.destination = CreateFileInInstallDir(destination, gCopyMeter.destinationPath);
    if (gCopyMeter.destination != INVALID_HANDLE_VALUE) break;
    if (!box || !AskRetry(destination, " が create できません")) return 0;
  }
  Buffer.reset();
  for (;;) {
    // A chunk below one byte could never move the copy on.
    if (chunk > 0) Buffer.reset(new (std::nothrow) BYTE[(size_t)chunk]);
    if (Buffer) break;
    if (!box || !AskRetry(gCopyMeter.sourceName, " の memory が確保できません")) return 0;
  }
  gCopyMeter.chunk = (uint32_t)chunk;
  gCopyMeter.bar = bar;
  DrawCopyMeter();
  return 1;
}

// The size of an open source, which must fit the meter's signed counts.
static bool TakeSize(HANDLE h, int32_t* size) {
  DWORD end = SetFilePointer(h, 0, nullptr, FILE_END);
  if (end == INVALID_SET_FILE_POINTER || SetFilePointer(h, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
    return false;
  if (end > 0x7FFFFFFFu) return false;
  *size = (int32_t)end;
  return true;
}

int InitCopyFileMeter(const char* source, const char* destination, int32_t chunk, const CopyMeterBar& bar,
                      int32_t box) {
  if (gCopyMeter.source != INVALID_HANDLE_VALUE) CloseHandle(gCopyMeter.source);
  gCopyMeter.source = INVALID_HANDLE_VALUE;
  CopyName(gCopyMeter.sourceName, source);
  CopyMeterReportTo(box, gCopyMeter.resultVar);
  for (;;) {
    gCopyMeter.source = OpenFileSearch(source, GENERIC_READ, 0, gCopyMeter.sourcePath);
    if (gCopyMeter.source != INVALID_HANDLE_VALUE) break;
    if (!box || !AskRetry(source, " が open できません")) {
      CloseMeter(false);
      return 0;
    }
  }
  int32_t size;
  if (!TakeSize(gCopyMeter.source, &size)) {
    CloseMeter(false);
    return 0;
  }
  gCopyMeter.total = gCopyMeter.remaining = size;
  if (!CreateAndAllocate(destination, chunk, bar, box)) {
    CloseMeter(false);
    return 0;
  }
  return 1;
}

int InitCopyKVX2FileMeter(const char* source, const char* destination, int32_t chunk, const CopyMeterBar& bar,
                          int32_t box) {
  CloseMeter(false);
  CopyName(gCopyMeter.sourceName, source);
  CopyMeterReportTo(box, gCopyMeter.resultVar);
  DWORD size = 0;
  // Its own handle, placed at the data, with the open box of the current-file
  // layer whatever the box flag.
  gCopyMeter.source = OpenFileHandle(source, &size);
  if (gCopyMeter.source == INVALID_HANDLE_VALUE) return 0;
  CopyName(gCopyMeter.sourcePath, source);
  if (size > 0x7FFFFFFFu) {
    CloseMeter(false);
    return 0;
  }
  gCopyMeter.total = gCopyMeter.remaining = (int32_t)size;
  if (!CreateAndAllocate(destination, chunk, bar, box)) {
    CloseMeter(false);
    return 0;
  }
  return 1;
}

// The sizes' low 32 bits of the path, or false when it does not exist.
static bool LowSizeOf(const char* path, DWORD* size) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(path, &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  *size = found.nFileSizeLow;
  return true;
}

// Writes the bytes read; a short write counts as failed. 1 written, 0 the
// copy ends as failed.
static int WriteChunk(DWORD count, int32_t box) {
  for (;;) {
    DWORD written = 0;
    if (WriteFile(gCopyMeter.destination, Buffer.get(), count, &written, nullptr) && written == count) return 1;
    if (!box || !AskRetry(gCopyMeter.destinationName, " が write できません(CopyFileMeter)")) return 0;
  }
}

// The end of a step that ran out of bytes before the copy was done (the
// source shrank): the copy fails.
static int Shrunk(int32_t box) {
  CloseMeter(false);
  if (box) ShowNotCopied();
  return 1;
}

// Writes the `got` bytes just read and moves the meter: -1 while more is to
// come, 0 once the last byte is written, 1 when the copy was given up (a
// source that ended early or a failed write).
static int StoreChunk(DWORD got, int32_t box) {
  if (got == 0) return Shrunk(box);
  if (!WriteChunk(got, box)) {
    CloseMeter(false);
    return 1;
  }
  gCopyMeter.remaining -= (int32_t)got;
  DrawCopyMeter();
  return gCopyMeter.remaining > 0 ? -1 : 0;
}

int CopyFileMeter(int32_t box) {
  if (gCopyMeter.remaining <= 0) {
    gCopyMeter.remaining = 0;
    CloseMeter(true);
    DWORD from, to;
    if (LowSizeOf(gCopyMeter.sourcePath, &from) && LowSizeOf(gCopyMeter.destinationPath, &to) && from == to)
      return 0;
    if (box) ShowNotCopied();
    return 1;
  }
  DWORD got = 0;
  for (;;) {
    if (ReadFile(gCopyMeter.source, Buffer.get(), gCopyMeter.chunk, &got, nullptr)) break;
    if (!box || !AskRetry(gCopyMeter.sourceName, " が read できません(CopyFileMeter)")) {
      CloseMeter(false);
      return 1;
    }
  }
  int stored = StoreChunk(got, box);
  if (stored != 0) return stored;
  FILETIME created, accessed, written;
  if (GetFileTime(gCopyMeter.source, &created, &accessed, &written))
    SetFileTime(gCopyMeter.destination, &created, &accessed, &written);
  CloseMeter(true);
  DWORD attributes = GetFileAttributesA(gCopyMeter.sourcePath);
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(gCopyMeter.destinationPath, attributes);
  return 0;
}

// One read of the archive copy, with the current-file layer's box first and
// then the meter's own.
static int ReadArchiveChunk(int32_t box, DWORD* got) {
  DWORD want = gCopyMeter.chunk;
  if ((uint32_t)gCopyMeter.remaining < want) want = (uint32_t)gCopyMeter.remaining;
  for (;;) {
    bool read = false;
    for (;;) {
      *got = 0;
      if (ReadFile(gCopyMeter.source, Buffer.get(), want, got, nullptr)) {
        read = true;
        break;
      }
      if (!AskRetry(gCopyMeter.sourceName, " が読み込めません")) break;
    }
    if (read) return 1;
    if (!box || !AskRetry(gCopyMeter.sourceName, " が read できません(CopyKVX2FileMeter)")) return 0;
  }
}

int CopyKVX2FileMeter(int32_t box) {
  if (gCopyMeter.remaining <= 0) {
    gCopyMeter.remaining = 0;
    CloseMeter(true);
    DWORD to;
    if (LowSizeOf(gCopyMeter.destinationPath, &to) && to == (DWORD)gCopyMeter.total) return 0;
    if (box) ShowNotCopied();
    return 1;
  }
  DWORD got = 0;
  if (!ReadArchiveChunk(box, &got)) {
    CloseMeter(false);
    return 1;
  }
  int stored = StoreChunk(got, box);
  if (stored != 0) return stored;
  FILETIME stamp{0, 0};
  DWORD attributes = 0;
  bool member = GetArchiveMemberInfo(gCopyMeter.sourceName, &stamp, &attributes) == 1;
  if (member && (stamp.dwLowDateTime || stamp.dwHighDateTime))
    SetFileTime(gCopyMeter.destination, nullptr, nullptr, &stamp);
  CloseMeter(true);
  if (member) SetFileAttributesA(gCopyMeter.destinationPath, attributes);
  return 0;
}

static DWORD Progress(uint64_t totalSize, uint64_t transferred, void*) {
  gCopyMeter.total = (int32_t)(uint32_t)totalSize;
  int64_t left = (int64_t)gCopyMeter.total - (int64_t)(uint32_t)transferred;
  gCopyMeter.remaining = (int32_t)(left < 0 ? 0 : left);
  DrawCopyMeter();
  return PROGRESS_CONTINUE;
}

int CopyFileExMeter(const char* source, const char* destination, const CopyMeterBar& bar) {
  gCopyMeter.total = gCopyMeter.remaining = 10;
  gCopyMeter.bar = bar;
  DrawCopyMeter();
  BOOL cancel = FALSE;
  return CopyFileExA(source, destination, Progress, nullptr, &cancel, 0) ? 1 : 0;
}
