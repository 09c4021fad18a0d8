// The movie and MIDI file lookup (see media_lookup.h).
#include "sound/media_lookup.h"

#include <cstdio>
#include <cstring>

#include "files/file_access.h"

// A candidate that does not fit the path buffer counts as absent.
static int Counts(const char* dir, const char* name, char* path) {
  char candidate[MediaPathSize];
  if ((size_t)snprintf(candidate, sizeof candidate, "%s%s", dir, name) >= sizeof candidate) return 0;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(candidate, &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FindClose(find);
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  memcpy(path, candidate, sizeof candidate);
  return 1;
}

int LookUpMediaFile(const char* name, char* path) {
  path[0] = '\0';
  if (!NameHasFolder(name)) {
    for (const char* dir : {(const char*)InstallDir, (const char*)ProgramDir})
      if (dir[0] && Counts(dir, name, path)) return 1;
  }
  return Counts("", name, path);
}
