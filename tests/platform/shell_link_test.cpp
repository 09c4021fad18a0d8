// Shell Link files: the bytes a link carries, checked by layout and, where
// the independent reader lnkinfo is installed, by reading them back.
#include "platform/shell/shell_link.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <string>

#include "tests/support/lnk_reader.h"
#include "tests/support/temp_folder.h"

// Builds links in memory with BuildShellLink and checks them by fixed byte offsets, by a read-back
// through ReadLnkBytes, and by the text that lnkinfo prints for a saved copy. Each test fills its
// own ShellLinkFields and stops at once if the build does not return 1, so later steps never index
// a vector from a failed build.
TEST(ShellLinkTest, HeaderAndStrings) {
  ShellLinkFields f;
  f.target = "C:\\Program Files\\ゲーム\\NAVRE.EXE";
  f.description = "Shortcut to NAVRE.EXE";
  f.workingDir = "C:\\Program Files\\ゲーム\\";
  std::vector<uint8_t> v;
  ASSERT_EQ(BuildShellLink(f, &v), 1);
  // The header alone takes 76 bytes (0x4C, its own first field), so passing this also keeps the
  // fixed offsets below in range.
  ASSERT_GT(v.size(), 76u);
  EXPECT_EQ(v[0], 0x4C);
  const uint8_t clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  EXPECT_EQ(memcmp(&v[4], clsid, 16), 0);
  uint32_t flags;
  // The flags follow the 4-byte size and the 16-byte class id, hence offset 20.
  memcpy(&flags, &v[20], 4);
  EXPECT_EQ(flags, 0x02u | 0x04u | 0x10u | 0x80u);  // link info, name, working folder, Unicode
  LnkInfo info = ReadLnkBytes(v);
  EXPECT_EQ(info.localPath, f.target);
  EXPECT_EQ(info.description, f.description);
  EXPECT_EQ(info.workingDir, f.workingDir);
  // The link ends with the terminal block.
  EXPECT_EQ(v[v.size() - 1] | v[v.size() - 2] | v[v.size() - 3] | v[v.size() - 4], 0);
}

TEST(ShellLinkTest, EmptyWorkingFolderIsLeftOut) {
  ShellLinkFields f;
  f.target = "NAVRE.EXE";
  f.description = "Shortcut to NAVRE.EXE";
  std::vector<uint8_t> v;
  ASSERT_EQ(BuildShellLink(f, &v), 1);
  uint32_t flags;
  memcpy(&flags, &v[20], 4);
  // Only the working folder bit is tested, since the other flags are still expected to vary with
  // the other fields.
  EXPECT_EQ(flags & 0x10u, 0u);
  EXPECT_EQ(ReadLnkBytes(v).localPath, "NAVRE.EXE");
}

TEST(ShellLinkTest, LnkinfoReadsTheTarget) {
  if (!LnkinfoAvailable()) GTEST_SKIP() << "lnkinfo is not installed";
  ShellLinkFields f;
  f.target = "C:\\Program Files\\Game\\NAVRE.EXE";
  f.description = "Shortcut to NAVRE.EXE";
  f.workingDir = "C:\\Program Files\\Game\\";
  std::vector<uint8_t> v;
  ASSERT_EQ(BuildShellLink(f, &v), 1);
  TempFolder folder("tarvi-lnk");
  ASSERT_FALSE(folder.path.empty());
  std::string path = folder.str() + "/link.lnk";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before lnkinfo opens it.
  std::ofstream(path, std::ios::binary).write((const char*)v.data(), (std::streamsize)v.size());
  std::string out = RunLnkinfo(path);
  EXPECT_NE(out.find("Local path\t\t\t: C:\\Program Files\\Game\\NAVRE.EXE"), std::string::npos) << out;
  EXPECT_NE(out.find("Working directory\t\t: C:\\Program Files\\Game\\"), std::string::npos) << out;
  EXPECT_NE(out.find("Description\t\t\t: Shortcut to NAVRE.EXE"), std::string::npos) << out;
}
