// The lookup shared by the movie and MIDI players.
#include "sound/media_lookup.h"

#include <cstring>
#include <string>

#include "files/file_access.h"
#include "platform/kernel/files.h"

static int IsPlainFile(const std::string& path) {
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(path.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return 0;
  FindClose(h);
  return !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Writes `out` only on a hit, so a failed candidate leaves it untouched. With a null `out` or size
// 0 it just tests for the file, and a path cut to fit still returns 1.
static int Take(const std::string& path, char* out, size_t size) {
  if (!IsPlainFile(path)) return 0;
  if (out && size) {
    size_t n = std::min(path.size(), size - 1);
    memcpy(out, path.data(), n);
    out[n] = 0;
  }
  return 1;
}

int FindMediaFile(const char* name, char* out, size_t size) {
  if (!name || !*name) return 0;
  // A wildcard would make the find match some other file.
  if (strpbrk(name, "*?")) return 0;
  if (!NameHasFolder(name)) {
    // The name is appended without a separator, so both folder strings must end in their own
    // backslash.
    for (const char* dir : {InstallDir, ProgramDir})
      if (dir[0] && Take(std::string(dir) + name, out, size)) return 1;
  }
  return Take(name, out, size);
}

int LookUpMediaFile(const char* name, char* path) { return FindMediaFile(name, path, MediaPathSize); }
