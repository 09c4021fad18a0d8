// Shell services: open verbs recorded in headless runs, special folders,
// the system parameters call.
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include "platform/host/headless.h"
#include "tests/platform/file_fixture.h"

namespace {

// Runs the shell calls headless on top of the FileWorld folders and judges them by return value,
// by the logs they append to and by the host paths their results resolve to. FileWorld is set up
// first, then the headless state is reset, before each test body runs.
class ShellTest : public FileWorld {
 protected:
  void SetUp() override {
    FileWorld::SetUp();
    HeadlessReset();
  }
};

TEST_F(ShellTest, ExecuteIsRecordedHeadless) {
  Put("README.TXT", "x");
  // Positions are taken relative to this count, so the test does not depend on the log starting
  // empty.
  size_t before = ShellExecuteLog().size();
  EXPECT_GT(ShellExecuteA(0, "open", "G:\\GAME\\README.TXT", nullptr, nullptr, 1), 32u);
  EXPECT_GT(ShellExecuteA(0, "open", "https://example.invalid/", nullptr, nullptr, 1), 32u);
  // Results above 32 mean success and 2 means file not found. The failed call leaves no entry, so
  // three calls add two.
  EXPECT_EQ(ShellExecuteA(0, "open", "G:\\GAME\\MISSING.TXT", nullptr, nullptr, 1), 2u);
  ASSERT_EQ(ShellExecuteLog().size(), before + 2);
  EXPECT_EQ(ShellExecuteLog()[before], "open|G:\\GAME\\README.TXT");
}

TEST_F(ShellTest, SpecialFolders) {
  // The $HOME in the line written below then stands for root, so the desktop is expected at
  // root/Schreibtisch.
  setenv("HOME", root.c_str(), 1);
  std::filesystem::create_directories(config);
  std::ofstream(config / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  struct Case {
    int csidl;
    std::string expected;  // empty: the number has no folder
  } cases[] = {
      {CSIDL_PROGRAMS, "C:\\WINDOWS\\Start Menu\\Programs"},
      {CSIDL_WINDOWS, "C:\\WINDOWS"},
      {CSIDL_PROGRAM_FILES, "C:\\Program Files"},
      {0x7F, ""},
  };
  for (const Case& c : cases) {
    char path[MAX_PATH] = {};
    // The buffer starts zeroed, so an unknown number must return 0 and leave an empty string.
    EXPECT_EQ(GetSpecialFolderPath(c.csidl, path), c.expected.empty() ? 0 : 1) << c.csidl;
    EXPECT_EQ(path, c.expected) << c.csidl;
  }
  char path[MAX_PATH] = {};
  ASSERT_EQ(GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY, path), 1);
  std::string host;
  ASSERT_TRUE(WinPathToHost(path, &host, ResolveNewLeaf));
  EXPECT_EQ(host, (root / "Schreibtisch").string());
  // Folders of the C: drive exist once asked for.
  ASSERT_EQ(GetSpecialFolderPath(CSIDL_STARTUP, path), 1);
  ASSERT_TRUE(WinPathToHost(path, &host, ResolveExisting));
  EXPECT_TRUE(std::filesystem::is_directory(host));
}

TEST_F(ShellTest, SystemParametersAreRecorded) {
  size_t before = SystemParametersLog().size();
  EXPECT_TRUE(SystemParametersInfoA(0x14, 0, "wall.bmp", 3));
  ASSERT_EQ(SystemParametersLog().size(), before + 1);
  // The action is logged in decimal (0x14 is 20), and the flags value 3 comes before the string
  // although it is passed after it.
  EXPECT_EQ(SystemParametersLog().back(), "20|0|3|wall.bmp");
}

}  // namespace
