// Archive opening and member reads. The input is a mode byte, the lengths of
// the directory and the metadata (16 bits each), those two parts and the
// data file; mode bit 0 makes the whole rest of the input a program file with
// an appended archive instead, bit 1 leaves the metadata file out. Every
// member the directory names is then queried, loaded raw and maybe-packed,
// extracted and read through its own handle.
#include "files/archive.h"
#include "files/archive_index.h"
#include "files/archive_records.h"
#include "files/file_access.h"
#include "files/load_file.h"
#include "fuzz/fuzz_target.h"

// Bounds a run's work; directories of thousands of members add nothing.
static constexpr DWORD MemberLimit = 24;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  return 0;
}

static void ReadMembers(const std::vector<uint8_t>& lst) {
  for (DWORD i = 0; i < MemberLimit && (i + 1) * LstRecordSize <= lst.size(); i++) {
    char name[16];
    CopyMemberName(lst.data() + i * LstRecordSize, name);
    if (!name[0]) continue;
    ArchiveMemberExists(name);
    FileExistsAnywhere(name);
    GetArchiveMemberSize(name);
    GetArchiveMemberOffset(name);
    SYSTEMTIME t;
    GetArchiveMemberTime(&t, name);
    FILETIME utc;
    DWORD attributes;
    GetArchiveMemberInfo(name, &utc, &attributes);
    FileBuffer raw, maybe, packed;
    LoadFileAlloc(name, &raw, LoadRaw);
    LoadFileAlloc(name, &maybe, LoadMaybePacked);
    LoadFileAlloc(name, &packed, LoadPacked);
    ExtractArchiveMember(name, "OUT.BIN");
    ExtractArchiveMemberLzss(name, "OUT2.BIN");
    DWORD size = 0;
    HANDLE h = OpenFileHandle(name, &size);
    if (h != INVALID_HANDLE_VALUE) {
      uint8_t buffer[512];
      DWORD got = 0;
      ReadFile(h, buffer, sizeof buffer, &got, nullptr);
      CloseHandle(h);
    }
    CloseCurrentFile();
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  uint8_t mode = in.Byte();
  FuzzClearBoxes();
  CloseAllArchives();
  if (mode & 1) {
    std::vector<uint8_t> program = in.Rest();
    FuzzPutFile("NAVRE.EXE", program.data(), program.size());
    if (InitKVXExe("NAVRE.EXE")) {
      // The directory the trailer points at names the members to read.
      const uint8_t* trailer = program.data() + program.size() - ExeTrailerSize;
      DWORD listOffset = LoadU32(trailer + 32), listSize = LoadU32(trailer + 36);
      ReadMembers(std::vector<uint8_t>(program.begin() + listOffset, program.begin() + listOffset + listSize));
    }
  } else {
    uint16_t lstSize = in.Word(), tagSize = in.Word();
    std::vector<uint8_t> lst = in.Piece(lstSize), tag = in.Piece(tagSize), dat = in.Rest();
    FuzzPutFile("A.LST", lst.data(), lst.size());
    FuzzPutFile("A.TAG", tag.data(), tag.size());
    FuzzPutFile("A.DAT", dat.data(), dat.size());
    if (OpenMainArchive("A.DAT", "A.LST", (mode & 2) ? nullptr : "A.TAG", mode & 4)) ReadMembers(lst);
  }
  CloseAllArchives();
  CloseCurrentFile();
  return 0;
}
