// Script variables: start values, string bases, range checks.
#include "core/base/script_vars.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/script_env.h"

namespace {

TEST(ScriptVars, SystemStartValues) {
  sb::ResetScriptMachine();
  const int32_t expected[] = {256, 0, 0x00FFFFFF, 256, 8, 255, 0,   0,   3, 252, 253, 251, 7,
                              252, 253, 255, 7, 255, 0, 0, 3, 0, 0, 0, 0};
  for (int i = 0; i <= SystemVarLast - SystemVarFirst; i++)
    EXPECT_EQ(GetVar(SystemVarFirst + i), expected[i]) << "variable " << SystemVarFirst + i;
  EXPECT_EQ(GetVar(999), 0);
  EXPECT_EQ(GetVar(1025), 0);
}

TEST(ScriptVars, StringBases) {
  sb::ResetScriptMachine();
  EXPECT_EQ(StringBaseTable[0], 7000);
  EXPECT_EQ(StringBaseTable[1023], 7000 + 64 * 1023);
  StoreStringVar(1, 0, "abc");
  EXPECT_STREQ(reinterpret_cast<const char*>(&ScriptVars[7064]), "abc");
  EXPECT_STREQ(StringVarText(1, 1), "bc");
}

TEST(ScriptVars, OutsideTheArray) {
  sb::ResetScriptMachine();
  SetVar(ScriptVarCount, 5);
  SetVar(0xFFFFFFFFu, 5);
  EXPECT_EQ(GetVar(ScriptVarCount), 0);
  EXPECT_EQ(GetVar(0xFFFFFFFFu), 0);

  // String numbers outside 0-1023 read empty and write nothing.
  EXPECT_STREQ(StringVarText(-1, 0), "");
  EXPECT_STREQ(StringVarText(1024, 0), "");
  EXPECT_EQ(StoreStringVar(1024, 0, "x"), 0);
  EXPECT_EQ(StoreStringVar(0, -28001, "x"), 0);
  // A base moved past the end reads empty.
  StringBaseTable[5] = (int32_t)ScriptVarCount;
  EXPECT_STREQ(StringVarText(5, 0), "");
  EXPECT_EQ(StoreStringVar(5, 0, "x"), 0);
}

TEST(ScriptVars, StringAtTheArraysEndIsCutOnACharacter) {
  sb::ResetScriptMachine();
  StringBaseTable[6] = (int32_t)ScriptVarCount - 1;  // four bytes left
  EXPECT_EQ(StoreStringVar(6, 0, "ab\x82\xA0" "cd"), 1);
  EXPECT_STREQ(StringVarText(6, 0), "ab");
  // Filling the last bytes without a terminator still reads as a terminated text.
  uint32_t room;
  char* bytes = StringVarBytes(6, 0, &room);
  ASSERT_EQ(room, 4u);
  std::memset(bytes, 'z', room);
  EXPECT_STREQ(StringVarText(6, 0), "zzzz");
}

}  // namespace
