// Registry, win.ini and system-parameter commands from scripts, and a
// registry round trip that persists from one run of the player to the next.
#include <gtest/gtest.h>

#include "core/base/script_vars.h"
#include "platform/shell/profile.h"
#include "platform/shell/shell.h"
#include "tests/commands/command_world.h"
#include "tests/support/program_run.h"

using namespace sb;

namespace {

// Scripts built in memory run inside the fixture's world, and the tests then read back variables,
// string text, the profile and the logs. Registry paths start with a root number and end in a
// value or key name. Results land in the variable a Ref names and in those after it. The last test
// starts the real player twice, so its values must outlive the process.
class RegistryCommandsTest : public CommandWorld {};

TEST_F(RegistryCommandsTest, WriteReadExistsDelete) {
  Script s;
  s.Op(54).Str("1:\\SOFTWARE\\Tarvi\\Test\\Count").Value(42);
  s.Op(55).Str("1:\\SOFTWARE\\Tarvi\\Test\\Name").Str("テスト");
  s.Op(0x200).Ref(500).Value(7);
  s.Op(0x200).Ref(501).Value(8);
  // Takes two variables from 500, so the value holds 7 and 8 and the read at 610 fills 610 and
  // 611.
  s.Op(53).Ref(500).Value(2).Str("1:\\SOFTWARE\\Tarvi\\Test\\Bin");
  s.Op(56).Ref(600).Str("1:\\SOFTWARE\\Tarvi\\Test\\Count");
  s.Op(56).Ref(610).Str("1:\\SOFTWARE\\Tarvi\\Test\\Bin");
  // String text is addressed from 7000 in steps of 64, so 7192 is the start of string 3.
  s.Op(56).Ref(7000 + 64 * 3).Str("1:\\SOFTWARE\\Tarvi\\Test\\Name");  // into string 3
  s.Op(57).Ref(620).Str("1:\\SOFTWARE\\Tarvi\\Test\\Name");
  s.Op(57).Ref(621).Str("1:\\SOFTWARE\\Tarvi\\Test");                    // a key
  // Must stand between the two checks of Name: 620 gets 1 before it, 622 gets 0 after it.
  s.Op(58).Str("1:\\SOFTWARE\\Tarvi\\Test\\Name");
  s.Op(57).Ref(622).Str("1:\\SOFTWARE\\Tarvi\\Test\\Name");
  s.Op(57).Ref(623).Str("1:\\SOFTWARE\\Tarvi\\Nothing");
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(600), 42);
  EXPECT_EQ(GetVar(610), 7);
  EXPECT_EQ(GetVar(611), 8);
  EXPECT_STREQ(StringVarText(3, 0), "テスト");
  EXPECT_EQ(GetVar(620), 1);
  EXPECT_EQ(GetVar(621), 1);
  EXPECT_EQ(GetVar(622), 0);
  EXPECT_EQ(GetVar(623), 0);
}

TEST_F(RegistryCommandsTest, ReadPastTheArrayIsRefused) {
  // Queued before the run, because the box is answered while the script is running.
  BoxQueueAnswer(IDCANCEL);
  Script s;
  s.Op(55).Str("1:\\SOFTWARE\\Tarvi\\Long").Str("0123456789");
  s.Op(56).Ref((uint32_t)ScriptVarCount - 1).Str("1:\\SOFTWARE\\Tarvi\\Long");  // 11 bytes into 4
  s.Op(0x7FF);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(BoxLog().size(), 1u);  // the reader's box; Cancel ends the program
}

TEST_F(RegistryCommandsTest, ProfileAndSystemParameters) {
  Script s;
  s.Op(199).Str("Fonts").Str("Game (TrueType)").Str("GAME.TTF");
  s.Op(200).Value(0x14).Value(0).Str("WALL.BMP").Value(3);
  ASSERT_TRUE(Run(s));
  char value[32];
  // The lookup differs in case from what was written, so this also proves that case is ignored.
  GetProfileStringA("fonts", "game (truetype)", "", value, sizeof value);
  EXPECT_STREQ(value, "GAME.TTF");
  ASSERT_FALSE(SystemParametersLog().empty());
  // The log puts the text last and prints 0x14 in decimal, as 20.
  EXPECT_EQ(SystemParametersLog().back(), "20|0|3|WALL.BMP");
}

// Two runs of the player: the first writes, the second finds the values.
TEST_F(RegistryCommandsTest, PersistsAcrossRuns) {
  std::string navre = ProgramBinary("navre");
  if (navre.empty()) GTEST_SKIP() << "the player is not built";
  auto writeScript = [&](Script& s) {
    std::vector<uint8_t> f = s.BuildFile();
    Put("INIT.SO4", std::string(f.begin(), f.end()));
  };
  Script first;
  first.Op(54).Str("1:\\SOFTWARE\\Tarvi\\Runs\\Value").Value(31337);
  first.Op(55).Str("1:\\SOFTWARE\\Tarvi\\Runs\\Text").Str("abc");
  writeScript(first);
  ASSERT_EQ(RunProgram(navre, game.string()), 0);

  Script second;
  second.Op(56).Ref(100).Str("1:\\SOFTWARE\\Tarvi\\Runs\\Value");
  second.Op(57).Ref(101).Str("1:\\SOFTWARE\\Tarvi\\Runs\\Text");
  second.Op(58).Str("1:\\SOFTWARE\\Tarvi\\Runs\\Text");
  second.Op(57).Ref(102).Str("1:\\SOFTWARE\\Tarvi\\Runs\\Text");
  // Variables end with the process, so the three results leave through a file: 3 x 4 = 12 bytes.
  second.Op(46).Ref(100).Value(3).Str("G:\\GAME\\OUT.DAT");
  writeScript(second);
  ASSERT_EQ(RunProgram(navre, game.string()), 0);
  std::string out = Get("OUT.DAT");
  ASSERT_EQ(out.size(), 12u);
  int32_t v[3];
  memcpy(v, out.data(), 12);
  EXPECT_EQ(v[0], 31337);
  EXPECT_EQ(v[1], 1);
  EXPECT_EQ(v[2], 0);
}

}  // namespace
