// Damaged save files from fixed seeds: packed and raw saves cut at many
// lengths and with bytes changed, read by every reader. A reader never goes
// past what was read or decoded nor past its destination: a short save
// restores what it holds and leaves the rest of the variables as they were,
// the main text's name stays terminated, and a file without the header is
// refused.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/base/script_vars.h"
#include "app/startup.h"
#include "core/base/text_names.h"
#include "files/save_data.h"
#include "platform/windows/box.h"
#include "tests/files/game_folder.h"
#include "tests/support/script_env.h"

namespace {

// A small first block keeps each load cheap; the layout is the same.
constexpr int BlockVars = 1000;

class BadSave : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    VarCountA = BlockVars;
    sb::ResetScriptMachine();
    SetTextName(NameSo4File, "MAIN.SO4");
  }
  // Variables 0-999 and the first block hold `seed`-derived values.
  void Fill(int32_t seed) {
    for (int i = 0; i < 1000; i++) SetVar(i, seed + i);
    for (int i = 2000; i < 2000 + BlockVars; i++) SetVar(i, seed * 7 + i);
  }
  // Cut lengths: every one near the start and the end, a stride between.
  static std::vector<size_t> Cuts(size_t size) {
    std::vector<size_t> cuts;
    for (size_t n = 0; n <= size; n += (n < 40 || n + 40 > size) ? 1 : 97) cuts.push_back(n);
    return cuts;
  }
  // The main text's name is a terminated string inside its slot.
  static void ExpectNameTerminated() { EXPECT_LT(strnlen(MainTextName(), TextNameSize), TextNameSize); }
};

}  // namespace

TEST_F(BadSave, PackedSaveCutAtManyLengths) {
  Fill(11);
  SetTextName(NameSo4File, "SAVED.SO4");
  ASSERT_EQ(SaveGame("G:\\GAME\\SAVE.DAT", 1, 1), 1);
  std::string file = Get("SAVE.DAT");
  ASSERT_EQ(file[3], 1);
  for (size_t cut : Cuts(file.size())) {
    Put("CUT.DAT", file.substr(0, cut));
    Fill(500);
    SetTextName(NameSo4File, "MAIN.SO4");
    BoxClearAnswers();
    BoxLogClear();
    int r = LoadGame("G:\\GAME\\CUT.DAT");
    if (cut < 4) EXPECT_EQ(r, 0) << cut;
    if (cut == file.size()) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(GetVar(999), 11 + 999);
      EXPECT_EQ(GetVar(2000 + BlockVars - 1), 11 * 7 + 2000 + BlockVars - 1);
      EXPECT_STREQ(MainTextName(), "SAVED.SO4");
    }
    // Every byte is the saved one or the one the variable held: the reader
    // restores what the stream still carried, byte for byte, and no more.
    for (int i : {0, 500, 999, 2000, 2500, 2999}) {
      uint32_t v = (uint32_t)GetVar(i), saved = (uint32_t)(i < 1000 ? 11 + i : 77 + i),
               kept = (uint32_t)(i < 1000 ? 500 + i : 3500 + i);
      for (int b = 0; b < 32; b += 8) {
        uint32_t byte = (v >> b) & 0xFF;
        EXPECT_TRUE(byte == ((saved >> b) & 0xFF) || byte == ((kept >> b) & 0xFF)) << cut << " " << i;
      }
    }
    EXPECT_EQ(GetVar(1500), 0);
    ExpectNameTerminated();
  }
}

TEST_F(BadSave, RawSaveCutAtManyLengths) {
  Fill(13);
  SetTextName(NameSo4File, "RAW.SO4");
  ASSERT_EQ(SaveGameRaw("G:\\GAME\\RAW.DAT", 1), 1);
  std::string file = Get("RAW.DAT");
  ASSERT_EQ(file.size(), 4u * BlockVars + 4260);
  for (size_t cut : Cuts(file.size())) {
    Put("CUT.DAT", file.substr(0, cut));
    Fill(600);
    SetTextName(NameSo4File, "MAIN.SO4");
    ASSERT_EQ(LoadGameRaw("G:\\GAME\\CUT.DAT"), 1) << cut;  // a short raw save loads what it holds
    // A word the file held whole is restored, one it did not reach is not.
    struct Word {
      int var;
      size_t at;  // its place in the block
      int32_t saved, kept;
    } words[] = {{0, 0, 13, 600}, {999, 999, 13 + 999, 600 + 999}, {2000, 1000, 91 + 2000, 4200 + 2000},
                 {2999, 1999, 91 + 2999, 4200 + 2999}};
    for (const Word& w : words) {
      if (cut >= 4 * (w.at + 1)) EXPECT_EQ(GetVar(w.var), w.saved) << cut;
      if (cut <= 4 * w.at) EXPECT_EQ(GetVar(w.var), w.kept) << cut;
    }
    ExpectNameTerminated();
  }
}

// Bytes changed anywhere in packed and raw-in-header saves: the readers end,
// restore at most a block, and keep the name terminated.
TEST_F(BadSave, ChangedBytes) {
  Fill(17);
  ASSERT_EQ(SaveGame("G:\\GAME\\PACKED.DAT", 1, 1), 1);
  ASSERT_EQ(SaveGame("G:\\GAME\\PLAIN.DAT", 0, 1), 1);
  const std::string files[] = {Get("PACKED.DAT"), Get("PLAIN.DAT")};
  std::mt19937 rng(21);
  for (int round = 0; round < 150; round++) {
    std::string bad = files[round % 2];
    int changes = 1 + (int)(rng() % 8);
    for (int i = 0; i < changes; i++) {
      // The packed stream's header and the save header are hit often.
      size_t at = rng() % 3 == 0 ? rng() % 16 : rng() % bad.size();
      bad[at] = (char)rng();
    }
    Put("BAD.DAT", bad);
    BoxClearAnswers();
    BoxLogClear();
    LoadGame("G:\\GAME\\BAD.DAT");
    ExpectNameTerminated();
    EXPECT_EQ(GetVar(1500), 0) << round;  // outside the block
    char buf[64 + 8];
    memset(buf, '#', sizeof buf);
    DWORD offset = rng() % 2 ? rng() % 200000 : rng();
    LoadSaveDataPart("G:\\GAME\\BAD.DAT", buf, 64, offset, rng() % 3 == 0 ? 0 : rng() % 100);
    for (int i = 64; i < 72; i++) ASSERT_EQ(buf[i], '#') << round;  // nothing past the destination
  }
}

// Windows of a save's data at offsets and maximums anywhere in 32 bits.
TEST_F(BadSave, LoadPartWindowsAnywhere) {
  Fill(19);
  ASSERT_EQ(SaveGame("G:\\GAME\\PACKED.DAT", 1, 1), 1);
  ASSERT_EQ(SaveGame("G:\\GAME\\PLAIN.DAT", 0, 1), 1);
  const DWORD values[] = {0, 1, 3999, 4 * BlockVars + 4259, 4 * BlockVars + 4260, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  for (const char* name : {"G:\\GAME\\PACKED.DAT", "G:\\GAME\\PLAIN.DAT"}) {
    for (DWORD offset : values) {
      for (DWORD maximum : values) {
        char buf[32 + 8];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(LoadSaveDataPart(name, buf, 32, offset, maximum), 1) << name << " " << offset << " " << maximum;
        for (int i = 32; i < 40; i++) ASSERT_EQ(buf[i], '#') << name << " " << offset << " " << maximum;
        if (offset == 0 && maximum != 1) {
          int32_t v0;
          memcpy(&v0, buf, 4);
          EXPECT_EQ(v0, 19);
        }
      }
    }
  }
}
