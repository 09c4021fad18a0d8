// The generated installer and uninstaller sample, run by the real setup and
// peldrin programs as the README says: headless, each to its end with exit
// status 0 and no box; the installer leaves INSTALL.DAT, the uninstaller
// takes it away again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

std::filesystem::path BuildDir() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  return std::filesystem::path(self).parent_path().parent_path();
}

class SampleInstallers : public ::testing::Test {
 protected:
  std::filesystem::path root, game;
  void SetUp() override {
    root = MakeTempFolder("tarvi-installsample");
    ASSERT_FALSE(root.empty());
    game = root / "game";
    std::filesystem::copy(BuildDir() / "sample-install", game);
  }
  void TearDown() override { RemoveTemp(root); }
  ProgramRunResult Run(const char* program) {
    // The programs' own folders (registry store, drive C:) stay in the test's.
    return RunProgramPlain(ProgramBinary(program), {"--headless", "--game-dir", game.string()},
                           {"LANG=ja_JP.UTF-8", "LC_ALL=", "LC_MESSAGES=", "XDG_DATA_HOME=" + (root / "data").string(),
                            "XDG_CONFIG_HOME=" + (root / "config").string()},
                           120000);
  }
};

}  // namespace

TEST_F(SampleInstallers, InstallerAndUninstallerRunToTheirEnd) {
  for (const char* name : {"NAVRE.DAT", "NAVRE.LST", "NAVRE.TAG", "NAVRS.DAT", "NAVRS.LST", "NAVRS.TAG"})
    ASSERT_TRUE(std::filesystem::exists(game / name)) << name;
  if (ProgramBinary("setup").empty() || ProgramBinary("peldrin").empty()) GTEST_SKIP() << "programs not built";

  ProgramRunResult setup = Run("setup");
  EXPECT_FALSE(setup.timedOut);
  EXPECT_EQ(setup.code, 0) << setup.err;
  EXPECT_EQ(setup.err.find("box"), std::string::npos) << setup.err;
  EXPECT_TRUE(std::filesystem::exists(game / "INSTALL.DAT")) << setup.err;

  ProgramRunResult peldrin = Run("peldrin");
  EXPECT_FALSE(peldrin.timedOut);
  EXPECT_EQ(peldrin.code, 0) << peldrin.err;
  EXPECT_EQ(peldrin.err.find("box"), std::string::npos) << peldrin.err;
  EXPECT_FALSE(std::filesystem::exists(game / "INSTALL.DAT"));
}
