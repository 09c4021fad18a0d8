// The archive merge; see archive_merge.h. A hash table over all member names
// keeps it linear in the number of members. Inputs are checked before
// anything is written: every .TAG must hold a record for each directory
// record and every member must lie inside its .DAT. An output that is also
// an input (under any spelling of its name) is refused before anything is
// created, so an input is never truncated.
#include "files/archive_merge.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "files/archive_index.h"
#include "platform/kernel/files.h"
#include "platform/kernel/sjis.h"

constexpr DWORD MergeBufferSize = 0x400000;
constexpr int BucketCount = 65536;
constexpr DWORD MergeReadFlags = 0x08000027;
constexpr DWORD MergeDataFlags = 0x10000027;

namespace {
struct MergeNode {
  char name[16];
  DWORD offset, size;
  HANDLE source;
  WORD tagWord;
  DWORD stamp;  // (DOS date << 16) | DOS time
  bool written;
  int32_t next;
};

struct MergeInput {
  std::unique_ptr<BYTE[]> directory, metadata;
  DWORD directorySize = 0, metadataSize = 0;
  HANDLE data = INVALID_HANDLE_VALUE;
  DWORD count = 0;
};

struct MergeState {
  std::vector<int32_t> buckets;
  std::vector<MergeNode> nodes;
  DWORD outOffset = 0;
};
}  // namespace

static MergeState* Merge;

// Character codes of the name hash.
static void MergeInitCharCodes(BYTE* codes) {
  memset(codes, 0, 256);
  for (int c = '0'; c <= '9'; c++) codes[c] = (BYTE)(c - '0');
  for (int c = 0x40; c <= 'Z'; c++) codes[c] = (BYTE)(c - 0x36);
  codes['_'] = 37;
  for (int c = 'a'; c <= 'z'; c++) codes[c] = (BYTE)(c - 'a' + 38);
}

uint32_t MergeHashName(const char* name) {
  static BYTE codes[256];
  static bool ready = false;
  if (!ready) {
    MergeInitCharCodes(codes);
    ready = true;
  }
  uint32_t h = 0;
  for (const BYTE* p = (const BYTE*)name; *p; p++) {
    h = h * 64 + codes[*p];
    h = (h & 0xFFFF) + (h >> 16);
  }
  return h & 0xFFFF;
}

static int32_t MergeLookup(const char* name) {
  for (int32_t n = Merge->buckets[MergeHashName(name)]; n >= 0; n = Merge->nodes[(size_t)n].next)
    if (_mbsicmp(Merge->nodes[(size_t)n].name, name) == 0) return n;
  return -1;
}

// A member that is already listed takes the newer data (the one listed first
// on a tie) and keeps its written flag and place in the chain.
static void MergeInsert(const MergeNode& member) {
  int32_t* link = &Merge->buckets[MergeHashName(member.name)];
  while (*link >= 0) {
    MergeNode& n = Merge->nodes[(size_t)*link];
    if (_mbsicmp(n.name, member.name) == 0) {
      if (member.stamp > n.stamp) {
        bool written = n.written;
        int32_t next = n.next;
        n = member;
        n.written = written;
        n.next = next;
      }
      return;
    }
    link = &n.next;
  }
  *link = (int32_t)Merge->nodes.size();
  Merge->nodes.push_back(member);
}

static void MergeAddArchive(const MergeInput& in) {
  for (DWORD i = 0; i < in.count; i++) {
    const BYTE* r = in.directory.get() + (size_t)i * LstRecordSize;
    const BYTE* t = in.metadata.get() + (size_t)i * TagRecordSize;
    MergeNode member{};
    CopyMemberName(r, member.name);
    member.offset = LstMemberOffset(r);
    member.size = LstMemberSize(r);
    member.source = in.data;
    member.tagWord = LoadU16(t);
    member.stamp = (DWORD)TagDosDate(t) << 16 | TagDosTime(t);
    member.written = false;
    member.next = -1;
    MergeInsert(member);
  }
}

static bool WriteAll(HANDLE h, const void* data, DWORD count) {
  DWORD done = 0;
  return WriteFile(h, data, count, &done, nullptr) && done == count;
}

// Copies one member's data and writes its metadata and directory records.
// 0 ok (also for a node already written), 1 failure.
static int CopyArchiveEntry(HANDLE outData, HANDLE outTag, HANDLE outList, MergeNode& node, BYTE* buffer,
                            DWORD bufferSize) {
  if (node.written) return 0;
  node.written = true;
  LONG high = 0;
  SetLastError(ERROR_SUCCESS);
  if (SetFilePointer(node.source, (LONG)node.offset, &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
      GetLastError() != ERROR_SUCCESS)
    return 1;
  for (DWORD left = node.size; left > 0;) {
    DWORD piece = left < bufferSize ? left : bufferSize, got = 0;
    if (!ReadFile(node.source, buffer, piece, &got, nullptr) || got != piece) return 1;
    if (!WriteAll(outData, buffer, piece)) return 1;
    left -= piece;
  }
  BYTE tag[TagRecordSize] = {};
  StoreU16(tag, node.tagWord);
  StoreU16(tag + 2, (WORD)(node.stamp >> 16));
  StoreU16(tag + 4, (WORD)node.stamp);
  if (!WriteAll(outTag, tag, TagRecordSize)) return 1;
  BYTE record[LstRecordSize] = {};
  memcpy(record, node.name, strnlen(node.name, LstNameSize));
  StoreU32(record + 14, Merge->outOffset);
  StoreU32(record + 18, node.size);
  if (!WriteAll(outList, record, LstRecordSize)) return 1;
  Merge->outOffset += node.size;
  return 0;
}

static int ReadWhole(const std::string& path, std::unique_ptr<BYTE[]>* data, DWORD* size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, MergeReadFlags, 0);
  if (h == INVALID_HANDLE_VALUE) return 0;
  DWORD high = 0;
  DWORD n = GetFileSize(h, &high);
  bool ok = high == 0 && n != INVALID_FILE_SIZE;
  if (ok) data->reset(new (std::nothrow) BYTE[n ? n : 1]);
  DWORD got = 0;
  ok = ok && *data && (n == 0 || (ReadFile(h, data->get(), n, &got, nullptr) && got == n));
  CloseHandle(h);
  *size = n;
  return ok;
}

// Loads one input and checks that it is whole. 1 ok.
static int OpenMergeInput(const char* base, MergeInput* in) {
  std::string b = base;
  if (!ReadWhole(b + ".LST", &in->directory, &in->directorySize)) return 0;
  if (!ReadWhole(b + ".TAG", &in->metadata, &in->metadataSize)) return 0;
  in->data = CreateFileA((b + ".DAT").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, MergeDataFlags, 0);
  if (in->data == INVALID_HANDLE_VALUE) return 0;
  in->count = in->directorySize / LstRecordSize;
  if ((uint64_t)in->count * TagRecordSize > in->metadataSize) return 0;
  DWORD high = 0;
  uint64_t dataSize = GetFileSize(in->data, &high);
  dataSize |= (uint64_t)high << 32;
  for (DWORD i = 0; i < in->count; i++) {
    const BYTE* r = in->directory.get() + (size_t)i * LstRecordSize;
    if ((uint64_t)LstMemberOffset(r) + LstMemberSize(r) > dataSize) return 0;
  }
  return 1;
}

// An output name that is one of the inputs (through any spelling) would be
// truncated while it is read.
static bool OutputIsInput(const std::string& out, const char* baseA, const char* baseB) {
  for (const char* ext : {".LST", ".TAG", ".DAT"})
    for (const char* in : {baseA, baseB})
      if (IsSameFile((out + ext).c_str(), (std::string(in) + ext).c_str())) return true;
  return false;
}

int MergeArchives(const char* baseA, const char* baseB, const char* baseOut) {
  MergeState state;
  Merge = &state;
  MergeInput in[2];
  HANDLE out[3] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
  int result = 1;

  do {
    if (!OpenMergeInput(baseA, &in[0]) || !OpenMergeInput(baseB, &in[1])) break;
    state.buckets.assign(BucketCount, -1);
    state.nodes.reserve((size_t)in[0].count + in[1].count);
    MergeAddArchive(in[0]);
    MergeAddArchive(in[1]);

    std::string o = baseOut;
    if (OutputIsInput(o, baseA, baseB)) break;
    static const char* const Ext[3] = {".DAT", ".TAG", ".LST"};
    bool created = true;
    for (int i = 0; i < 3 && created; i++) {
      out[i] = CreateFileA((o + Ext[i]).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
      created = out[i] != INVALID_HANDLE_VALUE;
    }
    if (!created) break;

    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[MergeBufferSize]);
    if (!buffer) break;
    bool failed = false;
    for (int k = 0; k < 2 && !failed; k++) {
      for (DWORD i = 0; i < in[k].count && !failed; i++) {
        char name[16];
        CopyMemberName(in[k].directory.get() + (size_t)i * LstRecordSize, name);
        int32_t n = MergeLookup(name);
        failed = n < 0 || CopyArchiveEntry(out[0], out[1], out[2], state.nodes[(size_t)n], buffer.get(),
                                           MergeBufferSize) != 0;
      }
    }
    if (!failed) result = 0;
  } while (false);

  for (HANDLE& h : out)
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  for (MergeInput& i : in)
    if (i.data != INVALID_HANDLE_VALUE) CloseHandle(i.data);
  Merge = nullptr;
  return result;
}
