// Variable files, raw saved games and snapshot 0 from scripts. A loaded game
// resets the engine and restarts the main text the save names.
#include <gtest/gtest.h>

#include "core/base/script_vars.h"
#include "core/base/text_names.h"
#include "tests/commands/command_world.h"

using namespace sb;

namespace {

class SaveCommandsTest : public CommandWorld {};

TEST_F(SaveCommandsTest, VariablesSavedAndLoadedBack) {
  Script s;
  s.Op(0x200).Ref(100).Value(11);  // var 100 := 11
  s.Op(0x200).Ref(101).Value(22);
  s.Op(0x200).Ref(102).Value(33);
  s.Op(46).Ref(100).Value(3).Str("G:\\GAME\\VARS.DAT");
  s.Op(46).Ref((uint32_t)ScriptVarCount - 2).Value(1000).Str("G:\\GAME\\TAIL.DAT").Ref(50);  // clamped to the array
  s.Op(47).Ref(200).Str("G:\\GAME\\VARS.DAT");
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(Get("VARS.DAT").size(), 12u);
  EXPECT_EQ(GetVar(200), 11);
  EXPECT_EQ(GetVar(201), 22);
  EXPECT_EQ(GetVar(202), 33);
  EXPECT_EQ(GetVar(50), 0);
  EXPECT_EQ(Get("TAIL.DAT").size(), 8u);
  EXPECT_STREQ(TextNameSlots[NameLoadReg], "G:\\GAME\\VARS.DAT");
}

TEST_F(SaveCommandsTest, SaveFailureWithResultVariable) {
  Script s;
  s.Op(46).Ref(100).Value(3).Str("G:\\GAME\\NO\\SUCH\\VARS.DAT").Ref(50);
  s.Op(48).Str("G:\\GAME\\NO\\SUCH\\GAME.DAT").Ref(51);
  s.Op(135).Str("G:\\GAME\\SNAP.DAT").Ref(52);  // snapshot 0 never taken
  s.Op(46).Ref(100).Value(3).Str("G:\\GAME\\OK.DAT").Ref(53);
  SetVar(53, 9);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(50), 1);
  EXPECT_EQ(GetVar(51), 1);
  EXPECT_EQ(GetVar(52), 1);
  EXPECT_EQ(GetVar(53), 0);
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(SaveCommandsTest, LoadedGameRestartsTheMainText) {
  // MAIN.SO4 records that it ran in variable 300 and ends.
  Script main;
  main.Op(0x200).Ref(300).Value(Var(300) + 1);
  Put("MAIN.SO4", [&] {
    std::vector<uint8_t> f = main.BuildFile();
    return std::string(f.begin(), f.end());
  }());

  SetTextName(NameSo4File, "MAIN.SO4");
  Script s;
  s.Op(0x200).Ref(10).Value(1234);
  s.Op(0x200).Ref(2500).Value(5678);
  s.Op(134);                                   // snapshot 0
  s.Op(48).Str("G:\\GAME\\GAME.DAT");
  s.Op(0x200).Ref(10).Value(0);
  s.Op(0x200).Ref(2500).Value(0);
  s.Op(49).Str("G:\\GAME\\GAME.DAT");
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(10), 1234);
  EXPECT_EQ(GetVar(2500), 5678);
  EXPECT_EQ(GetVar(300), 1);                   // the main text ran from its start
  EXPECT_STREQ(MainTextName(), "MAIN.SO4");
  EXPECT_EQ(SnapshotBlock(0), nullptr);        // the reset freed the snapshot
}

TEST_F(SaveCommandsTest, LoadOfAMissingGameEndsTheProgram) {
  Script s;
  s.Op(49).Str("G:\\GAME\\NONE.DAT");
  ExpectCancelledBox(s, u8"G:\\GAME\\NONE.DAT が open できません");
}

}  // namespace
