// Code page 932 string routines and the byte-wise C runtime forms.
#include "core/base/mbstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the double-byte string routines on literals whose kana take two bytes, so a count of
// characters and a count of bytes give different results. Tables pair inputs with expected
// results, and loops run the routines row by row. Sign reduces a comparison result to -1, 0 or 1,
// because the tables fix its direction, not its size. Buffers prefilled with 'Z' reveal a missing
// terminator or a write that goes too far.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(MbString, CountsAndLengths) {
  struct Case {
    const char* s;
    size_t chars;
    // count is in characters, bytes is what they occupy: two characters of "aあb" take 1 + 2 = 3
    // bytes.
    size_t count, bytes;
  };
  const Case cases[] = {
      {"", 0, 3, 0},
      {"ABC", 3, 2, 2},
      {"あいう", 3, 2, 4},
      {"aあb", 3, 2, 3},
      {"aあb", 3, 9, 4},
      {"ｱｲ", 2, 1, 1},     // half-width katakana is single-byte
      {"A\x82", 2, 5, 1},  // a dangling lead byte: one character, not counted in bytes
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.s);
    EXPECT_EQ(_mbslen(t.s), t.chars);
    EXPECT_EQ(_mbsnbcnt(t.s, t.count), t.bytes);
  }
}

TEST(MbString, CopyAndConcatenate) {
  char buf[32];
  strcpy(buf, "ab");
  _mbscat(buf, "あい");
  EXPECT_STREQ(buf, "abあい");
  _mbscpy(buf, "x");
  EXPECT_STREQ(buf, "x");

  struct NCat {
    const char* dst;
    const char* src;
    size_t count;
    const char* result;
  };
  const NCat ncats[] = {
      {"ab", "あいう", 2, "abあい"},
      {"ab", "xyz", 0, "ab"},
      {"ab", "xy", 5, "abxy"},
      {"a\x82", "bc", 1, "ab"},         // over the destination's dangling lead byte
      {"a", "b\x82", 5, "ab"},          // the source's dangling lead byte is not copied
  };
  for (const NCat& t : ncats) {
    SCOPED_TRACE(t.result);
    memset(buf, 'Z', sizeof buf);
    strcpy(buf, t.dst);
    _mbsncat(buf, t.src, t.count);
    EXPECT_STREQ(buf, t.result);
  }
}

TEST(MbString, NCopyPadsAndLeavesUnterminated) {
  char buf[16];
  memset(buf, 'Z', sizeof buf);
  _mbsncpy(buf, "あいう", 2);
  // Two characters fill four bytes; the fifth must still be 'Z', since no terminator is added.
  EXPECT_EQ(std::string(buf, 5), std::string("あい") + "Z");

  memset(buf, 'Z', sizeof buf);
  _mbsncpy(buf, "aあ", 5);
  // Padding counts characters: two of the five are copied (3 bytes) and the other three become one
  // NUL each, 6 bytes in all.
  EXPECT_EQ(std::string(buf, 7), std::string("aあ\0\0\0", 6) + "Z");
}

TEST(MbString, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    size_t count;
    int cmp, ncmp, icmp, nicmp;
  };
  const Case cases[] = {
      {"ABC", "ABC", 3, 0, 0, 0, 0},
      {"ABC", "ABD", 2, -1, 0, -1, 0},
      {"abc", "ABC", 3, 1, 1, 0, 0},
      {"AB", "ABC", 2, -1, 0, -1, 0},
      {"あい", "あう", 1, -1, 0, -1, 0},
      {"\x82\xA0", "z", 1, 1, 1, 1, 1},  // a double-byte character sorts above single bytes
      {"AB\x82", "AB", 9, 0, 0, 0, 0},   // a dangling lead byte ends the string
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.a) + " / " + t.b);
    EXPECT_EQ(Sign(_mbscmp(t.a, t.b)), t.cmp);
    EXPECT_EQ(Sign(_mbsncmp(t.a, t.b, t.count)), t.ncmp);
  }
  // Byte-wise folding of A-Z only.
  EXPECT_EQ(_stricmp("abc", "ABC"), 0);
  EXPECT_EQ(Sign(_stricmp("abc", "ABD")), -1);
  // '_' is 0x5F, between 'A' (0x41) and 'a' (0x61), so folding to upper case would flip this sign.
  EXPECT_EQ(Sign(_stricmp("_", "A")), -1);  // folded to lower case: '_' sorts below 'a'
  EXPECT_EQ(_strnicmp("abcX", "ABCy", 3), 0);
  // The full-width letters differ in trail bytes 0x81 and 0x60, neither in A-Z, so folding leaves
  // them unequal.
  EXPECT_NE(_stricmp("ａ", "Ａ"), 0);
}

TEST(MbString, Atoi) {
  struct Case {
    const char* s;
    int32_t v;
  };
  // Values wrap modulo 2^32, so 4294967295 gives -1; a space after the sign ends the number.
  const Case cases[] = {
      {"123", 123},         {"  -42x", -42},     {"+7", 7},   {"\t\n 9", 9},  {"abc", 0},
      {"", 0},              {"- 5", 0},          {"4294967295", -1},          {"2147483648", INT32_MIN},
      {"4294967296", 0},    {"-2147483648", INT32_MIN},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.s);
    EXPECT_EQ(AtoiWrap(t.s), t.v);
  }
}

TEST(MbString, Itoa) {
  struct Case {
    int32_t v;
    int radix;
    const char* s;
  };
  // Only radix 10 shows a sign; 16 and 2 print the 32-bit pattern. Radixes 1 and 37 give an empty
  // text.
  const Case cases[] = {
      {-5, 10, "-5"},
      {-5, 16, "fffffffb"},
      {255, 2, "11111111"},
      {0, 10, "0"},
      {INT32_MIN, 10, "-2147483648"},
      {-1, 2, "11111111111111111111111111111111"},
      {35, 36, "z"},
      {12, 1, ""},
      {12, 37, ""},
  };
  for (const Case& t : cases) {
    char buf[40];
    memset(buf, 'Z', sizeof buf);
    SCOPED_TRACE(t.s);
    EXPECT_STREQ(_itoa(t.v, buf, t.radix), t.s);
  }
}

}  // namespace
