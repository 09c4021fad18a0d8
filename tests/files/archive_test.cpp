// Archive slots from archives built by the test writer: precedence, packed
// and plain members, the appended archive, damaged archives, the member
// queries and extraction.
#include "files/archive.h"

#include <gtest/gtest.h>

#include "files/file_access.h"
#include "files/load_file.h"
#include "tests/files/archive_folder.h"
#include "tests/support/archive_writer.h"

namespace {

std::string U8(const char8_t* s) { return std::string((const char*)s); }

class ArchiveTest : public ArchiveFolderTest {
 protected:
  std::string Dir() { return game.string(); }
  // Loads `name` (unpacked when packed) through the current-file layer.
  std::string Load(const char* name) {
    FileBuffer b;
    if (!LoadFileAlloc(name, &b, LoadMaybePacked)) return "<failed>";
    return std::string((const char*)b.data(), gLoadedSize);
  }
  int Open(int slot, const char* base, bool tag = true, int strict = 1) {
    std::string dat = std::string(base) + ".DAT", lst = std::string(base) + ".LST", tg = std::string(base) + ".TAG";
    return OpenArchiveSlot(slot, dat.c_str(), lst.c_str(), tag ? tg.c_str() : nullptr, strict);
  }
};

TEST_F(ArchiveTest, Precedence) {
  TestArchive low, high;
  low.Add("SHARED.TXT", "slot 3");
  low.Add("FIRST.TXT", "first record");
  low.Add("first.txt", "second record");
  low.Add("ＡＢＣ.TXT", "full width");
  high.Add("SHARED.TXT", "slot 7");
  high.Add("ONLY7.TXT", "seven");
  high.Add("LOOSE.TXT", "member");
  WriteArchiveFiles(low, Dir(), "LOW");
  WriteArchiveFiles(high, Dir(), "HIGH");
  Put("LOOSE.TXT", "from the disk");
  ASSERT_EQ(Open(3, "LOW"), 1);
  ASSERT_EQ(Open(MainArchiveSlot, "HIGH"), 1);

  struct Case {
    const char* name;
    const char* content;
  } cases[] = {
      {"SHARED.TXT", "slot 3"},       // the lower slot wins
      {"first.TXT", "first record"},  // the first record of a name, any case
      {"ａｂｃ.txt", "full width"},    // full-width letters fold too
      {"only7.txt", "seven"},
      {"LOOSE.TXT", "from the disk"},  // a loose file shadows a member
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.name), c.content) << c.name;
  EXPECT_EQ(ArchiveMemberExists("LOOSE.TXT"), 1);
  EXPECT_EQ(PlainFileExists("ONLY7.TXT"), 0);
  EXPECT_EQ(FileExistsAnywhere("ONLY7.TXT"), 1);
  EXPECT_EQ(FileExistsAnywhere("NOWHERE.TXT"), 0);
  CloseArchiveSlot(3);
  EXPECT_EQ(Load("SHARED.TXT"), "slot 7");
}

TEST_F(ArchiveTest, PackedAndPlainMembers) {
  TestArchive a;
  std::string text = "packed text, long enough to span several groups";
  a.Add("PACKED.TXT", PackToolStream(Bytes(text)));
  a.Add("PLAIN.TXT", "plain");
  TestMember stamped;
  stamped.name = "STAMP.TXT";
  stamped.data = Bytes("stamped");
  stamped.attr = 0x21;        // archive and read-only: the archive bit wins on extraction
  stamped.dosDate = 0x5A21;   // 2025-01-01
  stamped.dosTime = 0x6000;   // 12:00:00
  a.Add(stamped);
  WriteArchiveFiles(a, Dir(), "DATA");
  ASSERT_EQ(Open(MainArchiveSlot, "DATA"), 1);

  EXPECT_EQ(Load("PACKED.TXT"), text);
  EXPECT_EQ(Load("PLAIN.TXT"), "plain");
  EXPECT_EQ(GetArchiveMemberSize("PLAIN.TXT"), 5);
  EXPECT_EQ(GetArchiveMemberOffset("PLAIN.TXT"), (LONG)PackToolStream(Bytes(text)).size());
  EXPECT_EQ(GetArchiveMemberSize("NONE"), -1);
  EXPECT_EQ(GetArchiveMemberOffset("NONE"), -1);

  ASSERT_EQ(ExtractArchiveMember("PACKED.TXT", "G:\\GAME\\RAW.BIN"), 1);
  EXPECT_EQ(Get("RAW.BIN"), std::string((const char*)PackToolStream(Bytes(text)).data(), PackToolStream(Bytes(text)).size()));
  ASSERT_EQ(ExtractArchiveMemberLzss("PACKED.TXT", "G:\\GAME\\OUT.TXT"), 1);
  EXPECT_EQ(Get("OUT.TXT"), text);
  ASSERT_EQ(ExtractArchiveMemberLzss("STAMP.TXT", "G:\\GAME\\STAMP.TXT"), 1);
  EXPECT_EQ(Get("STAMP.TXT"), "stamped");

  SYSTEMTIME t;
  ASSERT_EQ(GetArchiveMemberTime(&t, "STAMP.TXT"), 1);
  EXPECT_EQ(t.wYear, 2025);
  EXPECT_EQ(t.wMonth, 1);
  EXPECT_EQ(t.wDay, 1);
  EXPECT_EQ(t.wHour, 12);
  FILETIME utc;
  DWORD attr = 0;
  ASSERT_EQ(GetArchiveMemberInfo("STAMP.TXT", &utc, &attr), 1);
  EXPECT_EQ(attr, 0x20u);  // the last of the bits set
  // The extracted file carries the member's stamp (local time).
  SYSTEMTIME plain;
  ASSERT_EQ(GetPlainFileTime(&plain, "G:\\GAME\\STAMP.TXT"), 1);
  EXPECT_EQ(plain.wYear, 2025);
  EXPECT_EQ(plain.wHour, 12);
  EXPECT_EQ(SetFileTimeAny(&plain, "PLAIN.TXT"), 1);  // a member: nothing changes
  EXPECT_EQ(SetFileTimeAny(&plain, "NONE.TXT"), 0);
  EXPECT_EQ(ExtractArchiveMember("NONE", "G:\\GAME\\X"), 0);
}

// A member of 0 bytes extracts to an empty file with its stamp and
// attributes; from an archive without .TAG neither is set.
TEST_F(ArchiveTest, ExtractionMetadata) {
  TestArchive a;
  TestMember empty;
  empty.name = "EMPTY.DAT";
  empty.attr = 0x01;          // read-only
  empty.dosDate = 0x1421;     // 1990-01-01
  empty.dosTime = 0x3000;     // 06:00:00
  a.Add(empty);
  TestMember old = empty;
  old.name = "OLD.TXT";
  old.data = Bytes("old");
  a.Add(old);
  WriteArchiveFiles(a, Dir(), "DATA");
  ASSERT_EQ(Open(MainArchiveSlot, "DATA"), 1);
  for (auto extract : {ExtractArchiveMember, ExtractArchiveMemberLzss}) {
    ASSERT_EQ(extract("EMPTY.DAT", "G:\\GAME\\E.DAT"), 1);
    EXPECT_EQ(Get("E.DAT"), "");
    SYSTEMTIME t;
    ASSERT_EQ(GetPlainFileTime(&t, "G:\\GAME\\E.DAT"), 1);
    EXPECT_EQ(t.wYear, 1990);
    EXPECT_EQ(t.wHour, 6);
    EXPECT_EQ(GetFileAttributesA("G:\\GAME\\E.DAT") & FILE_ATTRIBUTE_READONLY, (DWORD)FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA("G:\\GAME\\E.DAT", FILE_ATTRIBUTE_NORMAL);
    DeleteFileA("G:\\GAME\\E.DAT");
  }

  ASSERT_EQ(Open(MainArchiveSlot, "DATA", false), 1);
  ASSERT_EQ(ExtractArchiveMember("OLD.TXT", "G:\\GAME\\OLD.TXT"), 1);
  EXPECT_EQ(Get("OLD.TXT"), "old");
  SYSTEMTIME t;
  ASSERT_EQ(GetPlainFileTime(&t, "G:\\GAME\\OLD.TXT"), 1);
  EXPECT_NE(t.wYear, 1990);
  EXPECT_EQ(GetFileAttributesA("G:\\GAME\\OLD.TXT") & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(ArchiveTest, SecondHandleReadsOnItsOwn) {
  TestArchive a;
  a.Add("ONE.WAV", "1111");
  a.Add("TWO.WAV", "2222");
  WriteArchiveFiles(a, Dir(), "DATA");
  ASSERT_EQ(Open(MainArchiveSlot, "DATA"), 1);
  DWORD size = 0;
  HANDLE h = OpenFileHandle("TWO.WAV", &size);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(Load("ONE.WAV"), "1111");  // moves the slot's shared handle
  char buf[4];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(h, buf, 4, &got, nullptr));
  EXPECT_EQ(std::string(buf, got), "2222");
  CloseHandle(h);
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(OpenFileHandle("MISSING.WAV", &size), INVALID_HANDLE_VALUE);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind(U8(u8"MISSING.WAV が open できません ("), 0), 0u) << BoxTexts()[0];
}

TEST_F(ArchiveTest, MissingPartsWhenNotStrict) {
  TestArchive a;
  a.Add("A.TXT", "a");
  WriteArchiveFiles(a, Dir(), "DATA");
  // No directory: the game runs from loose files.
  EXPECT_EQ(OpenArchiveSlot(MainArchiveSlot, "DATA.DAT", "NONE.LST", "DATA.TAG", 0), 1);
  EXPECT_EQ(ArchiveSlotMemberCount(MainArchiveSlot), 0u);
  // The metadata configured but missing: no archive at all.
  EXPECT_EQ(OpenArchiveSlot(MainArchiveSlot, "DATA.DAT", "DATA.LST", "NONE.TAG", 0), 1);
  EXPECT_EQ(ArchiveMemberExists("A.TXT"), 0);
  // No data file: the box even when not strict.
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(OpenArchiveSlot(MainArchiveSlot, "NONE.DAT", "DATA.LST", nullptr, 0), 0);
  EXPECT_EQ(BoxLog().size(), 1u);
  // Strict: a missing directory asks too.
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(OpenArchiveSlot(MainArchiveSlot, "DATA.DAT", "NONE.LST", nullptr, 1), 0);
  EXPECT_EQ(BoxLog().size(), 2u);
  // Without a .TAG members have no time and attribute 0.
  ASSERT_EQ(OpenArchiveSlot(MainArchiveSlot, "DATA.DAT", "DATA.LST", nullptr, 1), 1);
  SYSTEMTIME t;
  memset(&t, 0xFF, sizeof t);
  ASSERT_EQ(GetArchiveMemberTime(&t, "A.TXT"), 1);
  EXPECT_EQ(t.wYear, 0);
  EXPECT_EQ(t.wMilliseconds, 0);
  FILETIME ft;
  DWORD attr = 7;
  ASSERT_EQ(GetArchiveMemberInfo("A.TXT", &ft, &attr), 1);
  EXPECT_EQ(attr, 0u);
}

TEST_F(ArchiveTest, DamagedArchives) {
  TestArchive a;
  a.Add("GOOD.TXT", "good");
  a.Add("LATE.TXT", "late");
  a.AddRawRecord("ABCDEFGHIJKLMN", 0, 4);  // a name filling its field, without NUL
  a.tag.resize(16);                         // a .TAG covering the first record only
  WriteArchiveFiles(a, Dir(), "DATA");
  ASSERT_EQ(Open(MainArchiveSlot, "DATA"), 1);
  EXPECT_EQ(Load("abcdefghijklmn"), "good");
  SYSTEMTIME t;
  ASSERT_EQ(GetArchiveMemberTime(&t, "LATE.TXT"), 1);
  EXPECT_EQ(t.wYear, 0);  // its record is missing from the .TAG
  ASSERT_EQ(GetArchiveMemberTime(&t, "GOOD.TXT"), 1);
  EXPECT_EQ(t.wYear, 2025);

  // A member beyond the data file: refused with the data file's box.
  TestArchive bad;
  bad.Add("A.TXT", "aaaa");
  bad.AddRawRecord("B.TXT", 2, 100);
  WriteArchiveFiles(bad, Dir(), "BAD");
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(Open(2, "BAD"), 0);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind(U8(u8"BAD.DAT が open できません"), 0), 0u) << BoxTexts()[0];
  EXPECT_EQ(ArchiveMemberExists("A.TXT"), 0);
  // Offset plus size wrapping past 32 bits is caught too.
  TestArchive wrap;
  wrap.AddRawRecord("W.TXT", 0xFFFFFFF0u, 0x20);
  WriteArchiveFiles(wrap, Dir(), "WRAP");
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(Open(2, "WRAP"), 0);
}

class AppendedArchiveTest : public ArchiveTest {
 protected:
  std::vector<uint8_t> program = Bytes(std::string(300, 'P'));
  TestArchive a;
  void SetUp() override {
    ArchiveTest::SetUp();
    a.Add("INIT.SO4", "script");
    a.Add("PIC.BMP", PackToolStream(Bytes("picture")));
  }
  void WriteProgram(const std::vector<uint8_t>& bytes) { WriteHostFile(Dir() + "/NAVRE.EXE", bytes); }
};

TEST_F(AppendedArchiveTest, ReadsTheArchiveBehindTheProgram) {
  WriteProgram(AppendArchive(program, a));
  ASSERT_EQ(InitKVXExe("G:\\GAME\\NAVRE.EXE"), 1);
  EXPECT_EQ(Load("INIT.SO4"), "script");
  EXPECT_EQ(Load("pic.bmp"), "picture");
  EXPECT_EQ(GetArchiveMemberOffset("INIT.SO4"), 300);
  DWORD size;
  HANDLE h = OpenFileHandle("PIC.BMP", &size);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

TEST_F(AppendedArchiveTest, DamagedTrailers) {
  struct Case {
    const char* what;
    void (*spoil)(std::vector<uint8_t>&);
  } cases[] = {
      {"word 16 not 0", [](std::vector<uint8_t>& f) { f[f.size() - 64 + 16] = 1; }},
      {"first signature in lower case", [](std::vector<uint8_t>& f) { f[f.size() - 64] = 'k'; }},
      {"second signature in upper case", [](std::vector<uint8_t>& f) { f[f.size() - 16] = 'K'; }},
      {"directory outside the file", [](std::vector<uint8_t>& f) { f[f.size() - 64 + 35] = 0x7F; }},
      {"metadata outside the file", [](std::vector<uint8_t>& f) { f[f.size() - 64 + 47] = 0x7F; }},
      {"members past the end", [](std::vector<uint8_t>& f) { f[f.size() - 64 + 26] = 0x7F; }},
      {"no archive", [](std::vector<uint8_t>& f) { f.assign(200, 'P'); }},
  };
  TestArchive other;
  other.Add("KEPT.TXT", "kept");
  WriteArchiveFiles(other, Dir(), "KEPT");
  for (const Case& c : cases) {
    ASSERT_EQ(Open(MainArchiveSlot, "KEPT"), 1);
    std::vector<uint8_t> file = AppendArchive(program, a);
    c.spoil(file);
    WriteProgram(file);
    EXPECT_EQ(InitKVXExe("G:\\GAME\\NAVRE.EXE"), 0) << c.what;
    EXPECT_EQ(Load("KEPT.TXT"), "kept") << c.what;  // slot 7 stays as it was
  }
  EXPECT_TRUE(BoxLog().empty());
  EXPECT_EQ(InitKVXExe("G:\\GAME\\MISSING.EXE"), 0);
  // A file too short for a trailer asks Retry/Cancel.
  WriteProgram(Bytes("tiny"));
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(InitKVXExe("G:\\GAME\\NAVRE.EXE"), 0);
  EXPECT_EQ(BoxLog().size(), 1u);
}

}  // namespace
