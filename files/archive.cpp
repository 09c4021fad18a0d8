// Archive slots: loading the directory, metadata and data file of an
// archive, the appended archive of a program file, and member lookup.
// Everything an archive carries is checked here once, when it is opened:
// every member must lie inside the data file, and a member has metadata only
// when its whole .TAG record exists, so later reads need no checks of their own.
#include "files/archive.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/base/error.h"
#include "files/archive_index.h"
#include "files/file_access.h"

namespace {
struct ArchiveSlot {
  HANDLE dataFile = INVALID_HANDLE_VALUE;
  std::unique_ptr<BYTE[]> directory;  // null: the slot has no members
  DWORD directorySize = 0;
  std::unique_ptr<BYTE[]> metadata;   // null: the archive has no .TAG
  DWORD metadataSize = 0;
  char dataPath[MAX_PATH] = {};
  DWORD count = 0;                    // whole directory records
  ArchiveIndex index;
};
}  // namespace

static ArchiveSlot Slots[ArchiveSlotCount];

static bool AskOpen(const char* name) { return AskRetry(name, " が open できません"); }

static void CopyName(char* dest, const char* src) {
  size_t n = strlen(src);
  if (n >= MAX_PATH) n = MAX_PATH - 1;
  memcpy(dest, src, n);
  dest[n] = 0;
}

bool SeekArchiveData(HANDLE h, DWORD offset) {
  LONG high = 0;
  SetLastError(ERROR_SUCCESS);
  DWORD r = SetFilePointer(h, (LONG)offset, &high, FILE_BEGIN);
  return !(r == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS);
}

static bool ValidSlot(int slot) { return slot >= 0 && slot < ArchiveSlotCount; }

static void ResetSlot(ArchiveSlot& s) {
  if (s.dataFile != INVALID_HANDLE_VALUE) CloseHandle(s.dataFile);
  s.dataFile = INVALID_HANDLE_VALUE;
  s.directory.reset();
  s.metadata.reset();
  s.count = 0;
  ClearArchiveIndex(&s.index);
}

// Size of an open file, capped to 32 bits (the archive format's reach).
static DWORD FileSize32(HANDLE h) {
  DWORD high = 0;
  DWORD low = GetFileSize(h, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return 0;
  return high ? 0xFFFFFFFFu : low;
}

static bool ReadExact(HANDLE h, void* buffer, DWORD count) {
  DWORD done = 0;
  return ReadFile(h, buffer, count, &done, nullptr) && done == count;
}

// Every member inside the data file's first `limit` bytes.
static bool MembersFit(const BYTE* directory, DWORD count, uint64_t limit) {
  for (DWORD i = 0; i < count; i++) {
    const BYTE* r = directory + (size_t)i * LstRecordSize;
    if ((uint64_t)LstMemberOffset(r) + LstMemberSize(r) > limit) return false;
  }
  return true;
}

// Reads a whole directory or metadata file found on the search path.
// 1 read, 0 not found (no box), -1 after Cancel.
static int LoadWholeFile(const char* name, int strict, std::unique_ptr<BYTE[]>* data, DWORD* size) {
  for (;;) {
    HANDLE h = OpenFileSearch(name, GENERIC_READ, 1, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (!strict) return 0;
      if (AskOpen(name)) continue;
      return -1;
    }
    DWORD n = FileSize32(h);
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[n ? n : 1]);
    bool ok = buffer && (n == 0 || ReadExact(h, buffer.get(), n));
    CloseHandle(h);
    if (ok) {
      *data = std::move(buffer);
      *size = n;
      return 1;
    }
    if (!AskOpen(name)) return -1;
  }
}

// Gives a slot its data file and the images read, and indexes its names.
static void FillSlot(ArchiveSlot& s, HANDLE dataFile, const char* dataPath, std::unique_ptr<BYTE[]> directory,
                     DWORD directorySize, std::unique_ptr<BYTE[]> metadata, DWORD metadataSize) {
  s.dataFile = dataFile;
  CopyName(s.dataPath, dataPath);
  s.directory = std::move(directory);
  s.directorySize = directorySize;
  s.metadata = std::move(metadata);
  s.metadataSize = metadataSize;
  s.count = directorySize / LstRecordSize;
  BuildArchiveIndex(&s.index, s.directory.get(), s.count);
}

int OpenArchiveSlot(int slot, const char* dataName, const char* listName, const char* tagName, int strict) {
  if (!ValidSlot(slot)) return 0;
  ArchiveSlot& s = Slots[slot];
  ResetSlot(s);

  std::unique_ptr<BYTE[]> directory, metadata;
  DWORD directorySize = 0, metadataSize = 0;
  int r = LoadWholeFile(listName, strict, &directory, &directorySize);
  if (r <= 0) return r == 0 ? 1 : 0;
  if (tagName) {
    r = LoadWholeFile(tagName, strict, &metadata, &metadataSize);
    if (r <= 0) return r == 0 ? 1 : 0;
  }

  DWORD count = directorySize / LstRecordSize;
  for (;;) {
    char path[MAX_PATH] = {};
    HANDLE h = OpenFileSearch(dataName, GENERIC_READ, 1, path);
    if (h != INVALID_HANDLE_VALUE) {
      // A directory that points past the data file is a damaged archive.
      if (MembersFit(directory.get(), count, FileSize32(h))) {
        FillSlot(s, h, path, std::move(directory), directorySize, std::move(metadata), metadataSize);
        return 1;
      }
      CloseHandle(h);
    }
    if (!AskOpen(dataName)) return 0;
  }
}

int OpenMainArchive(const char* dataName, const char* listName, const char* tagName, int strict) {
  return OpenArchiveSlot(MainArchiveSlot, dataName, listName, tagName, strict);
}

static const char TrailerHead[] = "KVX SYSTEM N-QAT";
static const char TrailerTail[] = "kvx system n-qat";

// Reads `count` bytes at `offset` into a new block, asking Retry/Cancel on
// failure. 1 read, 0 after Cancel.
static int ReadBlockAt(HANDLE h, const char* path, DWORD offset, DWORD count, std::unique_ptr<BYTE[]>* out) {
  for (;;) {
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[count ? count : 1]);
    if (buffer && SeekArchiveData(h, offset) &&
        (count == 0 || ReadExact(h, buffer.get(), count))) {
      *out = std::move(buffer);
      return 1;
    }
    if (!AskOpen(path)) return 0;
  }
}

int InitKVXExe(const char* path) {
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, ArchiveOpenFlags, 0);
  if (h == INVALID_HANDLE_VALUE) return 0;
  DWORD fileSize = FileSize32(h);

  BYTE trailer[ExeTrailerSize];
  for (;;) {
    if (fileSize >= ExeTrailerSize &&
        SeekArchiveData(h, fileSize - ExeTrailerSize) &&
        ReadExact(h, trailer, ExeTrailerSize))
      break;
    if (!AskOpen(path)) {
      CloseHandle(h);
      return 0;
    }
  }
  DWORD base = LoadU32(trailer + 24);
  DWORD listOffset = LoadU32(trailer + 32), listSize = LoadU32(trailer + 36);
  DWORD tagOffset = LoadU32(trailer + 40), tagSize = LoadU32(trailer + 44);
  bool valid = memcmp(trailer, TrailerHead, 16) == 0 && memcmp(trailer + 48, TrailerTail, 16) == 0 &&
               LoadU32(trailer + 16) == 0 && (uint64_t)listOffset + listSize <= fileSize &&
               (uint64_t)tagOffset + tagSize <= fileSize;
  if (!valid) {
    CloseHandle(h);
    return 0;
  }

  std::unique_ptr<BYTE[]> directory, metadata;
  if (!ReadBlockAt(h, path, listOffset, listSize, &directory) ||
      !ReadBlockAt(h, path, tagOffset, tagSize, &metadata)) {
    CloseHandle(h);
    return 0;
  }
  // Member offsets are relative to the data's start in the program file.
  DWORD count = listSize / LstRecordSize;
  for (DWORD i = 0; i < count; i++) {
    BYTE* r = directory.get() + (size_t)i * LstRecordSize;
    uint64_t offset = (uint64_t)LstMemberOffset(r) + base;
    if (offset + LstMemberSize(r) > fileSize) {
      CloseHandle(h);
      return 0;
    }
    StoreU32(r + 14, (DWORD)offset);
  }
  SeekArchiveData(h, 0);

  ArchiveSlot& s = Slots[MainArchiveSlot];
  ResetSlot(s);
  FillSlot(s, h, path, std::move(directory), listSize, std::move(metadata), tagSize);
  return 1;
}

int CloseArchiveSlot(int slot) {
  if (ValidSlot(slot)) ResetSlot(Slots[slot]);
  return 1;
}

void CloseMainArchive() { CloseArchiveSlot(MainArchiveSlot); }

void CloseAllArchives() {
  for (int i = 0; i < ArchiveSlotCount; i++) CloseArchiveSlot(i);
}

HANDLE ArchiveSlotHandle(int slot) { return ValidSlot(slot) ? Slots[slot].dataFile : INVALID_HANDLE_VALUE; }

DWORD ArchiveSlotMemberCount(int slot) { return ValidSlot(slot) && Slots[slot].directory ? Slots[slot].count : 0; }

DWORD ArchiveSlotDirectorySize(int slot) {
  return ValidSlot(slot) && Slots[slot].directory ? Slots[slot].directorySize : 0;
}

int LookupArchiveMember(const char* name, int* slot, DWORD* record) {
  for (int i = 0; i < ArchiveSlotCount; i++) {
    const ArchiveSlot& s = Slots[i];
    if (!s.directory) continue;
    int32_t r = FindInArchiveIndex(s.index, name);
    if (r >= 0) {
      *slot = i;
      *record = (DWORD)r;
      return 1;
    }
  }
  return 0;
}

int GetMemberRecord(const char* name, MemberRecord* out) {
  int slot;
  DWORD record;
  if (!LookupArchiveMember(name, &slot, &record)) return 0;
  const ArchiveSlot& s = Slots[slot];
  const BYTE* r = s.directory.get() + (size_t)record * LstRecordSize;
  out->slot = slot;
  out->offset = LstMemberOffset(r);
  out->size = LstMemberSize(r);
  out->tag = nullptr;
  if (s.metadata && ((uint64_t)record + 1) * TagRecordSize <= s.metadataSize)
    out->tag = s.metadata.get() + (size_t)record * TagRecordSize;
  return 1;
}

int FindArchiveMember(const char* name, ArchiveMember* member) {
  MemberRecord m;
  if (!GetMemberRecord(name, &m)) return 0;
  member->slot = m.slot;
  member->dataFile = Slots[m.slot].dataFile;
  member->offset = m.offset;
  member->size = m.size;
  return 1;
}

const char* ArchiveSlotDataPath(int slot) { return ValidSlot(slot) ? Slots[slot].dataPath : ""; }
