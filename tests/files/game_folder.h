// A temporary game folder (drive G:, also the current directory) with its own
// per-user data and configuration folders, removed after each test; the file
// layer's state starts empty and the scripted box answers start cleared.
#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "builds/build.h"
#include "files/file_access.h"
#include "files/find_file.h"
#include "platform/windows/box.h"
#include "platform/kernel/path.h"
#include "tests/support/temp_folder.h"

class GameFolderTest : public ::testing::Test {
 protected:
  std::filesystem::path root, game;
  const BuildConfig* savedBuild = nullptr;
  std::unique_ptr<ScopedEnv> dataEnv, configEnv;

  void SetUp() override {
    savedBuild = CurrentBuild;
    CurrentBuild = &NavreBuild;
    root = MakeTempFolder("tarvi-filesvc");
    ASSERT_FALSE(root.empty());
    game = root / "game";
    std::filesystem::create_directories(game);
    dataEnv = std::make_unique<ScopedEnv>("XDG_DATA_HOME", (root / "data").string());
    configEnv = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (root / "config").string());
    SetGameFolder(game.c_str());
    SetCdromFolder(nullptr);
    CdromDir[0] = InstallDir[0] = ProgramDir[0] = '\0';
    CloseCurrentFile();
    FindFileClose();
    BoxClearAnswers();
    BoxLogClear();
  }

  void TearDown() override {
    CloseCurrentFile();
    FindFileClose();
    BoxClearAnswers();
    CurrentBuild = savedBuild;
    // Later tests of this program write nothing into the removed folders.
    dataEnv.reset();
    configEnv.reset();
    RemoveTemp(root);
  }

  // Host-side fixtures; `rel` is a UTF-8 path under the game folder.
  void Put(const std::string& rel, const std::string& bytes) {
    std::filesystem::path p = game / std::filesystem::u8path(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& rel) {
    std::ifstream in(game / std::filesystem::u8path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& rel) { return std::filesystem::exists(game / std::filesystem::u8path(rel)); }
  void Remove(const std::string& rel) { std::filesystem::remove(game / std::filesystem::u8path(rel)); }

  // Texts of the boxes shown so far (UTF-8).
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const BoxLogEntry& e : BoxLog()) out.push_back(e.text);
    return out;
  }
};

// While alive, writes that would take a file past `bytes` fail (the host's
// file size limit), as on a full disk.
class WriteLimit {
 public:
  explicit WriteLimit(rlim_t bytes) {
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~WriteLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = nullptr;
};
