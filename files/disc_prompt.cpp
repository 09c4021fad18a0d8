// The disc prompt. It runs only for a bare name that the CD-ROM folder did
// not hold, and only where the caller allows it (the archive loader does).
// Each folder the user accepts is stored in the registry value that the
// program's own string table names, so the next start finds the disc there.
#include "files/disc_prompt.h"

#include <cstring>
#include <string>

#include "core/base/config.h"
#include "core/base/paths.h"
#include "files/file_access.h"
#include "files/registry.h"
#include "resources/string_table.h"

DiscDialogFn DiscDialog = nullptr;

void SetDiscDialog(DiscDialogFn dialog) { DiscDialog = dialog; }

static void CopyBounded(char* dest, size_t size, const char* src) {
  size_t n = strnlen(src, size - 1);
  memcpy(dest, src, n);
  dest[n] = '\0';
}

// Entry 15 of the program's own string table, not the configuration file's
// replacement of it: where an accepted folder is remembered.
static bool ResourceCdromRegPath(char* dest, int size) {
  if (LoadStringA(CfgCdromDirReg, dest, size) <= 0) return false;
  unsigned char first = (unsigned char)dest[0];
  return first >= 0x20 && first <= 0x7F;
}

HANDLE RunDiscPrompt(const char* name, DWORD access, char* outPath, const char* lastTried) {
  char title[256];
  char text[256];
  CopyBounded(title, sizeof title, ConfigString(CfgDiscCaption));
  CopyBounded(text, sizeof text, ConfigString(CfgDiscText));

  char previous[SearchDirSize];
  memcpy(previous, CdromDir, SearchDirSize);
  for (;;) {
    if (!DiscDialog || !DiscDialog(CdromDir, SearchDirSize, title, text)) {
      // The dialog edits the folder while it is open; a Cancel keeps none of it.
      memcpy(CdromDir, previous, SearchDirSize);
      if (outPath) CopyBounded(outPath, MAX_PATH, lastTried);
      return INVALID_HANDLE_VALUE;
    }
    CdromDir[SearchDirSize - 1] = '\0';
    StripTrailingBackslash(CdromDir);
    char regPath[256];
    if (ResourceCdromRegPath(regPath, sizeof regPath)) RegWriteString(regPath, CdromDir);
    AddTrailingBackslash(CdromDir, SearchDirSize);

    std::string path = std::string(CdromDir) + name;
    HANDLE h = OpenFileSearch(path.c_str(), access, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      if (outPath) CopyBounded(outPath, MAX_PATH, path.c_str());
      return h;
    }
  }
}
