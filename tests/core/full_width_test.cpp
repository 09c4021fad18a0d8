// Conversion to full-width characters, including the symbols where the
// runtime's table differs from a Unicode round trip.
#include "core/base/full_width.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>

static std::string Full(const std::string& s) {
  std::string out(2 * s.size() + 1, '\xEE');
  ToFullWidth(out.data(), s.c_str());
  return std::string(out.c_str());
}

TEST(FullWidth, Table) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"A1", "Ａ１"},
      {"", ""},
      {" ", "　"},
      {"az", "ａｚ"},
      {"!?", "！？"},
      {"()[]{}", "（）［］｛｝"},
      {"+-*/=", "＋－＊／＝"},
      {"<>@#$%&", "＜＞＠＃＄％＆"},
      {"^_|", "＾＿｜"},
      {",.:;", "，．：；"},
      // The runtime reads 0x5C and 0x7E as yen sign and overline.
      {"\\", "\x81\x8F"},
      {"~", "\x81\x50"},
      {"\"", "\x81\x68"},
      {"'", "\x81\x66"},
      {"`", "\x81\x65"},
      // Half-width katakana.
      {"\xB1\xB2\xB3", "アイウ"},
      {"\xA1\xA2\xA3\xA4\xA5", "。「」、・"},
      {"\xA6\xA7\xAF\xB0", "ヲァッー"},
      {"\xB6\xDE", "カ゛"},
      {"\xCA\xDF", "ハ゜"},
      {"\xDC\xDD", "ワン"},
      // Double-byte characters pass unchanged, including one whose trail is 0x5C.
      {"漢\x95\x5C" "a", "漢\x95\x5Cａ"},
      // A byte without a double-byte form ends the result.
      {"ab\tcd", "ａｂ"},
      {"x\x7F", "ｘ"},
      {"x\x80y", "ｘ"},
      {"x\xA0y", "ｘ"},
      {"x\xFDy", "ｘ"},
      // A lead byte cut off by the end is dropped.
      {"a\x82", "ａ"},
  };
  for (const Case& c : cases) EXPECT_EQ(Full(c.in), c.out) << c.in;
}

TEST(FullWidth, EveryConvertibleByteGivesADoubleByteCharacter) {
  for (int b = 0x20; b <= 0xDF; b++) {
    if (b > 0x7E && b < 0xA1) continue;
    std::string out = Full(std::string(1, (char)b));
    ASSERT_EQ(out.size(), 2u) << b;
    unsigned char lead = (unsigned char)out[0];
    EXPECT_TRUE(lead >= 0x81 && lead <= 0x83) << b;
  }
}

TEST(FullWidth, UnconvertibleByteIsWrittenAfterAZero) {
  char out[16];
  memset(out, 0x55, sizeof out);
  ToFullWidth(out, "a\tb");
  EXPECT_EQ((unsigned char)out[2], 0x00);
  EXPECT_EQ((unsigned char)out[3], 0x09);
}
