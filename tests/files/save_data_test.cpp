// Saved games and snapshots: the file format, packing only when it helps,
// the readers' bounds on short and damaged files, snapshot numbers and the
// strided copies.
#include "files/save_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/base/script_vars.h"
#include "app/startup.h"
#include "core/base/text_names.h"
#include "files/snapshot_access.h"
#include "files/snapshots.h"
#include "tests/files/game_folder.h"
#include "tests/support/archive_writer.h"
#include "tests/support/script_env.h"

namespace {

// Drives saving, loading and snapshots through the global script variables and the main text's
// name, then checks the bytes on disk and the values that come back. A save is a four-byte header,
// 00 FF 80 and a packed flag, followed by the block; the raw variants write the block alone.
// Snapshots hold the same block in memory and can be restored, written out or copied word by word.
// The usual path is to fill the variables, save, overwrite them and load, so stale values cannot
// pass for loaded ones.
constexpr DWORD BlockSize = 4 * 42000 + 4260;

// Variables, snapshots and text names are global, so each test starts from a reset machine, no
// snapshots and a known main text name.
class SaveDataTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    VarCountA = 42000;
    sb::ResetScriptMachine();
    FreeSnapshots();
    SetTextName(NameSo4File, "MAIN.SO4");
  }
  void TearDown() override {
    FreeSnapshots();
    GameFolderTest::TearDown();
  }
  // Covers both saved ranges, 0-999 and 2000-43999, the second only at every 97th variable, up to
  // 43904. 1000-1999 are left alone because a save does not carry them.
  void Fill(int32_t seed) {
    for (int i = 0; i < 1000; i++) SetVar(i, seed + i);
    for (int i = 2000; i < 2000 + 42000; i += 97) SetVar(i, seed * 3 + i);
    SetVar(5000, seed);
  }
  // Must use the same formulas and stride as Fill. Variable 5000 lies off the stride and is not
  // compared.
  bool Filled(int32_t seed) {
    for (int i = 0; i < 1000; i++)
      if (GetVar(i) != seed + i) return false;
    for (int i = 2000; i < 2000 + 42000; i += 97)
      if (GetVar(i) != seed * 3 + i) return false;
    return true;
  }
};

TEST_F(SaveDataTest, SaveAndLoadBack) {
  // 172260 bytes: 1000 variables (4000), 42000 variables (168000) and a 260-byte name at the end.
  EXPECT_EQ(SaveBlockSize(), BlockSize);
  for (int pack : {0, 1}) {
    Fill(10);
    SetVar(1500, 77);  // not part of a save
    ASSERT_EQ(SaveGame("G:\\GAME\\SAVE.DAT", pack, 1), 1);
    std::string file = Get("SAVE.DAT");
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file.substr(0, 3), std::string("\x00\xFF\x80", 3));
    EXPECT_EQ(file[3], pack ? 1 : 0);
    if (pack) EXPECT_LT(file.size(), BlockSize);
    else EXPECT_EQ(file.size(), BlockSize + 4);
    // Everything the load should bring back is changed first, the name included.
    Fill(99);
    SetVar(1500, 0);
    SetTextName(NameSo4File, "OTHER.SO4");
    ASSERT_EQ(LoadGame("G:\\GAME\\SAVE.DAT"), 1);
    EXPECT_TRUE(Filled(10));
    EXPECT_EQ(GetVar(1500), 0);
    EXPECT_STREQ(MainTextName(), "MAIN.SO4");
    SetTextName(NameSo4File, "MAIN.SO4");
  }
}

TEST_F(SaveDataTest, OldSaveStaysUntilTheNewOneIsComplete) {
  Put("SAVE.DAT", "previous save");
  // Half-way through writing a save the file still holds the previous one.
  ASSERT_EQ(OpenWriteFile("G:\\GAME\\SAVE.DAT", 1), 0);
  DWORD written = 0;
  ASSERT_EQ(WriteCurrentFile("\x00\xFF\x80\x00", 4, &written, 1), 1);
  // The new bytes take the file's place only when it is closed.
  EXPECT_EQ(Get("SAVE.DAT"), "previous save");
  CloseCurrentFile();
  EXPECT_EQ(Get("SAVE.DAT").size(), 4u);
  ASSERT_EQ(SaveGame("G:\\GAME\\SAVE.DAT", 0, 1), 1);
  EXPECT_EQ(Get("SAVE.DAT").size(), BlockSize + 4);
}

TEST_F(SaveDataTest, AFailedSaveKeepsThePreviousOne) {
  // The two snapshot savers below write snapshot 0, which must exist or they would fail for the
  // wrong reason.
  ASSERT_NE(TakeSnapshot(0), nullptr);
  struct Saver {
    const char* what;
    int (*save)(const char* name, int box);
  };
  const Saver savers[] = {
      {"SaveGame raw", [](const char* n, int box) { return SaveGame(n, 0, box); }},
      {"SaveGame packed", [](const char* n, int box) { return SaveGame(n, 1, box); }},
      {"SaveGameRaw", [](const char* n, int box) { return SaveGameRaw(n, box); }},
      {"SaveSnapshot", [](const char* n, int box) { return SaveSnapshot(0, n, 1, box); }},
      {"SaveSnapshotRaw", [](const char* n, int box) { return SaveSnapshotRaw(0, n, box); }},
  };
  Fill(3);
  for (const Saver& s : savers) {
    SCOPED_TRACE(s.what);
    Put("SAVE.DAT", "previous save");
    // Declared after Put, and lasting to the end of this pass, so that all three save attempts
    // below run under the limit.
    WriteLimit limit(2000);
    EXPECT_EQ(s.save("G:\\GAME\\SAVE.DAT", 0), 0);
    BoxQueueAnswer(IDCANCEL);
    EXPECT_EQ(s.save("G:\\GAME\\SAVE.DAT", 1), 0);
    // The silent attempt needed no answer, and the one with a box used up the single answer
    // queued.
    EXPECT_EQ(BoxAnswersLeft(), 0);
    EXPECT_EQ(Get("SAVE.DAT"), "previous save");
    EXPECT_EQ(s.save("G:\\GAME\\NEW.DAT", 0), 0);
    EXPECT_FALSE(Exists("NEW.DAT"));
  }
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(game)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // no temporary left behind
}

TEST_F(SaveDataTest, IncompressibleBlockIsWrittenRaw) {
  // A pseudo-random sequence over every saved variable leaves the packer nothing to shorten. The
  // arithmetic is unsigned because it is meant to wrap.
  uint32_t x = 12345;
  for (uint32_t i = 0; i < 1000; i++) SetVar(i, (int32_t)(x = x * 1103515245u + 12345u));
  for (uint32_t i = 2000; i < 44000; i++) SetVar(i, (int32_t)(x = x * 1103515245u + 12345u));
  ASSERT_EQ(SaveGame("G:\\GAME\\SAVE.DAT", 1, 1), 1);
  std::string file = Get("SAVE.DAT");
  // Packing was asked for, but the flag says raw; the reader goes by this byte.
  EXPECT_EQ(file[3], 0);
  EXPECT_EQ(file.size(), BlockSize + 4);
}

TEST_F(SaveDataTest, RawBlocks) {
  Fill(5);
  ASSERT_EQ(SaveGameRaw("G:\\GAME\\RAW.DAT", 1), 1);
  EXPECT_EQ(Get("RAW.DAT").size(), BlockSize);
  EXPECT_EQ(LoadGame("G:\\GAME\\RAW.DAT"), 0);  // no header: refused without a box
  EXPECT_TRUE(BoxLog().empty());
  Fill(6);
  ASSERT_EQ(LoadGameRaw("G:\\GAME\\RAW.DAT"), 1);
  EXPECT_TRUE(Filled(5));
  // A short file loads what it has; the main text's name stays.
  Put("SHORT.DAT", std::string(8, '\x01'));
  SetTextName(NameSo4File, "KEEP.SO4");
  ASSERT_EQ(LoadGameRaw("G:\\GAME\\SHORT.DAT"), 1);
  EXPECT_EQ(GetVar(0), 0x01010101);
  // Eight bytes cover variables 0 and 1 only. Variable 2 keeps 5 + 2 = 7 from the load before.
  EXPECT_EQ(GetVar(2), 7);
  EXPECT_STREQ(MainTextName(), "KEEP.SO4");
}

TEST_F(SaveDataTest, LoadedNameIsTerminated) {
  std::string block(BlockSize, '\0');
  memset(&block[BlockSize - 260], 'N', 260);  // a name without NUL
  // The length 4 is needed: the header starts with a zero byte, at which a plain literal would
  // end.
  Put("NONUL.DAT", std::string("\x00\xFF\x80\x00", 4) + block);
  ASSERT_EQ(LoadGame("G:\\GAME\\NONUL.DAT"), 1);
  // The last of the 260 bytes gives way to the terminator.
  EXPECT_EQ(std::string(MainTextName()), std::string(259, 'N'));
}

TEST_F(SaveDataTest, DamagedPackedSaves) {
  Fill(3);
  ASSERT_EQ(SaveGame("G:\\GAME\\SAVE.DAT", 1, 1), 1);
  std::string file = Get("SAVE.DAT");
  ASSERT_EQ(file[3], 1);
  // A stream cut short loads the bytes it still carries.
  Put("CUT.DAT", file.substr(0, file.size() - 16));
  Fill(50);
  ASSERT_EQ(LoadGame("G:\\GAME\\CUT.DAT"), 1);
  EXPECT_EQ(GetVar(0), 3);
  EXPECT_EQ(GetVar(999), 3 + 999);
  // Cut so far that the header's length cannot be genuine: refused.
  Put("SHORT.DAT", file.substr(0, 40));
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(LoadGame("G:\\GAME\\SHORT.DAT"), 0);
  // Still the value from the cut file, so the refused load changed nothing.
  EXPECT_EQ(GetVar(0), 3);
  BoxLogClear();
  // An expanded size no stream of that length can carry is refused.
  std::string huge = file;
  // Bytes 8-11 are the second word of the packed stream, after the four-byte save header and the
  // stream's first word. They now claim 0x7F7F7F7F bytes, about two billion.
  memset(&huge[8], 0x7F, 4);
  Put("HUGE.DAT", huge);
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(LoadGame("G:\\GAME\\HUGE.DAT"), 0);
  EXPECT_EQ(BoxLog().size(), 1u);
}

TEST_F(SaveDataTest, LoadPartWindows) {
  std::string data = "0123456789";
  Put("RAWPART.DAT", std::string("\x00\xFF\x80\x00", 4) + data);
  std::vector<uint8_t> packed = PackToolStream(Bytes(data));
  Put("PACKPART.DAT", std::string("\x00\xFF\x80\x01", 4) + std::string(packed.begin(), packed.end()));
  struct Case {
    // A maximum of 0 sets no limit of its own, so capacity alone bounds the copy. Offset 3 with
    // maximum 4 gives "3456"; an offset of 12 in ten bytes succeeds and copies nothing.
    DWORD offset, maximum, capacity;
    std::string expected;
  } cases[] = {
      {0, 0, 16, "0123456789"}, {3, 0, 16, "3456789"}, {3, 4, 16, "3456"},
      {0, 0, 4, "0123"},        {12, 0, 16, ""},
  };
  for (const char* name : {"G:\\GAME\\RAWPART.DAT", "G:\\GAME\\PACKPART.DAT"}) {
    for (const Case& c : cases) {
      char buf[17];
      memset(buf, '#', sizeof buf);
      ASSERT_EQ(LoadSaveDataPart(name, buf, c.capacity, c.offset, c.maximum), 1) << name;
      std::string got(buf, c.expected.size());
      EXPECT_EQ(got, c.expected) << name << " " << c.offset << " " << c.maximum;
      // The byte after the expected text is untouched: no overrun and no terminator.
      EXPECT_EQ(buf[c.expected.size()], '#') << name << " " << c.offset;
    }
  }
  Put("NOSAVE.DAT", "plain");
  char buf[8];
  EXPECT_EQ(LoadSaveDataPart("G:\\GAME\\NOSAVE.DAT", buf, 8, 0, 0), 0);
}

TEST_F(SaveDataTest, Snapshots) {
  Fill(1);
  ASSERT_NE(TakeSnapshot(0), nullptr);
  Fill(2);
  ASSERT_EQ(RestoreSnapshot(0), 1);
  EXPECT_TRUE(Filled(1));
  EXPECT_EQ(RestoreSnapshot(5), 0);  // never taken
  EXPECT_EQ(TakeSnapshot(-1), nullptr);
  EXPECT_EQ(TakeSnapshot(255), nullptr);
  EXPECT_EQ(RestoreSnapshot(255), 0);
  EXPECT_EQ(SaveSnapshot(7, "G:\\GAME\\S.DAT", 0, 1), 0);
  EXPECT_EQ(SaveSnapshotRaw(7, "G:\\GAME\\S.DAT", 1), 0);
  ASSERT_EQ(SaveSnapshotRaw(0, "G:\\GAME\\SNAP.RAW", 1), 1);
  EXPECT_EQ(Get("SNAP.RAW").size(), BlockSize);
  ASSERT_EQ(SaveSnapshot(0, "G:\\GAME\\SNAP.DAT", 1, 1), 1);
  Fill(4);
  // A written snapshot has the format of a normal save, so LoadGame reads it.
  ASSERT_EQ(LoadGame("G:\\GAME\\SNAP.DAT"), 1);
  EXPECT_TRUE(Filled(1));
  FreeSnapshots();
  EXPECT_EQ(RestoreSnapshot(0), 0);
}

TEST_F(SaveDataTest, SnapshotWordsForTheStatements) {
  Fill(100);
  // Starts nonzero to show that the count is cleared when there is no snapshot.
  uint32_t words = 7;
  EXPECT_EQ(SnapshotWords(1, &words), nullptr);  // never taken
  EXPECT_EQ(words, 0u);
  EXPECT_EQ(SnapshotWords(255, &words), nullptr);
  ASSERT_NE(TakeSnapshot(1), nullptr);
  ASSERT_NE(SnapshotWords(1, &words), nullptr);
  // 172260 / 4 = 43065 words, the 65 words of the name included.
  EXPECT_EQ(words, BlockSize / 4);
  // Numbers 1000-1999 land on the saved variables 0-999, 2000 on on their places.
  CopySnapshotToVars(1, 1000, 3000, 3, 1, 1);
  EXPECT_EQ(GetVar(3000), 100);
  EXPECT_EQ(GetVar(3002), 102);
  // The last two arguments are the source and destination steps: 2000 goes to 3010, then 2097 to
  // 3009.
  CopySnapshotToVars(1, 2000, 3010, 2, 97, -1);
  EXPECT_EQ(GetVar(3010), GetVar(2000));
  EXPECT_EQ(GetVar(3009), GetVar(2097));
  SetVar(10, 555);
  CopyVarsToSnapshot(1, 10, 1005, 1, 1, 1);
  ASSERT_EQ(RestoreSnapshot(1), 1);
  // Number 1005 is saved variable 5, which held 105 until variable 10's 555 was copied over it.
  EXPECT_EQ(GetVar(5), 555);
  // An empty snapshot gives and takes nothing.
  SetVar(3000, -1);
  CopySnapshotToVars(9, 1000, 3000, 1, 1, 1);
  EXPECT_EQ(GetVar(3000), -1);
}

}  // namespace
