// Shift-JIS basics: lead bytes, the end of a string, the case-insensitive
// comparison and the CP932 conversions.
#include "platform/kernel/sjis.h"

#include <gtest/gtest.h>

static int Sign(int v) { return (v > 0) - (v < 0); }

TEST(Sjis, LeadBytes) {
  const struct { unsigned byte; int lead; } cases[] = {
      {0x00, 0}, {0x41, 0}, {0x7F, 0}, {0x80, 0}, {0x81, 1}, {0x9F, 1}, {0xA0, 0},
      {0xA1, 0}, {0xDF, 0}, {0xE0, 1}, {0xFC, 1}, {0xFD, 0}, {0xFF, 0}, {0x181, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lead, _ismbblead(c.byte)) << std::hex << c.byte;
}

TEST(Sjis, CharLenStopsAtLeadBeforeNul) {
  EXPECT_EQ(0, SjisCharLen(""));
  EXPECT_EQ(1, SjisCharLen("a"));
  EXPECT_EQ(1, SjisCharLen("\xB1"));  // half-width katakana is one byte
  EXPECT_EQ(2, SjisCharLen("\x82\xA0"));
  EXPECT_EQ(2, SjisCharLen("\x95\x5C"));  // trail byte 0x5C is part of the character
  EXPECT_EQ(0, SjisCharLen("\x82"));
}

TEST(Sjis, CaseInsensitiveCompare) {
  const struct { const char* a; const char* b; int sign; } cases[] = {
      {"abc", "ABC", 0},
      {"Data\\Foo.SO4", "DATA\\foo.so4", 0},
      {"Ａｂｚ", "ａＢＺ", 0},            // full-width Latin folds
      {"ア", "あ", 1},                  // katakana and hiragana differ
      {"ｱ", "ア", -1},                  // a half-width byte sorts below any pair
      {"ab\x82", "AB", 0},              // a lead byte before NUL ends the string
      {"\x82", "", 0},
      {"_", "A", -1},                   // letters fold to lower case: '_' < 'a'
      {"z", "Ａ", -1},
      {"Ｂ", "ａ", 1},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"表", "表", 0},
      {"表a", "表B", -1},
      {"\x95\x5C", "\x95\x7C", -1},     // whole pairs compare as 16-bit values
      {"\xE0\x40", "\x9F\xFC", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.sign, Sign(_mbsicmp(c.a, c.b))) << c.a << " / " << c.b;
    EXPECT_EQ(-c.sign, Sign(_mbsicmp(c.b, c.a))) << c.b << " / " << c.a;
  }
}

TEST(Sjis, CompareCountsCharacters) {
  EXPECT_EQ(0, _mbsnicmp("表ＡBx", "表ａbY", 3));
  EXPECT_NE(0, _mbsnicmp("表ＡBx", "表ａbY", 4));
  EXPECT_EQ(0, _mbsnicmp("abc", "xyz", 0));
}

TEST(Sjis, ConvertsBothWays) {
  std::string utf8, sjis;
  ASSERT_EQ(1, SjisToUtf8("セーブ\\データ.dat", &utf8));
  EXPECT_EQ((const char*)u8"セーブ\\データ.dat", utf8);
  ASSERT_EQ(1, Utf8ToSjis(utf8.c_str(), &sjis));
  EXPECT_EQ(std::string("セーブ\\データ.dat"), sjis);
  ASSERT_EQ(1, SjisToUtf8("ab\x82", &utf8));  // dangling lead byte dropped
  EXPECT_EQ("ab", utf8);
}

TEST(Sjis, RefusesWhatDoesNotRoundTrip) {
  std::string out;
  // Kept out of the assertion macros: their stringised text must fit CP932.
  const char* emoji = (const char*)u8"a😀b";
  const char* yen = (const char*)u8"a¥b";
  EXPECT_EQ(0, Utf8ToSjis(emoji, &out));
  EXPECT_EQ(0, Utf8ToSjis("a\xC3\x28", &out));  // broken UTF-8
  EXPECT_EQ(0, SjisToUtf8("\x85\x40", &out));   // unassigned in CP932
  EXPECT_EQ("a?b", Utf8ToSjisLossy(emoji));
  EXPECT_EQ((const char*)u8"x\uFFFDy", SjisToUtf8Lossy("x\x85\x40y"));
  // Whatever the yen sign becomes, it must not turn into a path separator.
  if (Utf8ToSjis(yen, &out)) {
    EXPECT_EQ(std::string::npos, out.find('\\'));
  }
}
