// A fresh folder for one test's game: the temporary root with its game
// folder, and the environment a player start reads pointed into it.
#pragma once
#include <filesystem>

// Makes /tmp/`name`-XXXXXX with game/ inside, points the per-user data and
// config folders under it and sets the Japanese locale; false when the
// folder cannot be made.
bool MakeGameRoot(const char* name, std::filesystem::path* root, std::filesystem::path* game);
