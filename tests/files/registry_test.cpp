// RegPath parsing and the registry routines on the platform's store.
#include "files/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/files/game_folder.h"

// Checks how a registry path of the form "digit:\key\value" is split, then drives the write,
// exists, read and delete routines against the platform's store. The routines take the same path
// form, so the split cases explain what the later tests address. A failing read, write or delete
// raises a message box, so those tests queue the box's answer before the call and inspect the log
// afterwards. The tests share one key under the current user's root.
TEST(RegPath, Split) {
  struct Case {
    std::string path;
    HKEY root;
    std::string key, value;
  };
  // The root is 0x80000000 plus the digit, and the last backslash parts key from value.
  // "1:\Software\Key\" therefore has an empty value name, and a doubled backslash after the colon
  // counts as one. The search has to step over double-byte characters, or the trail byte of 表
  // would be taken for a separator.
  const Case cases[] = {
      {"2:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\NAVRE.EXE\\Path", (HKEY)0x80000002,
       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\NAVRE.EXE", "Path"},
      {"1:\\Value", (HKEY)0x80000001, "", "Value"},
      {"1:\\Software\\Key\\", (HKEY)0x80000001, "Software\\Key", ""},
      {"1:\\\\Software\\Key\\Val", (HKEY)0x80000001, "Software\\Key", "Val"},
      {"1:\\\\", (HKEY)0x80000001, "", ""},
      {"1:\\", (HKEY)0x80000001, "", ""},
      {"0:\\A\\B", (HKEY)0x80000000, "A", "B"},
      {"6:\\A\\B", (HKEY)0x80000006, "A", "B"},
      {"9:\\A\\B", (HKEY)0x80000009, "A", "B"},  // the digit is not checked
      {"1:\\表\\x", (HKEY)0x80000001, "表", "x"},  // 表 ends in byte 0x5C
      {"1:\\A\\表", (HKEY)0x80000001, "A", "表"},
      {"2", 0, "", ""},
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    RegPathParts parts;
    SplitRegPath(c.path.c_str(), &parts);
    EXPECT_EQ(parts.root, c.root) << c.path;
    EXPECT_EQ(parts.key, c.key) << c.path;
    EXPECT_EQ(parts.value, c.value) << c.path;
  }
}

using Registry = GameFolderTest;

TEST_F(Registry, RoundTrip) {
  const char* str = "1:\\Software\\Tarvi Test\\Name";
  const char* dw = "1:\\Software\\Tarvi Test\\Count";
  const char* bin = "1:\\Software\\Tarvi Test\\Blob";
  const char* def = "1:\\Software\\Tarvi Test\\";
  EXPECT_EQ(RegExists(str), 0);
  ASSERT_EQ(RegWriteString(str, "漢字 value"), 1);
  ASSERT_EQ(RegWriteDword(dw, 0x12345678), 1);
  // The data holds a zero byte, so the length is passed and not measured.
  ASSERT_EQ(RegWriteBinary(bin, "\x01\x00\x02", 3), 1);
  ASSERT_EQ(RegWriteString(def, "default"), 1);
  EXPECT_EQ(RegExists(str), 1);
  // Split as a value path this would be "Tarvi Test" under "Software", which was not written. It
  // is found because the whole path is also tried as a key.
  EXPECT_EQ(RegExists("1:\\Software\\Tarvi Test"), 1);  // a key
  EXPECT_EQ(RegExists("1:\\Software\\Tarvi Test\\Other"), 0);

  char buf[64];
  memset(buf, 'x', sizeof buf);
  ASSERT_EQ(RegRead(str, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "漢字 value");
  DWORD v = 0;
  ASSERT_EQ(RegRead(dw, &v, 4), 1);
  EXPECT_EQ(v, 0x12345678u);
  memset(buf, 'x', sizeof buf);
  ASSERT_EQ(RegRead(bin, buf, sizeof buf), 1);
  // The fourth byte is still the filler, so a binary read adds no terminator.
  EXPECT_EQ(memcmp(buf, "\x01\x00\x02x", 4), 0);
  ASSERT_EQ(RegRead(def, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "default");
  EXPECT_TRUE(BoxLog().empty());

  ASSERT_EQ(RegDelete(str), 1);
  EXPECT_EQ(RegExists(str), 0);
  EXPECT_EQ(RegExists(dw), 1);
  // Deleting a key takes its remaining values along, Count among them.
  ASSERT_EQ(RegDelete("1:\\Software\\Tarvi Test"), 1);
  EXPECT_EQ(RegExists(dw), 0);
}

TEST_F(Registry, ValueLargerThanTheDestinationIsRefused) {
  const char* path = "1:\\Software\\Tarvi Test\\Long";
  ASSERT_EQ(RegWriteString(path, "0123456789"), 1);
  char buf[16];
  // The ten characters cannot fit the 8 bytes offered. The filler shows that a refused read leaves
  // no partial data.
  memset(buf, '#', sizeof buf);
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(RegRead(path, buf, 8), 0);
  for (char c : buf) EXPECT_EQ(c, '#');
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_NE(BoxLog()[0].text.find((const char*)u8"RegQueryValueExができません"), std::string::npos);
}

TEST_F(Registry, DeleteTakesTheKeyBeforeAValueOfTheSameName) {
  ASSERT_EQ(RegWriteString("1:\\Software\\Tarvi Test\\Both", "value"), 1);
  ASSERT_EQ(RegWriteString("1:\\Software\\Tarvi Test\\Both\\Inner", "x"), 1);
  ASSERT_EQ(RegDelete("1:\\Software\\Tarvi Test\\Both"), 1);
  EXPECT_EQ(RegExists("1:\\Software\\Tarvi Test\\Both\\Inner"), 0);
  EXPECT_EQ(RegExists("1:\\Software\\Tarvi Test\\Both"), 1);  // the value is still there
}

TEST_F(Registry, BadRootFailsEverywhere) {
  EXPECT_EQ(RegExists("9:\\Software\\X"), 0);
  EXPECT_EQ(RegExists("2"), 0);
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(RegWriteDword("9:\\Software\\X", 1), 0);
  // One box so far: the two RegExists calls above failed silently.
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_NE(BoxLog()[0].text.find((const char*)u8"RegCreateKeyExができません"), std::string::npos);
  BoxQueueAnswer(IDCANCEL);
  char buf[4];
  EXPECT_EQ(RegRead("9:\\Software\\X", buf, 4), 0);
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(RegDelete("9:\\Software\\X"), 0);
  EXPECT_EQ(BoxLog().size(), 3u);
}

TEST_F(Registry, RootValueWithoutKeyPath) {
  ASSERT_EQ(RegWriteDword("1:\\TarviRootValue", 7), 1);
  DWORD v = 0;
  ASSERT_EQ(RegRead("1:\\TarviRootValue", &v, 4), 1);
  EXPECT_EQ(v, 7u);
  ASSERT_EQ(RegDelete("1:\\TarviRootValue"), 1);
  EXPECT_EQ(RegExists("1:\\TarviRootValue"), 0);
}
