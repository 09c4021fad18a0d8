// Start-up's archive setting on a real run of the player: "EXE" reads the
// archive appended to the program file, "DEBUG" falls back to loose files,
// and "EXE" without an archive ends start-up with its box.
#include <gtest/gtest.h>

#include "tests/files/game_folder.h"
#include "tests/support/archive_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/script_builder.h"

namespace {

class AppendedArchiveRunTest : public GameFolderTest {
 protected:
  std::string navre = ProgramBinary("navre");
  // NAVRE.cfg: the configuration lines in their file order, with entry 7 as given.
  void WriteConfig(const std::string& entry7) {
    Put("NAVRE.cfg", "tarvi\n800\n600\n42000\n30096\nINIT.SO4\n" + entry7 +
                         "\nNAVRE.LST\nNAVRE.TAG\n\n1632\n1204\n\n1632\n1204\n\ntarvi\ndisc\nTARVI_TEST\n");
  }
  // INIT.SO4 that saves variable 100 (set to `mark`) to OUT.DAT.
  std::vector<uint8_t> Script(int mark) {
    sb::Script s;
    s.Op(0x200).Ref(100).Value(mark);
    s.Op(46).Ref(100).Value(1).Str("G:\\GAME\\OUT.DAT");
    return s.BuildFile();
  }
  int Mark() {
    std::string out = Get("OUT.DAT");
    int32_t v = -1;
    if (out.size() == 4) memcpy(&v, out.data(), 4);
    return v;
  }
};

TEST_F(AppendedArchiveRunTest, StartsFromTheAppendedArchive) {
  if (navre.empty()) GTEST_SKIP() << "the player is not built";
  TestArchive a;
  a.Add("INIT.SO4", Script(7));
  WriteHostFile(game.string() + "/NAVRE.EXE", AppendArchive(Bytes(std::string(1000, 'P')), a));
  std::vector<uint8_t> loose = Script(3);
  Put("LOOSE/INIT.SO4", std::string(loose.begin(), loose.end()));

  WriteConfig("EXE");
  ASSERT_EQ(RunProgram(navre, game.string()), 0);
  EXPECT_EQ(Mark(), 7);

  // "DEBUG" without an appended archive runs the loose script.
  Remove("NAVRE.EXE");
  Remove("OUT.DAT");
  std::filesystem::rename(game / "LOOSE" / "INIT.SO4", game / "INIT.SO4");
  WriteConfig("debug");
  ASSERT_EQ(RunProgram(navre, game.string()), 0);
  EXPECT_EQ(Mark(), 3);

  // "EXE" without one: start-up fails with its box.
  Remove("OUT.DAT");
  WriteConfig("EXE");
  EXPECT_NE(RunProgram(navre, game.string()), 0);
  EXPECT_FALSE(Exists("OUT.DAT"));
}

}  // namespace
