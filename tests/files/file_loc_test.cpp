// The debug-window positions file: line parsing, the file read at start and
// written at the end only when it existed, the screen clamp and the unset
// value.
#include "files/file_loc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/headless.h"
#include "platform/kernel/path.h"
#include "platform/windows/window.h"

#include "tests/support/temp_folder.h"

namespace {

TEST(FileLocParse, Lines) {
  struct Case {
    const char* line;
    int32_t want;
  } cases[] = {
      {"-15\n", -15},      {"  15\n", FileLocUnset}, {"15abc\n", FileLocUnset}, {"15\r\n", 15},
      {"\n", FileLocUnset}, {"", FileLocUnset},       {"-\n", FileLocUnset},     {"+5\n", FileLocUnset},
      {"123", 123},        {"7\x82\xA0", 7},          {"0\n", 0},                {"100000\n", FileLocUnset},
      {"--3\n", FileLocUnset}, {"3-\n", FileLocUnset}, {"2147483647\n", 2147483647},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseFileLocLine(c.line, strlen(c.line)), c.want) << '"' << c.line << '"';
}

TEST(FileLocParse, WholeFiles) {
  int32_t slots[FileLocSlotCount];
  std::string text = "1\r\n-20\r\n30\r\n\r\nx\r\n";
  ParseFileLoc(text.data(), text.size(), slots);
  EXPECT_EQ(slots[0], 1);
  EXPECT_EQ(slots[1], -20);
  EXPECT_EQ(slots[2], 30);
  EXPECT_EQ(slots[3], FileLocUnset);
  EXPECT_EQ(slots[4], FileLocUnset);
  for (int i = 5; i < FileLocSlotCount; i++) EXPECT_EQ(slots[i], FileLocUnset);
  // A line longer than the reader's limit spills into the next slot.
  std::string longLine(259, '1');
  text = longLine + "2\n3\n";
  ParseFileLoc(text.data(), text.size(), slots);
  EXPECT_EQ(slots[1], 2);
  EXPECT_EQ(slots[2], 3);
}

class FileLocFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    dir = MakeTempFolder("tarvi-fileloc");
    ASSERT_FALSE(dir.empty());
    SetGameFolder(dir.string().c_str());
  }
  void TearDown() override { RemoveTemp(dir); }
  std::string Read() {
    std::ifstream f(dir / "FILELOC.TXT", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::filesystem::path dir;
};

TEST_F(FileLocFileTest, AbsentFileIsNeitherReadNorWritten) {
  LoadFileLoc();
  EXPECT_EQ(FileLocLoaded, 0);
  for (int i = 0; i < FileLocSlotCount; i++) EXPECT_EQ(GetFileLoc(i), FileLocUnset);
  SetFileLoc(0, 1);
  SaveFileLoc();
  EXPECT_FALSE(std::filesystem::exists(dir / "FILELOC.TXT"));
  // A folder of that name counts as absent.
  std::filesystem::create_directory(dir / "FILELOC.TXT");
  LoadFileLoc();
  EXPECT_EQ(FileLocLoaded, 0);
}

TEST_F(FileLocFileTest, ReadAndWrittenBack) {
  {
    std::ofstream f(dir / "filelOC.txt", std::ios::binary);
    f << "1\r\n-15\r\n20\r\n300\r\n200\r\n";
  }
  LoadFileLoc();
  ASSERT_EQ(FileLocLoaded, 1);
  EXPECT_EQ(GetFileLoc(1), -15);
  EXPECT_EQ(GetFileLoc(23), FileLocUnset);
  EXPECT_EQ(SetFileLoc(16, 240), 240);
  EXPECT_EQ(SetFileLoc(99, 5), 5);  // no such slot: nothing stored
  EXPECT_EQ(GetFileLoc(99), FileLocUnset);
  SaveFileLoc();
  std::string want = "1\r\n-15\r\n20\r\n300\r\n200\r\n";
  for (int i = 5; i < FileLocSlotCount; i++) want += (i == 16 ? "240" : "100000") + std::string("\r\n");
  // Written where it was found (the name as the file layer resolves it).
  std::string got;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    got = ss.str();
  }
  EXPECT_EQ(got, want);
  // Unset values stay unset at the next start.
  LoadFileLoc();
  EXPECT_EQ(GetFileLoc(20), FileLocUnset);
  EXPECT_EQ(GetFileLoc(16), 240);
}

TEST_F(FileLocFileTest, ClampKeepsWindowsReachable) {
  HeadlessSetScreen(1024, 768);
  int cx = GetSystemMetrics(SM_CXFULLSCREEN), cy = GetSystemMetrics(SM_CYFULLSCREEN);
  int x = 3000, y = 5;
  ClampToScreen(&x, &y);
  EXPECT_EQ(x, cx - 16);
  EXPECT_EQ(y, 5);
  x = CW_USEDEFAULT, y = 100000;
  ClampToScreen(&x, &y);
  EXPECT_EQ(x, CW_USEDEFAULT);
  EXPECT_EQ(y, cy - 16);
  // Unset slots become CW_USEDEFAULT before the clamp, so they stay default.
  for (int i = 0; i < FileLocSlotCount; i++) SetFileLoc(i, FileLocUnset);
  SetFileLoc(2, 3000);
  FileLocPosition(1, &x, &y);
  EXPECT_EQ(x, CW_USEDEFAULT);
  EXPECT_EQ(y, cy - 16);
}

}  // namespace
