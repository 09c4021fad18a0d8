// Trailing separators of directory paths, double-byte aware.
#include "core/base/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// "表" is 0x95 0x5C in Shift-JIS: its trail byte is a backslash.
static const std::string Hyo = "\x95\x5C";

TEST(Paths, AddTrailingBackslash) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"C:\\Games", "C:\\Games\\"},
      {"C:\\", "C:\\"},
      {"", "\\"},
      {"C:\\Games\\", "C:\\Games\\"},
      {"C:\\" + Hyo, "C:\\" + Hyo + "\\"},
      {Hyo, Hyo + "\\"},
      {"C:\\" + Hyo + "\\", "C:\\" + Hyo + "\\"},
      {"\x82\xa0", "\x82\xa0\\"},
  };
  for (const Case& c : cases) {
    char buf[64] = {};
    strcpy(buf, c.in.c_str());
    EXPECT_EQ(AddTrailingBackslash(buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), c.out) << c.in;
  }
}

TEST(Paths, AddTrailingBackslashNeedsRoom) {
  char buf[8] = "C:\\abcd";  // 7 bytes and the terminator fill it
  EXPECT_EQ(AddTrailingBackslash(buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "C:\\abcd");
  char full[8] = "C:\\abc\\";  // already ends in one: nothing to add
  EXPECT_EQ(AddTrailingBackslash(full, sizeof full), 1);
  EXPECT_STREQ(full, "C:\\abc\\");
}

TEST(Paths, StripTrailingBackslash) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"C:\\Games\\", "C:\\Games"},
      {"C:\\Games", "C:\\Games"},
      {"Q:\\", "Q:"},
      {"\\", ""},
      {"", ""},
      {"a\\\\", "a\\"},  // only one
      {"C:\\" + Hyo, "C:\\" + Hyo},
      {"C:\\" + Hyo + "\\", "C:\\" + Hyo},
  };
  for (const Case& c : cases) {
    char buf[64] = {};
    strcpy(buf, c.in.c_str());
    StripTrailingBackslash(buf);
    EXPECT_EQ(std::string(buf), c.out) << c.in;
  }
}
