// The generated sample game, played by the real player program the way the
// README's run command does: headless, Japanese locale, exit status 0 and no
// box on the way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/script_vars.h"
#include "app/timer_pass.h"
#include "core/script/dispatch.h"
#include "files/lzss.h"
#include "tests/support/script_env.h"
#include "tests/support/temp_folder.h"

namespace {

// The build folder: this test program lives in its tests/ folder.
std::filesystem::path BuildDir() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  return std::filesystem::path(self).parent_path().parent_path();
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `command` with stderr captured; returns the exit status.
int RunCaptured(const std::string& command, std::string* err) {
  TempFolder folder("tarvi-sample");
  if (folder.path.empty()) return -1;
  std::string tmpl = folder.str() + "/stderr";
  // A run that never ends fails the test instead of holding it (coreutils'
  // `timeout`: status 124, or 137 after the kill).
  int status = std::system(("timeout -k 5 120 env " + command + " 2>" + tmpl).c_str());
  *err = ReadAll(tmpl);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(SampleGame, FilesAreGenerated) {
  std::filesystem::path sample = BuildDir() / "sample";
  std::string cfg = ReadAll(sample / "NAVRE.cfg");
  int lines = 0;
  for (char c : cfg) lines += c == '\n';
  EXPECT_EQ(lines, 19);
  std::string script = ReadAll(sample / "INIT.SO4");
  ASSERT_GE(script.size(), 8u);
  // A packed file: the first word is the file's size less the header.
  uint32_t stored = (uint8_t)script[0] | (uint8_t)script[1] << 8 | (uint8_t)script[2] << 16 | (uint32_t)(uint8_t)script[3] << 24;
  EXPECT_EQ(stored, script.size() - 8);
  EXPECT_EQ(ReadAll(sample / "TUNE.MID").rfind("MThd", 0), 0u);
}

// A copy of the sample whose mutex is this test's own, so parallel tests
// and a sample started by hand do not take each other for a second instance.
class SamplePlayer : public ::testing::Test {
 protected:
  std::filesystem::path root;

  void SetUp() override {
    root = MakeTempFolder("tarvi-sampletest");
    ASSERT_FALSE(root.empty());
    std::filesystem::path sample = BuildDir() / "sample";
    std::filesystem::create_directories(root / "game");
    std::filesystem::copy_file(sample / "INIT.SO4", root / "game" / "INIT.SO4");
    std::filesystem::copy_file(sample / "SAMPLE.GRP", root / "game" / "SAMPLE.GRP");
    std::filesystem::copy_file(sample / "TUNE.MID", root / "game" / "TUNE.MID");
    std::string cfg = ReadAll(sample / "NAVRE.cfg");
    size_t last = cfg.rfind("TARVI_*_SAMPLE");
    ASSERT_NE(last, std::string::npos);
    cfg.replace(last, strlen("TARVI_*_SAMPLE"), "TARVI_SAMPLETEST_" + std::to_string(getpid()));
    std::ofstream(root / "game" / "NAVRE.cfg", std::ios::binary) << cfg;
  }
  void TearDown() override { RemoveTemp(root); }

  int RunPlayer(const std::string& env, std::string* err) {
    // The player's own folders (registry store, drive C:) stay inside the test's.
    std::string dirs = " XDG_DATA_HOME='" + (root / "data").string() + "' XDG_CONFIG_HOME='" + (root / "config").string() + "'";
    return RunCaptured(env + dirs + " '" + (BuildDir() / "navre").string() + "' --headless --game-dir '" +
                           (root / "game").string() + "'",
                       err);
  }
};

TEST_F(SamplePlayer, RunsItToTheEndHeadless) {
  std::string err;
  EXPECT_EQ(RunPlayer("LANG=ja_JP.UTF-8 LC_ALL= LC_MESSAGES=", &err), 0) << err;
  EXPECT_EQ(err.find("box"), std::string::npos) << err;
}

TEST_F(SamplePlayer, RefusesANonJapaneseLocale) {
  std::string err;
  EXPECT_NE(RunPlayer("LANG=C LC_ALL= LC_MESSAGES=", &err), 0);
  EXPECT_NE(err.find((const char*)u8"日本語に対応してません"), std::string::npos) << err;
}

TEST_F(SamplePlayer, MissingFirstScriptShowsTheBoxAndFails) {
  std::filesystem::remove(root / "game" / "INIT.SO4");
  std::string err;
  EXPECT_NE(RunPlayer("LANG=ja_JP.UTF-8 LC_ALL= LC_MESSAGES=", &err), 0);
  EXPECT_NE(err.find((const char*)u8"初期化に失敗しました(InitNext)"), std::string::npos) << err;
}

TEST(SampleGame, ScriptCountsExpandsAndEnds) {
  std::string file = ReadAll(BuildDir() / "sample" / "INIT.SO4");
  ASSERT_GE(file.size(), 8u);
  const BYTE* stream = (const BYTE*)file.data();
  std::vector<uint8_t> text(LzssExpandedSize(stream, (DWORD)file.size()));
  LzssDecode(stream, (DWORD)file.size(), text.data(), (DWORD)text.size());

  sb::ResetScriptEngine();
  sb::RunText(text);
  int steps = 0;
  while (StepInstruction() != -1 && ++steps < 1000) {
  }
  EXPECT_LT(steps, 1000);  // the end statement stopped it
  EXPECT_EQ(GetVar(100), 10);
  EXPECT_EQ(GetVar(101), 45);
  EXPECT_STREQ(StringVarText(0, 0), "合計 45 (１０回)");
  EXPECT_STREQ(StringVarText(1, 0), "[合計 45 (１０回)]");
}
