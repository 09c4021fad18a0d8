// A fresh temporary world for file-layer tests: a game folder (drive G:) and
// XDG data and config folders, all under one temporary directory removed at
// the end.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "tests/support/temp_folder.h"

class FileWorld : public ::testing::Test {
 protected:
  std::filesystem::path root, game, data, config;
  std::unique_ptr<ScopedEnv> dataEnv, configEnv;

  void SetUp() override {
    root = MakeTempFolder("tarvi-files");
    ASSERT_FALSE(root.empty());
    game = root / "game.folder";
    data = root / "data";
    config = root / "config";
    std::filesystem::create_directories(game);
    dataEnv = std::make_unique<ScopedEnv>("XDG_DATA_HOME", data.string());
    configEnv = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", config.string());
    SetGameFolder(game.c_str());
    SetCdromFolder(nullptr);
    PlatformSetProgramName("NAVRE.EXE");
  }
  void TearDown() override {
    // Later tests of this program write nothing into the removed folders.
    dataEnv.reset();
    configEnv.reset();
    RemoveTemp(root);
  }

  // Host helpers; names are UTF-8 paths relative to the game folder.
  void Put(const std::string& rel, const std::string& text) {
    std::filesystem::path p = game / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string Get(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string GetGame(const std::string& rel) { return Get(game / rel); }
  bool HostExists(const std::string& rel) { return std::filesystem::exists(game / rel); }
};
