// The temporary game folder and environment of start-up tests.
#include "tests/support/game_root.h"

#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <string>

bool MakeGameRoot(const char* name, std::filesystem::path* root, std::filesystem::path* game) {
  *root = MakeTempFolder(name);
  if (root->empty()) return false;
  *game = *root / "game";
  std::filesystem::create_directories(*game);
  // The last argument replaces a value already set; the change holds for the whole process, so
  // later tests see it too.
  setenv("XDG_DATA_HOME", (*root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (*root / "config").c_str(), 1);
  setenv("LANG", "ja_JP.UTF-8", 1);
  // Both of these outrank LANG, so either one left set would hide the Japanese locale.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  return true;
}
