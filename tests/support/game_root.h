// A fresh folder for one test's game: the temporary root with its game
// folder, and the environment a player start reads pointed into it.
#pragma once
#include <filesystem>

// Makes a temporary folder `name`-XXXXXX (see temp_folder.h; the caller
// removes it with RemoveTemp) with game/ inside, points the per-user data
// and config folders under it and sets the Japanese locale; false when the
// folder cannot be made.
bool MakeGameRoot(const char* name, std::filesystem::path* root, std::filesystem::path* game);
