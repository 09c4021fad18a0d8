// Damaged archives from fixed seeds, loose and appended to a program file:
// directory records pointing anywhere, zero-length and huge members, names
// that fill their 14 bytes (no NUL, a lead byte last), partial records, short
// metadata, junk member contents. An archive opens exactly when every member
// lies inside its data; then every member reads back as the bytes its record
// names, through every query and extraction, and nothing reads elsewhere.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "files/archive.h"
#include "files/archive_records.h"
#include "files/file_access.h"
#include "files/load_file.h"
#include "files/lzss.h"
#include "platform/windows/box.h"
#include "platform/kernel/sjis.h"
#include "tests/files/archive_folder.h"
#include "tests/support/archive_writer.h"

namespace {

using BadArchive = ArchiveFolderTest;

// One random archive: its parts and, per whole record, the member's name as
// lookups see it and whether it lies inside the data.
struct RandomArchive {
  TestArchive a;
  std::vector<std::string> names;
  std::vector<bool> inside;
};

RandomArchive MakeArchive(uint32_t seed) {
  std::mt19937 rng(seed);
  RandomArchive r;
  int members = (int)(rng() % 6);
  for (int i = 0; i < members; i++) {
    std::string name;
    switch (rng() % 5) {
      case 0: name = "M" + std::to_string(i) + ".BIN"; break;
      case 1: name = "LONGNAME" + std::to_string(i) + "X.SO4"; break;  // 14 bytes, no NUL
      case 2: name = std::string("\x82\xa0\x82\xa2", 4) + std::to_string(i) + "\x82"; break;  // a lead byte last
      case 3: name = std::string(14, (char)('a' + i)); break;
      default: name = ""; break;
    }
    name = name.substr(0, 14);
    std::vector<uint8_t> data(rng() % 3 == 0 ? 0 : rng() % 200);
    for (uint8_t& b : data) b = (uint8_t)rng();
    if (rng() % 3 == 0 && !data.empty()) data = PackToolStream(data);
    if (rng() % 4 == 0) {
      static const uint32_t offsets[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0xFFFFFF00u, 1000000};
      static const uint32_t sizes[] = {0xFFFFFFFFu, 0x80000000u, 1, 0};
      uint32_t offset = rng() % 2 ? offsets[rng() % 4] : (uint32_t)r.a.dat.size();
      uint32_t size = rng() % 2 ? sizes[rng() % 4] : (uint32_t)(rng() % 300);
      r.a.dat.insert(r.a.dat.end(), data.begin(), data.end());
      r.a.AddRawRecord(name, offset, size);
    } else {
      r.a.Add(name, data);
    }
  }
  if (rng() % 4 == 0) r.a.tag.resize(rng() % (r.a.tag.size() + 1));
  if (rng() % 4 == 0) r.a.lst.push_back((uint8_t)rng());
  if (rng() % 5 == 0) r.a.dat.resize(rng() % (r.a.dat.size() + 1));
  for (size_t off = 0; off + LstRecordSize <= r.a.lst.size(); off += LstRecordSize) {
    const uint8_t* rec = r.a.lst.data() + off;
    char name[16] = {};
    memcpy(name, rec, 14);
    r.names.push_back(name);
    r.inside.push_back((uint64_t)LstMemberOffset(rec) + LstMemberSize(rec) <= r.a.dat.size());
  }
  return r;
}

bool AllInside(const RandomArchive& r) {
  for (bool b : r.inside)
    if (!b) return false;
  return true;
}

// The stored bytes of record i.
std::string Stored(const RandomArchive& r, size_t i) {
  const uint8_t* rec = r.a.lst.data() + i * LstRecordSize;
  return std::string((const char*)r.a.dat.data() + LstMemberOffset(rec), LstMemberSize(rec));
}

// Every query and extraction of every member of an opened archive.
void CheckMembers(const RandomArchive& r, const std::string& folder, const std::string& what) {
  for (size_t i = 0; i < r.names.size(); i++) {
    const std::string& name = r.names[i];
    if (name.empty()) continue;
    // The first record of a name (in any case) is the one found.
    size_t first = 0;
    while (_mbsicmp(r.names[first].c_str(), name.c_str()) != 0) first++;
    if (first != i) continue;
    std::string want = Stored(r, i);
    SCOPED_TRACE(what + " member " + std::to_string(i));
    EXPECT_EQ(ArchiveMemberExists(name.c_str()), 1);
    EXPECT_EQ(GetArchiveMemberSize(name.c_str()), (LONG)want.size());
    SYSTEMTIME t;
    GetArchiveMemberTime(&t, name.c_str());
    FILETIME utc;
    DWORD attributes;
    GetArchiveMemberInfo(name.c_str(), &utc, &attributes);

    FileBuffer raw;
    ASSERT_EQ(LoadFileAlloc(name.c_str(), &raw, LoadRaw), 1);
    EXPECT_EQ(std::string((const char*)raw.data(), gLoadedSize), want);
    FileBuffer maybe;
    LoadFileAlloc(name.c_str(), &maybe, LoadMaybePacked);

    ASSERT_EQ(ExtractArchiveMember(name.c_str(), "G:\\GAME\\OUT.BIN"), 1);
    std::vector<uint8_t> out = ReadHostFile(folder + "/OUT.BIN");
    EXPECT_EQ(std::string(out.begin(), out.end()), want);
    ExtractArchiveMemberLzss(name.c_str(), "G:\\GAME\\OUT2.BIN");

    DWORD size = 0;
    HANDLE h = OpenFileHandle(name.c_str(), &size);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_EQ(size, want.size());
      std::string back(size, '\0');
      DWORD got = 0;
      ReadFile(h, back.data(), size, &got, nullptr);
      EXPECT_EQ(back.substr(0, got), want);
      CloseHandle(h);
    }
  }
}

}  // namespace

TEST_F(BadArchive, LooseArchivesFromSeeds) {
  int opened = 0, refused = 0;
  for (uint32_t seed = 1; seed <= 120; seed++) {
    RandomArchive r = MakeArchive(seed);
    WriteArchiveFiles(r.a, game.string(), "R", seed % 3 != 0);
    BoxLogClear();
    BoxClearAnswers();
    BoxQueueAnswer(IDCANCEL);
    int ok = OpenArchiveSlot(5, "R.DAT", "R.LST", "R.TAG", 0);
    std::string what = "loose seed " + std::to_string(seed);
    ASSERT_EQ(ok, AllInside(r) ? 1 : 0) << what;
    if (!ok) {
      refused++;
      ASSERT_EQ(BoxLog().size(), 1u) << what;
      EXPECT_EQ(BoxLog()[0].text.rfind((const char*)u8"R.DAT が open できません", 0), 0u) << what;
      continue;
    }
    opened++;
    EXPECT_EQ(ArchiveSlotMemberCount(5), r.names.size());
    CheckMembers(r, game.string(), what);
    CloseArchiveSlot(5);
  }
  EXPECT_GT(opened, 30);
  EXPECT_GT(refused, 10);
}

TEST_F(BadArchive, AppendedArchivesFromSeeds) {
  int opened = 0;
  for (uint32_t seed = 200; seed < 300; seed++) {
    RandomArchive r = MakeArchive(seed);
    std::vector<uint8_t> program(seed % 50, 'P');
    std::vector<uint8_t> file = AppendArchive(program, r.a);
    WriteHostFile(game.string() + "/NAVRE.EXE", file);
    BoxLogClear();
    // Members may reach past the data into the directory, the metadata and
    // the trailer: only the program file's end bounds them.
    bool fits = true;
    for (size_t off = 0; off + LstRecordSize <= r.a.lst.size(); off += LstRecordSize) {
      const uint8_t* rec = r.a.lst.data() + off;
      fits = fits && (uint64_t)LstMemberOffset(rec) + program.size() + LstMemberSize(rec) <= file.size();
    }
    std::string what = "appended seed " + std::to_string(seed);
    ASSERT_EQ(InitKVXExe("G:\\GAME\\NAVRE.EXE"), fits ? 1 : 0) << what;
    EXPECT_TRUE(BoxLog().empty()) << what;
    if (!fits) continue;
    opened++;
    for (size_t i = 0; i < r.names.size(); i++) {
      if (r.names[i].empty() || !r.inside[i]) continue;
      size_t first = 0;
      while (_mbsicmp(r.names[first].c_str(), r.names[i].c_str()) != 0) first++;
      if (first != i) continue;
      FileBuffer raw;
      ASSERT_EQ(LoadFileAlloc(r.names[i].c_str(), &raw, LoadRaw), 1) << what;
      EXPECT_EQ(std::string((const char*)raw.data(), gLoadedSize), Stored(r, i)) << what;
    }
    CloseMainArchive();
  }
  EXPECT_GT(opened, 30);
}

// A packed member whose stream ends before its claimed size is not extracted
// unpacked: no file is left behind, and an old file keeps its contents.
TEST_F(BadArchive, CutPackedMemberIsNotExtracted) {
  std::vector<uint8_t> body(3000);
  std::mt19937 rng(9);
  for (uint8_t& b : body) b = (uint8_t)rng();
  std::vector<uint8_t> packed = PackToolStream(body);
  std::vector<uint8_t> cut(packed.begin(), packed.begin() + (ptrdiff_t)packed.size() / 2);
  cut[0] = (uint8_t)(cut.size() - 8);  // still passes the packed test
  cut[1] = (uint8_t)((cut.size() - 8) >> 8);
  TestArchive a;
  a.Add("CUT.BIN", cut);
  WriteArchiveFiles(a, game.string(), "C");
  ASSERT_EQ(OpenArchiveSlot(2, "C.DAT", "C.LST", "C.TAG", 1), 1);
  EXPECT_EQ(ExtractArchiveMemberLzss("CUT.BIN", "G:\\GAME\\NEW.BIN"), 0);
  EXPECT_FALSE(Exists("NEW.BIN"));
  Put("OLD.BIN", "old");
  EXPECT_EQ(ExtractArchiveMemberLzss("CUT.BIN", "G:\\GAME\\OLD.BIN"), 0);
  EXPECT_EQ(Get("OLD.BIN"), "old");
  // The stored bytes still extract as they are.
  ASSERT_EQ(ExtractArchiveMember("CUT.BIN", "G:\\GAME\\RAW.BIN"), 1);
  EXPECT_EQ(Get("RAW.BIN"), std::string(cut.begin(), cut.end()));
}
