// A temporary game folder whose archive slots start and end closed, for the
// tests that open archives written into it.
#pragma once
#include "files/archive.h"
#include "tests/files/game_folder.h"

class ArchiveFolderTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    CloseAllArchives();
  }
  void TearDown() override {
    CloseAllArchives();
    GameFolderTest::TearDown();
  }
};
