// win.ini writes: sections and keys ignoring case, removal, the file's place.
#include "platform/shell/profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/platform/file_fixture.h"
#include "tests/support/unprivileged.h"

namespace {

class ProfileTest : public FileWorld {
 protected:
  std::string Ini() {
    std::string host;
    WinPathToHost(ProfilePath().c_str(), &host, ResolveNewLeaf);
    return Get(host);
  }
  std::string Read(const char* section, const char* key) {
    char buf[64];
    GetProfileStringA(section, key, "-", buf, sizeof buf);
    return buf;
  }
};

TEST_F(ProfileTest, WritesAndReplaces) {
  EXPECT_EQ(ProfilePath(), "C:\\WINDOWS\\WIN.INI");
  ASSERT_TRUE(WriteProfileStringA("Game", "Path", "G:\\GAME\\"));
  ASSERT_TRUE(WriteProfileStringA("Other", "A", "1"));
  ASSERT_TRUE(WriteProfileStringA("game", "PATH", "C:\\GAME"));  // same key, other case
  ASSERT_TRUE(WriteProfileStringA("Game", "Mode", "2"));
  EXPECT_EQ(Ini(), "[Game]\r\nPath=C:\\GAME\r\nMode=2\r\n[Other]\r\nA=1\r\n");
  EXPECT_EQ(Read("GAME", "mode"), "2");
  ASSERT_TRUE(WriteProfileStringA("Game", "Path", nullptr));
  EXPECT_EQ(Read("Game", "Path"), "-");
  ASSERT_TRUE(WriteProfileStringA("Other", nullptr, nullptr));
  EXPECT_EQ(Ini(), "[Game]\r\nMode=2\r\n");
}

// A win.ini that is there but cannot be read is not replaced by a write
// that would have started from nothing.
TEST_F(ProfileTest, AnUnreadableFileIsNeverReplaced) {
  ASSERT_TRUE(WriteProfileStringA("Game", "Path", "G:\\GAME\\"));
  std::string host;
  ASSERT_TRUE(WinPathToHost(ProfilePath().c_str(), &host, ResolveNewLeaf));
  std::string before = Ini();
  sb::OpenToEveryone(root.string(), std::filesystem::path(host).parent_path().string());
  ASSERT_EQ(chmod(host.c_str(), 0), 0);
  int status = sb::RunUnprivileged([] { return WriteProfileStringA("Other", "A", "1") ? 1 : 0; });
  EXPECT_EQ(status, 0) << "the write is refused";
  chmod(host.c_str(), 0600);
  EXPECT_EQ(Ini(), before);
  // Readable again, it takes writes again.
  ASSERT_TRUE(WriteProfileStringA("Other", "A", "1"));
  EXPECT_EQ(Read("Game", "Path"), "G:\\GAME\\");
}

}  // namespace
