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
  testing::internal::CaptureStderr();
  int status = sb::RunUnprivileged([] { return WriteProfileStringA("Other", "A", "1") ? 1 : 0; });
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0) << "the write is refused";
  EXPECT_NE(said.find("win.ini " + host + ": not readable (Permission denied); nothing is written over it\n"),
            std::string::npos)
      << said;
  chmod(host.c_str(), 0600);
  EXPECT_EQ(Ini(), before);
  // Readable again, it takes writes again.
  ASSERT_TRUE(WriteProfileStringA("Other", "A", "1"));
  EXPECT_EQ(Read("Game", "Path"), "G:\\GAME\\");
}

// A win.ini that cannot be written is named with the reason, beside the
// box that only says it could not be.
TEST_F(ProfileTest, AFailedWriteNamesTheFileAndWhy) {
  ASSERT_TRUE(WriteProfileStringA("Game", "Path", "G:\\GAME\\"));
  std::string host;
  ASSERT_TRUE(WinPathToHost(ProfilePath().c_str(), &host, ResolveNewLeaf));
  std::string before = Ini();
  std::string folder = std::filesystem::path(host).parent_path().string();
  sb::OpenToEveryone(root.string(), folder);
  ASSERT_EQ(chmod(host.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  testing::internal::CaptureStderr();
  int status = sb::RunUnprivileged([] { return WriteProfileStringA("Other", "A", "1") ? 1 : 0; });
  std::string said = testing::internal::GetCapturedStderr();
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(status, 0) << "the write is refused";
  EXPECT_NE(said.find("win.ini " + host + ": not written: the folder is read-only\n"), std::string::npos) << said;
  EXPECT_EQ(Ini(), before);
}

}  // namespace
