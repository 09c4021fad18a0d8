// Questions about files and archive members by name (existence, offsets,
// sizes, times, attributes), copying a member out to a file, and second
// handles on a file or member for readers that keep their own position.
#include <cstring>
#include <memory>
#include <new>

#include "core/base/error.h"
#include "files/archive.h"
#include "files/archive_records.h"
#include "files/file_access.h"
#include "files/lzss.h"

constexpr DWORD ExtractChunk = 0x100000;

static HANDLE OpenPlainOnSearchPath(const char* name) { return OpenFileSearch(name, GENERIC_READ, 0, nullptr); }

int PlainFileExists(const char* name) {
  HANDLE h = OpenPlainOnSearchPath(name);
  if (h == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(h);
  return 1;
}

int ArchiveMemberExists(const char* name) {
  MemberRecord m;
  return GetMemberRecord(name, &m);
}

int FileExistsAnywhere(const char* name) { return PlainFileExists(name) || ArchiveMemberExists(name); }

LONG GetArchiveMemberOffset(const char* name) {
  MemberRecord m;
  return GetMemberRecord(name, &m) ? (LONG)m.offset : -1;
}

LONG GetArchiveMemberSize(const char* name) {
  MemberRecord m;
  return GetMemberRecord(name, &m) ? (LONG)m.size : -1;
}

int GetPlainFileTime(SYSTEMTIME* out, const char* name) {
  HANDLE h = OpenPlainOnSearchPath(name);
  if (h == INVALID_HANDLE_VALUE) return 0;
  FILETIME write, local;
  int ok = GetFileTime(h, nullptr, nullptr, &write) && FileTimeToLocalFileTime(&write, &local) &&
           FileTimeToSystemTime(&local, out);
  CloseHandle(h);
  return ok;
}

// The DOS stamp is local time already, so no conversion is applied.
int GetArchiveMemberTime(SYSTEMTIME* out, const char* name) {
  MemberRecord m;
  if (!GetMemberRecord(name, &m)) return 0;
  memset(out, 0, sizeof *out);
  if (!m.tag) return 1;
  FILETIME t;
  if (DosDateTimeToFileTime(TagDosDate(m.tag), TagDosTime(m.tag), &t)) FileTimeToSystemTime(&t, out);
  return 1;
}

int GetFileTimeAny(SYSTEMTIME* out, const char* name) {
  if (GetPlainFileTime(out, name)) return 1;
  return GetArchiveMemberTime(out, name);
}

int SetFileTimeAny(const SYSTEMTIME* localTime, const char* name) {
  HANDLE h = OpenFileSearch(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ArchiveMemberExists(name);
  FILETIME local, utc;
  int ok = SystemTimeToFileTime(localTime, &local) && LocalFileTimeToFileTime(&local, &utc) &&
           SetFileTime(h, nullptr, nullptr, &utc);
  CloseHandle(h);
  return ok;
}

// The value of the last of the bits 0x01, 0x02, 0x04, 0x10, 0x20 set in the
// attribute byte, as the query reports it.
static DWORD LastAttributeBit(BYTE a) {
  DWORD v = 0;
  for (DWORD bit : {0x01u, 0x02u, 0x04u, 0x10u, 0x20u})
    if (a & bit) v = bit;
  return v;
}

int GetArchiveMemberInfo(const char* name, FILETIME* utc, DWORD* attributes) {
  MemberRecord m;
  if (!GetMemberRecord(name, &m)) return 0;
  *attributes = 0;
  if (!m.tag) return 1;
  FILETIME local;
  if (DosDateTimeToFileTime(TagDosDate(m.tag), TagDosTime(m.tag), &local)) LocalFileTimeToFileTime(&local, utc);
  *attributes = LastAttributeBit(m.tag[0]);
  return 1;
}

// Gives an extracted file the member's time stamp and attributes.
static void ApplyMemberMetadata(const char* path, const BYTE* tag) {
  if (!tag) return;
  HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, ArchiveOpenFlags, 0);
  if (h != INVALID_HANDLE_VALUE) {
    FILETIME local, utc;
    if (DosDateTimeToFileTime(TagDosDate(tag), TagDosTime(tag), &local) && LocalFileTimeToFileTime(&local, &utc))
      SetFileTime(h, nullptr, nullptr, &utc);
    CloseHandle(h);
  }
  BYTE a = tag[0];
  DWORD value = (a & 0x20) ? 0x20 : (a & 0x10) ? 0x10 : (a & 0x04) ? 0x04 : (a & 0x02) ? 0x02 : (a & 0x01);
  SetFileAttributesA(path, value);
}

// A failed extraction leaves no partial file: a destination that existed
// keeps its old contents, a new one is removed.
static int FailExtraction() {
  AbandonCurrentFile();
  return 0;
}

// The first steps of both extractions: the member looked up, its slot's data
// file positioned at it, and the destination created as the current file
// (`path` receives the path created). 0 when any of them fails.
static int BeginExtraction(const char* member, const char* destination, MemberRecord* m, HANDLE* data,
                           char* path) {
  if (!GetMemberRecord(member, m)) return 0;
  *data = ArchiveSlotHandle(m->slot);
  if (!SeekArchiveData(*data, m->offset)) return 0;
  return OpenWriteFile(destination, 0, path) == 0;
}

int ExtractArchiveMember(const char* member, const char* destination) {
  MemberRecord m;
  HANDLE data;
  char path[MAX_PATH] = {};
  if (!BeginExtraction(member, destination, &m, &data, path)) return 0;
  // A small member needs no full chunk.
  DWORD chunk = m.size < ExtractChunk ? (m.size ? m.size : 1) : ExtractChunk;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[chunk]);
  if (!buffer) return FailExtraction();
  for (DWORD remaining = m.size; remaining > 0;) {
    DWORD want = remaining < chunk ? remaining : chunk, got = 0, written = 0;
    // A read that brings nothing before the member's end means a shortened data file.
    if (!ReadFile(data, buffer.get(), want, &got, nullptr) || got == 0) return FailExtraction();
    if (!WriteCurrentFile(buffer.get(), got, &written, 0)) return FailExtraction();
    remaining -= got;
  }
  if (!CloseCurrentFile()) return FailExtraction();
  ApplyMemberMetadata(path, m.tag);
  return 1;
}

int ExtractArchiveMemberLzss(const char* member, const char* destination) {
  MemberRecord m;
  HANDLE data;
  char path[MAX_PATH] = {};
  if (!BeginExtraction(member, destination, &m, &data, path)) return 0;
  std::unique_ptr<BYTE[]> stored(new (std::nothrow) BYTE[m.size ? m.size : 1]);
  DWORD got = 0;
  if (!stored || !ReadFile(data, stored.get(), m.size, &got, nullptr) || got != m.size) return FailExtraction();

  const BYTE* out = stored.get();
  DWORD outSize = got;
  std::unique_ptr<BYTE[]> expanded;
  if (got >= LzssHeaderSize && (uint64_t)LoadU32(stored.get()) + 8 == got) {
    DWORD size = LzssExpandedSize(stored.get(), got);
    for (;;) {
      // A header claiming more than the stream can carry is refused like a
      // failed allocation.
      if (size <= LzssMaxExpansion(got)) expanded.reset(new (std::nothrow) BYTE[size ? size : 1]);
      if (expanded) break;
      if (!AskRetry(path, " の memory が確保できません")) return FailExtraction();
    }
    // A stream that ends before it has made its claimed size is damaged;
    // its zero-filled rest is not extracted as if it were the member.
    if (LzssDecode(stored.get(), got, expanded.get(), LzssNoLimit) < size) return FailExtraction();
    out = expanded.get();
    outSize = size;
  }
  DWORD written = 0;
  if (outSize > 0 && !WriteCurrentFile(out, outSize, &written, 0)) return FailExtraction();
  if (!CloseCurrentFile()) return FailExtraction();
  ApplyMemberMetadata(path, m.tag);
  return 1;
}

HANDLE OpenFileHandle(const char* name, DWORD* size) {
  size_t n = strlen(name);
  if (n >= MAX_PATH) n = MAX_PATH - 1;
  memcpy(gCurrentFile.name, name, n);
  gCurrentFile.name[n] = 0;
  for (;;) {
    HANDLE h = OpenPlainOnSearchPath(name);
    if (h != INVALID_HANDLE_VALUE) {
      DWORD end = SetFilePointer(h, 0, nullptr, FILE_END);
      if (end == INVALID_SET_FILE_POINTER || SetFilePointer(h, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        CloseHandle(h);
        return INVALID_HANDLE_VALUE;
      }
      *size = end;
      return h;
    }
    MemberRecord m;
    if (GetMemberRecord(name, &m)) {
      h = CreateFileA(ArchiveSlotDataPath(m.slot), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      ArchiveOpenFlags, 0);
      if (h == INVALID_HANDLE_VALUE) return h;
      if (!SeekArchiveData(h, m.offset)) {
        CloseHandle(h);
        return INVALID_HANDLE_VALUE;
      }
      *size = m.size;
      return h;
    }
    if (!AskRetry(name, " が open できません")) return INVALID_HANDLE_VALUE;
  }
}
