// The file, folder and drive commands run from scripts: existence tests,
// copies, deletes, folders with and without result variables, the folder
// and drive queries, the main archive.
#include <gtest/gtest.h>

#include <cstring>

#include "core/base/config.h"
#include "core/base/script_vars.h"
#include "core/base/text_names.h"
#include "files/file_access.h"
#include "tests/commands/command_world.h"
#include "tests/support/archive_writer.h"

using namespace sb;

namespace {

class FileCommandsTest : public CommandWorld {};

TEST_F(FileCommandsTest, ExistenceAndPatterns) {
  Put("HERE.TXT", "x");
  TestArchive a;
  a.Add("MEMBER.TXT", "m");
  WriteArchiveFiles(a, game.string(), "DATA");
  Script s;
  s.Op(45).Ref(10).Str("HERE.TXT");
  s.Op(45).Ref(11).Str("MEMBER.TXT");
  s.Op(72).Str("DATA.DAT").Str("DATA.LST").Str("DATA.TAG");  // the main archive, strictly
  s.Op(45).Ref(12).Str("MEMBER.TXT");
  s.Op(73);
  s.Op(45).Ref(13).Str("MEMBER.TXT");
  s.Op(68).Ref(14).Str("G:\\GAME\\*.TXT");
  s.Op(68).Ref(15).Str("G:\\GAME\\*.BMP");
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), 0);
  EXPECT_EQ(GetVar(12), 1);
  EXPECT_EQ(GetVar(13), 0);
  EXPECT_EQ(GetVar(14), 1);
  EXPECT_EQ(GetVar(15), 0);
  EXPECT_STREQ(TextNameSlots[NameExistFile], "MEMBER.TXT");
}

TEST_F(FileCommandsTest, CopiesAndDeletes) {
  Put("SRC.TXT", "source");
  Put("DST.TXT", "old");
  Put("PACKED.SO4", std::string(256, 'x'));
  std::vector<uint8_t> packed = PackToolStream(Bytes("unpacked"));
  Put("PACKED.SO4", std::string(packed.begin(), packed.end()));
  Script s;
  s.Op(69).Str("G:\\GAME\\SRC.TXT").Str("G:\\GAME\\DST.TXT");                 // overwrites
  s.Op(69).Str("G:\\GAME\\MISSING.TXT").Str("G:\\GAME\\X.TXT").Ref(20);       // result 1, no box
  s.Op(106).Str("PACKED.SO4").Str("G:\\GAME\\OUT.TXT").Ref(21);         // unpacked copy
  s.Op(70).Str("G:\\GAME\\SRC.TXT");
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(Get("DST.TXT"), "source");
  EXPECT_EQ(GetVar(20), 1);
  EXPECT_EQ(GetVar(21), 0);
  EXPECT_EQ(Get("OUT.TXT"), "unpacked");
  EXPECT_FALSE(Exists("SRC.TXT"));
  EXPECT_FALSE(Exists("X.TXT"));
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(FileCommandsTest, ResultOperandThatIsNoVariable) {
  // A constant in the result place names no variable: the failure is
  // reported nowhere, and neither a box nor a write outside the array follows.
  Script s;
  s.Op(69).Str("G:\\GAME\\MISSING.TXT").Str("G:\\GAME\\X.TXT").Value(5);
  s.Op(0x200).Ref(20).Value(1);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(20), 1);
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(FileCommandsTest, FailuresWithoutResultVariableAsk) {
  struct Case {
    const char* what;
    void (*build)(Script&);
    std::string box;
  } cases[] = {
      {"copy", [](Script& s) { s.Op(69).Str("G:\\GAME\\MISSING.TXT").Str("G:\\GAME\\X.TXT"); }, U8(u8"CopyFileに失敗しました")},
      {"delete", [](Script& s) { s.Op(70).Str("G:\\GAME\\MISSING.TXT"); }, U8(u8"G:\\GAME\\MISSING.TXT を削除できません")},
      {"remove", [](Script& s) { s.Op(67).Str("G:\\GAME\\FULL"); }, U8(u8"G:\\GAME\\FULL directory を削除できません")},
      {"create", [](Script& s) { s.Op(66).Str("G:\\GAME\\NO\\SUCH\\DIR"); }, U8(u8"G:\\GAME\\NO\\SUCH\\DIR directory を作成できません")},
      {"change", [](Script& s) { s.Op(65).Str("G:\\GAME\\NOWHERE"); }, U8(u8"G:\\GAME\\NOWHERE へ Current Directory の移動ができません")},
  };
  Put("FULL/A.TXT", "a");
  for (const Case& c : cases) {
    BoxLogClear();
    BoxQueueAnswer(IDRETRY);
    BoxQueueAnswer(IDCANCEL);
    Script s;
    c.build(s);
    s.Op(0x7FF);  // never reached: Cancel ends the program
    ASSERT_TRUE(Run(s)) << c.what;
    ASSERT_EQ(BoxTexts().size(), 2u) << c.what;
    EXPECT_EQ(BoxTexts()[1].rfind(c.box + " (", 0), 0u) << c.what << ": " << BoxTexts()[1];
  }
}

TEST_F(FileCommandsTest, Folders) {
  Put("FULL/A.TXT", "a");
  Script s;
  s.Op(66).Str("G:\\GAME\\NEW");
  s.Op(65).Str("G:\\GAME\\NEW");
  s.Op(63).Value(1).Value(0).Value(256);           // the current folder into string 1
  s.Op(65).Str("G:\\GAME\\");
  s.Op(67).Str("G:\\GAME\\NEW").Ref(30);                 // removed: 0
  s.Op(67).Str("G:\\GAME\\FULL").Ref(31);                // not empty: 1, no box
  s.Op(61).Value(2).Value(0).Value(256);
  s.Op(62).Value(3).Value(0).Value(6);             // at most 6 bytes with the NUL
  s.Op(64).Value(4).Value(0);
  s.Op(219).Value(5).Value(0).Value(0x26);         // Program Files
  ASSERT_TRUE(Run(s));
  EXPECT_STREQ(StringVarText(1, 0), "G:\\GAME\\NEW");
  EXPECT_EQ(GetVar(30), 0);
  EXPECT_EQ(GetVar(31), 1);
  EXPECT_FALSE(Exists("NEW"));
  EXPECT_TRUE(Exists("FULL/A.TXT"));
  EXPECT_STREQ(StringVarText(2, 0), "C:\\WINDOWS");
  EXPECT_STREQ(StringVarText(3, 0), "C:\\WI");
  EXPECT_STREQ(StringVarText(5, 0), "C:\\Program Files");
  EXPECT_TRUE(BoxLog().empty());
}

// The folders a script stores are folders it can set again: after a move
// into a subfolder and back, a bare name written lands in the game folder.
TEST_F(FileCommandsTest, StoredFoldersComeBackToTheGameFolder) {
  char savedModule[sizeof ModulePath];
  memcpy(savedModule, ModulePath, sizeof ModulePath);
  GetModuleFileNameA(ModulePath, sizeof ModulePath);
  SetProgramDir();
  Put("SUB/KEEP", "k");
  Script s;
  s.Op(64).Value(5).Value(0);                // the program folder into string 5
  s.Op(63).Value(6).Value(0).Value(256);     // the current folder into string 6
  s.Op(65).Str("SUB");
  s.Op(65).Str("$S5");
  s.Op(46).Ref(100).Value(1).Str("ONE.DAT");
  s.Op(65).Str("SUB");
  s.Op(65).Str("$S6");
  s.Op(46).Ref(100).Value(1).Str("TWO.DAT");
  ASSERT_TRUE(Run(s));
  memcpy(ModulePath, savedModule, sizeof ModulePath);
  EXPECT_STREQ(StringVarText(5, 0), "G:\\GAME");
  EXPECT_STREQ(StringVarText(6, 0), "G:\\GAME");
  EXPECT_TRUE(Exists("ONE.DAT"));
  EXPECT_TRUE(Exists("TWO.DAT"));
  EXPECT_FALSE(Exists("SUB/ONE.DAT"));
  EXPECT_FALSE(Exists("SUB/TWO.DAT"));
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(FileCommandsTest, Drives) {
  Script s;
  s.Op(133).Ref(40);
  s.Op(132).Ref(41).Str("C:\\");
  s.Op(132).Ref(42).Str("Q:\\");
  s.Op(131).Str("C:\\").Ref(43).Ref(44).Ref(45).Ref(46);
  ASSERT_TRUE(Run(s));
  uint32_t mask = (uint32_t)GetVar(40);
  EXPECT_TRUE(mask & (1u << 2));   // C:
  EXPECT_TRUE(mask & (1u << 6));   // G:, the game folder
  EXPECT_EQ(GetVar(41), 3);        // fixed
  EXPECT_EQ(GetVar(42), 1);        // no root
  EXPECT_GT(GetVar(43), 0);
  EXPECT_GT(GetVar(44), 0);
  EXPECT_GT(GetVar(46), 0);
  // The sizes fit their 32-bit fields.
  EXPECT_LE((int64_t)GetVar(43) * GetVar(44) * GetVar(46), 0xFFFFFFFFll);
}

TEST_F(FileCommandsTest, OpenMainArchiveFailureEndsTheProgram) {
  Script s;
  s.Op(72).Str("NONE.DAT").Str("NONE.LST");
  ExpectCancelledBox(s, u8"NONE.LST が open できません");
}

}  // namespace
