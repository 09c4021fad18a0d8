// A fresh temporary world for file-layer tests: a game folder (drive G:) and
// XDG data and config folders, all under one temporary directory removed at
// the end.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/path.h"
#include "platform/kernel/system.h"

class FileWorld : public ::testing::Test {
 protected:
  std::filesystem::path root, game, data, config;

  void SetUp() override {
    char tmpl[] = "/tmp/tarvi-files-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    root = tmpl;
    game = root / "game.folder";
    data = root / "data";
    config = root / "config";
    std::filesystem::create_directories(game);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    SetGameFolder(game.c_str());
    SetCdromFolder(nullptr);
    PlatformSetProgramName("NAVRE.EXE");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root, ec);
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
