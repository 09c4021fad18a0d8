// Trailing separators of directory paths. The walk starts at the front of the
// string, because a trail byte can only be told from a lead or single byte by
// the characters before it.
#include "core/base/paths.h"

#include <cstring>

#include "platform/kernel/sjis.h"

// The byte offset of the last character (-1 for an empty path).
static long LastCharOffset(const char* path) {
  long last = -1;
  long i = 0;
  for (;;) {
    int n = SjisCharLen(path + i);
    if (n == 0) return last;
    last = i;
    i += n;
  }
}

static bool EndsInBackslash(const char* path) {
  long last = LastCharOffset(path);
  return last >= 0 && path[last] == '\\' && SjisCharLen(path + last) == 1;
}

void StripTrailingBackslash(char* path) {
  if (EndsInBackslash(path)) path[LastCharOffset(path)] = '\0';
}

int AddTrailingBackslash(char* path, size_t size) {
  if (EndsInBackslash(path)) return 1;
  size_t len = strlen(path);
  if (len + 2 > size) return 0;
  path[len] = '\\';
  path[len + 1] = '\0';
  return 1;
}
