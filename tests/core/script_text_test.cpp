// The running text: levels, library texts, operand reads and cache writes at
// its bounds.
#include "core/script/script_text.h"

#include <gtest/gtest.h>

#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"

namespace {

ScriptTextRef Text(std::vector<uint8_t> bytes) { return MakeScriptText(std::move(bytes)); }

TEST(ScriptText, ReadersAdvanceAndStopAtTheEnd) {
  sb::ResetScriptMachine();
  sb::RunText({7, 0x78, 0x56, 0x34, 0x12, 'h', 'i', 0, 0xAA, 0xBB});
  EXPECT_EQ(FetchByte(), 7);
  EXPECT_EQ(FetchDword(), 0x12345678u);
  EXPECT_STREQ(FetchString(), "hi");
  EXPECT_EQ(ScriptPc, 8u);
  // A word cut by the end: the missing bytes are zero and the counter stops at the end.
  EXPECT_EQ(FetchDword(), 0xBBAAu);
  EXPECT_EQ(ScriptPc, 10u);
  EXPECT_EQ(FetchByte(), 0);
  EXPECT_STREQ(FetchString(), "");
  EXPECT_EQ(ScriptPc, 10u);
}

TEST(ScriptText, UnterminatedLastString) {
  sb::ResetScriptMachine();
  sb::RunText({'a', 'b', 'c'});
  EXPECT_STREQ(FetchString(), "abc");
  EXPECT_EQ(ScriptPc, 3u);
}

TEST(ScriptText, PatchesStayInsideTheText) {
  sb::ResetScriptMachine();
  sb::RunText({0, 0, 0, 0, 0, 0});
  PatchDword(0x11223344);
  PatchByte(0x55);
  EXPECT_EQ(ScriptPc, 5u);
  PatchDword(0xAABBCCDD);  // only one byte fits
  EXPECT_EQ(ScriptPc, 6u);
  const uint8_t expected[] = {0x44, 0x33, 0x22, 0x11, 0x55, 0xDD};
  for (int i = 0; i < 6; i++) EXPECT_EQ(ScriptText[i], expected[i]);
  EXPECT_EQ(ScriptText[6], 0);  // the guard is untouched

  uint32_t pos = 5;
  PutByte(pos, 0x66);
  PutByte(pos, 0x77);
  EXPECT_EQ(ScriptText[5], 0x66);
  EXPECT_EQ(ScriptText[6], 0);
  EXPECT_EQ(pos, 7u);
}

TEST(ScriptText, LevelsAndBorrowedLibraryTexts) {
  sb::ResetScriptMachine();
  SetMainText(Text({1, 2, 3}));
  EXPECT_EQ(GosubTextLevel, 0);
  EXPECT_EQ(ScriptTextSize, 3u);

  LibTable[4] = Text({9, 9, 9, 9, 9});
  ASSERT_EQ(PushTextLevel(LibTable[4], 1), 1);
  EXPECT_EQ(GosubTextLevel, 1);
  EXPECT_EQ(ScriptText[0], 9);
  // Freeing the slot while its call runs leaves the running text intact.
  LibTable[4].reset();
  EXPECT_EQ(ScriptTextSize, 5u);
  EXPECT_EQ(ScriptText[4], 9);

  ASSERT_EQ(PopTextLevel(), 1);
  EXPECT_EQ(GosubTextLevel, 0);
  EXPECT_EQ(ScriptText[0], 1);
  EXPECT_EQ(PopTextLevel(), 0);  // level 0 is never left
}

TEST(ScriptText, AllLevelsInUse) {
  sb::ResetScriptMachine();
  SetMainText(Text({1}));
  for (int level = 1; level < GosubTextLevels; level++) ASSERT_EQ(PushTextLevel(Text({2}), 0), 1);
  EXPECT_EQ(GosubTextLevel, GosubTextLevels - 1);
  EXPECT_EQ(PushTextLevel(Text({3}), 0), 0);
  EXPECT_EQ(ScriptText[0], 2);
  SetMainText(Text({4}));
  EXPECT_EQ(GosubTextLevel, 0);
  EXPECT_FALSE(GosubTextStack[1].text);
}

TEST(ScriptText, NoTextRunning) {
  sb::ResetScriptMachine();
  ClearTextLevels();
  EXPECT_EQ(ScriptTextSize, 0u);
  EXPECT_EQ(FetchByte(), 0);
  EXPECT_STREQ(FetchString(), "");
}

}  // namespace
