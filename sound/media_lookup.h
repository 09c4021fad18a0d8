// Where a movie or MIDI file is found: a bare name is tried in the install
// folder, then the program folder (each skipped when unset), then as given;
// a name with a folder ("\" outside a double-byte character) only as given.
// A candidate counts when it exists and is not a folder.
#pragma once
#include <cstddef>

// 1 and the full path in `out` (`size` bytes, cut to fit), or 0.
int FindMediaFile(const char* name, char* out, size_t size);

// The same into a buffer of `MediaPathSize` bytes (the movie players').
constexpr size_t MediaPathSize = 260;
int LookUpMediaFile(const char* name, char* path);
