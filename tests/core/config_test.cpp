// The build configuration: configuration-file line order, the control
// character cut, "*" expansion and the names derived from the program path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/base/config.h"
#include "files/file_access.h"

static void SetModulePath(const char* path) {
  strcpy(ModulePath, path);
  DeriveModuleNames();
}

TEST(CutAtControlChar, Table) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"NAVRE.DAT", "NAVRE.DAT"},
      {"800\r\n", "800"},
      {"\n", ""},
      {"a\tb", "a"},
      {"\x1f", ""},
      {"タイトル\n", "タイトル"},  // bytes 0x80 and above stay
      {"a\x7f" "b", "a\x7f" "b"},
  };
  for (const Case& c : cases) {
    char buf[ConfigEntrySize];
    strcpy(buf, c.in);
    CutAtControlChar(buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

TEST(ExpandStar, Table) {
  SetModulePath("C:\\GAME\\NAVRE.EXE");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"*.DAT", "NAVRE.DAT"},
      {"*", "NAVRE"},
      {"no star", "no star"},
      {"*_*", "NAVRE_NAVRE"},
      {"TARVI_*_MAIN", "TARVI_NAVRE_MAIN"},
      {"表*示", "表NAVRE示"},    // double-byte characters around the star stay
      {"ソ*", "ソNAVRE"},        // ソ is 0x83 0x5C: its trail byte is no separator
      {"*\nrest", "NAVRE"},      // the copy stops at a control character
      {"plain\nrest", "plain\nrest"},  // nothing replaced: the string is left alone
  };
  for (const Case& c : cases) {
    char buf[ConfigEntrySize];
    strcpy(buf, c.in);
    ExpandStar(buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

TEST(ExpandStar, LongExpansionIsCutAt255Bytes) {
  SetModulePath("C:\\GAME\\ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ.EXE");  // 52 letters
  char buf[ConfigEntrySize];
  strcpy(buf, "******");  // 312 bytes expanded
  ExpandStar(buf);
  EXPECT_EQ(strlen(buf), 255u);
  EXPECT_EQ(std::string(buf, 52), std::string(ModuleBaseName));

  // A double-byte character is never split at the limit.
  SetModulePath("C:\\GAME\\NAVRE.EXE");
  std::string s = std::string(249, 'a') + "*表";  // 249 + 5, then 2 more would make 256
  strcpy(buf, s.c_str());
  ExpandStar(buf);
  EXPECT_EQ(std::string(buf), std::string(249, 'a') + "NAVRE");
}

TEST(ModuleNames, BaseNameAndConfigFile) {
  struct Case {
    const char* path;
    const char* base;
    const char* cfg;
  } cases[] = {
      {"C:\\GAME\\NAVRE.EXE", "NAVRE", "C:\\GAME\\NAVRE.cfg"},
      {"C:\\My.Games\\NAVRE.EXE", "NAVRE", "C:\\My.cfg"},  // the first dot anywhere
      {"C:\\GAME\\NAVRE", "NAVRE", "C:\\GAME\\NAVRE.cfg"},
      {"NAVRE.EXE", "", "NAVRE.cfg"},  // no "\": no base name
      {"C:\\ソフト\\ソ.EXE", "ソ", "C:\\ソフト\\ソ.cfg"},
      {"C:\\GAME\\A.B.EXE", "A", "C:\\GAME\\A.cfg"},
  };
  for (const Case& c : cases) {
    SetModulePath(c.path);
    EXPECT_STREQ(ModuleBaseName, c.base) << c.path;
    EXPECT_STREQ(ConfigFileName, c.cfg) << c.path;
  }
}

TEST(ModuleNames, ProgramDir) {
  strcpy(ModulePath, "C:\\GAME\\NAVRE.EXE");
  SetProgramDir();
  EXPECT_STREQ(ProgramDir, "C:\\GAME\\");
  strcpy(ModulePath, "C:\\表\\NAVRE.EXE");
  SetProgramDir();
  EXPECT_STREQ(ProgramDir, "C:\\表\\");
  strcpy(ModulePath, "C:\\ソ");  // trail byte 0x5C is no separator
  SetProgramDir();
  EXPECT_STREQ(ProgramDir, "C:\\");
}

// Splits `text` and returns the entries by id, using the file's line order.
static void SplitToIds(const std::string& text, char entries[ConfigEntryCount + 1][ConfigEntrySize]) {
  char* dest[ConfigEntryCount];
  for (int i = 0; i < ConfigEntryCount; i++) dest[i] = entries[ConfigFileOrder[i]];
  SplitConfigLines(text.data(), text.size(), dest);
}

TEST(ConfigFile, LineOrderPutsTheAttributeFileAfterTheArchiveNames) {
  std::string text;
  for (int i = 0; i < ConfigEntryCount; i++) text += "line" + std::to_string(i + 1) + "\r\n";
  static char entries[ConfigEntryCount + 1][ConfigEntrySize];
  SplitToIds(text, entries);
  const int lineOfEntry[ConfigEntryCount + 1] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 9, 19};
  for (int id = 1; id <= ConfigEntryCount; id++) {
    CutAtControlChar(entries[id]);
    EXPECT_EQ(std::string(entries[id]), "line" + std::to_string(lineOfEntry[id])) << "entry " << id;
  }
}

TEST(ConfigFile, LineEndsAndShortFiles) {
  static char entries[ConfigEntryCount + 1][ConfigEntrySize];
  for (auto& e : entries) strcpy(e, "stale");
  SplitToIds("caption\n800\r\n600", entries);
  EXPECT_STREQ(entries[1], "caption\n");
  EXPECT_STREQ(entries[2], "800\n");   // CR LF reads as LF
  EXPECT_STREQ(entries[3], "600");
  for (int id = 4; id <= ConfigEntryCount; id++) EXPECT_STREQ(entries[id], "") << id;  // missing lines are empty
}

TEST(ConfigFile, EndOfFileMarkEndsTheFile) {
  static char entries[ConfigEntryCount + 1][ConfigEntrySize];
  SplitToIds("a\nb\x1a\nc\n", entries);
  EXPECT_STREQ(entries[1], "a\n");
  EXPECT_STREQ(entries[2], "b");
  EXPECT_STREQ(entries[3], "");
}

TEST(ConfigFile, LongLineSpillsIntoTheNextEntry) {
  static char entries[ConfigEntryCount + 1][ConfigEntrySize];
  std::string text = std::string(300, 'x') + "\nsecond\n";
  SplitToIds(text, entries);
  EXPECT_EQ(strlen(entries[1]), 259u);                      // 259 characters, no line end
  EXPECT_EQ(std::string(entries[2]), std::string(41, 'x') + "\n");
  EXPECT_STREQ(entries[3], "second\n");
}

// Where each entry came from, so a bad value can be pointed at: lines count
// from 1 across CR LF and empty lines, the rest of a long line is marked as
// such and the next line keeps its own number, and entries past the end of
// the file have none.
TEST(ConfigFile, EachEntryKnowsItsLine) {
  static char entries[ConfigEntryCount][ConfigEntrySize];
  char* dest[ConfigEntryCount];
  for (int i = 0; i < ConfigEntryCount; i++) dest[i] = entries[i];
  ConfigLineOrigin origin[ConfigEntryCount];
  std::string text = std::string(600, 'x') + "\r\nb\r\n\r\nc\nd";
  SplitConfigLines(text.data(), text.size(), dest, origin);
  struct Want {
    int line, continued;
  } want[] = {{1, 0}, {1, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 0}, {0, 0}};
  for (size_t i = 0; i < std::size(want); i++) {
    EXPECT_EQ(origin[i].line, want[i].line) << "entry " << i;
    EXPECT_EQ(origin[i].continued, want[i].continued) << "entry " << i;
  }
  // A line of exactly 259 characters fills an entry; its line end comes
  // next as an entry of its own, the rest of that line, and the line after
  // keeps its number.
  text = std::string(259, 'y') + "\nz\n";
  SplitConfigLines(text.data(), text.size(), dest, origin);
  EXPECT_EQ(origin[1].line, 1);
  EXPECT_EQ(origin[1].continued, 1);
  EXPECT_STREQ(entries[1], "\n");
  EXPECT_EQ(origin[2].line, 2);
  EXPECT_EQ(origin[2].continued, 0);
}

TEST(ConfigFile, CaptionKeepsAWholeLineThenIsCutTo255) {
  static char entries[ConfigEntryCount + 1][ConfigEntrySize];
  std::string text = std::string(258, 'c') + "\n";
  SplitToIds(text, entries);
  EXPECT_EQ(strlen(entries[1]), 259u);
  CutAtControlChar(entries[1]);
  LimitCaption(entries[1]);
  EXPECT_EQ(strlen(entries[1]), 255u);

  std::string dbcs = std::string(254, 'c') + "表";  // the character would cross the limit
  strcpy(entries[1], dbcs.c_str());
  LimitCaption(entries[1]);
  EXPECT_EQ(strlen(entries[1]), 254u);
}

// Junk configuration files from fixed seeds, with long lines, stars, double-
// byte characters and stray lead bytes: every entry stays inside its buffer
// and ends at its first control byte, and the caption keeps to 255 bytes
// after the stars are replaced.
TEST(ConfigFile, JunkStaysInsideTheEntries) {
  SetModulePath("G:\\GAME\\NAVRE.EXE");
  static char entries[ConfigEntryCount + 1][ConfigEntrySize];
  uint32_t seed = 1;
  auto next = [&seed] { return (seed = seed * 214013 + 2531011) >> 16; };
  for (int round = 0; round < 300; round++) {
    std::string text;
    for (int n = (int)(next() % 1500); n > 0; n--) {
      switch (next() % 6) {
        case 0: text += '*'; break;
        case 1: text += "\x82\xa0"; break;
        case 2: text += (char)0x82; break;
        case 3: text += next() % 4 ? '\n' : '\r'; break;
        default: text += (char)next(); break;
      }
    }
    for (auto& e : entries) memset(e, 0x7F, sizeof e);
    SplitToIds(text, entries);
    for (int id = 1; id <= ConfigEntryCount; id++) {
      ASSERT_LT(strnlen(entries[id], ConfigEntrySize), (size_t)ConfigEntrySize) << round << " " << id;
      CutAtControlChar(entries[id]);
      if (id == 1) LimitCaption(entries[id]);
      ExpandStar(entries[id]);
      size_t len = strlen(entries[id]);
      ASSERT_LT(len, (size_t)ConfigEntrySize) << round;
      for (size_t i = 0; i < len; i++) ASSERT_GE((unsigned char)entries[id][i], 0x20u) << round << " " << id;
      if (id == 1) ASSERT_LE(len, (size_t)CaptionMax) << round;
    }
  }
}

// Text the line reader takes otherwise than its writer meant is named;
// Shift-JIS text with CRLF or LF line ends never is, half-width kana that
// happen to form two-byte UTF-8 included.
TEST(ConfigFile, TextWrittenOtherwiseThanItIsReadIsNamed) {
  struct Case {
    std::string text;
    const char* said;
  } cases[] = {
      {"tarvi\r\n800\r\n", ""},
      {"tarvi\n800\n", ""},
      {"\x83\x51\x81\x5B\x83\x80\r\n\x93\xfa\x96\x7b\x8c\xea\r\n", ""},  // Shift-JIS kana and kanji
      {"\xc3\xbd\r\n800\r\n", ""},                                     // half-width kana
      {(const char*)u8"ゲーム\r\n800\r\n", "it is UTF-8 text"},
      {"\xEF\xBB\xBFtarvi\r\n800\r\n", "it begins with a UTF-8 byte-order mark"},
      {"\xEF\xBB\xBF" + std::string((const char*)u8"ゲーム\n"), "it begins with a UTF-8 byte-order mark"},
      {"tarvi\r800\r600", "its lines end in CR alone"},
      {"tarvi\r\n8\r00\r\n", "some of its lines end in CR alone"},
      {"\xEF\xBB\xBFtarvi\r800\r", "it begins with a UTF-8 byte-order mark and its lines end in CR alone"},
      {"tarvi\r\n\x1a\r" + std::string((const char*)u8"ゲーム"), ""},  // past the end-of-file mark
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConfigTextFormProblem(c.text.data(), c.text.size()), c.said) << c.text;
}
