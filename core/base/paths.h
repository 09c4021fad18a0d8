// Directory paths and their trailing separator. Shift-JIS aware: a "\" that
// is the trail byte of a double-byte character is part of that character and
// never a separator.
#pragma once
#include <cstddef>

// Removes one final single-byte "\" in place.
void StripTrailingBackslash(char* path);

// Appends "\" in place unless the path already ends in one (an empty path
// becomes "\"). `size` is the buffer's size: when the separator and the
// terminator would not fit the path is left as it is and 0 is returned;
// otherwise 1.
int AddTrailingBackslash(char* path, size_t size);
