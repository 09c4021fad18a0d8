// The loaded text and its lines.
#include "files/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/lzss.h"
#include "tests/files/game_folder.h"

using TextFile = GameFolderTest;

// Loads small files written into the game folder and compares the lines the text module reports.
// The loaded text is one shared state: each load replaces it, and the count and line calls then
// read from it. This helper collects every line through a 256-byte buffer, so longer lines would
// come back cut.
static std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (int i = 0; i < TextLineCount(); i++) {
    char buf[256];
    TextGetLine(buf, i, sizeof buf);
    out.push_back(buf);
  }
  return out;
}

TEST_F(TextFile, LineBreaks) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // A break is CR and LF as a pair in either order, or a single one as the file's last byte;
  // elsewhere a lone one stays in the line. In "a\n\r\nb" the first two bytes pair up and the
  // second \n opens the next line. Byte 0x1A ends the text.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b", ""}},
      {"a\nb", {"a\nb"}},
      {"a\n", {"a", ""}},
      {"a\r", {"a", ""}},
      {"", {""}},
      {"x\x1Ayz\r\nmore", {"x"}},
      {"a\r\nx\x1A", {"a", "x"}},
      {"a\r\n\x1A", {"a", ""}},
      {"a\n\rb\rc", {"a", "b\rc"}},
      {"\r\n\r\n", {"", "", ""}},
      {"a\r\x1A", {"a\r"}},
      {"a\n\r\nb", {"a", "\nb"}},
      {"漢字\r\nかな", {"漢字", "かな"}},
  };
  for (const Case& c : cases) {
    Put("T.TXT", c.bytes);
    ASSERT_EQ(TextLoad("T.TXT"), 1);
    EXPECT_EQ(Lines(), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST_F(TextFile, OutsideTheTextIsEmpty) {
  Put("T.TXT", "one\r\ntwo");
  ASSERT_EQ(TextLoad("T.TXT"), 1);
  char buf[16] = "junk";
  TextGetLine(buf, -1, sizeof buf);
  EXPECT_STREQ(buf, "");
  // Refilled so that the empty result must come from the second call.
  strcpy(buf, "junk");
  TextGetLine(buf, 2, sizeof buf);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(TextLineLength(1), 3);
  EXPECT_EQ(TextLineLength(2), 0);
}

TEST_F(TextFile, LinesAreCutToTheBufferOnACharacterBoundary) {
  Put("T.TXT", "ab漢字");  // a b 0x8A 0xBF 0x8E 0x9A
  ASSERT_EQ(TextLoad("T.TXT"), 1);
  char buf[8];
  TextGetLine(buf, 0, 4);  // room for 3 bytes: "ab" and not half of 漢
  EXPECT_STREQ(buf, "ab");
  TextGetLine(buf, 0, 5);
  EXPECT_STREQ(buf, "ab漢");
}

TEST_F(TextFile, FailedLoadLeavesNothing) {
  Put("T.TXT", "one");
  ASSERT_EQ(TextLoad("T.TXT"), 1);
  EXPECT_EQ(TextLineCount(), 1);
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(TextLoad("MISSING.TXT"), 0);
  // The earlier text is gone too, and TextFree below accepts having nothing loaded.
  EXPECT_EQ(TextLineCount(), 0);
  TextFree();
  EXPECT_EQ(TextLineCount(), 0);
}

TEST_F(TextFile, PackedTextIsExpanded) {
  std::string body = "first\r\nsecond\r\nthird";
  std::string out(100, '\0');
  DWORD n = LzssEncode((const BYTE*)body.data(), (DWORD)body.size(), (BYTE*)out.data(), 100);
  out.resize(n);
  // The encoder's result includes 8 header bytes; the first word is replaced by the length without
  // them.
  DWORD tool = n - 8;  // the data tools' header
  memcpy(out.data(), &tool, 4);
  Put("P.TXT", out);
  ASSERT_EQ(TextLoad("P.TXT"), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"first", "second", "third"}));
}
