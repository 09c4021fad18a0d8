// The engine copy; see copy_file_exp.h.
#include "files/copy_file_exp.h"

#include "core/base/error.h"
#include "files/file_access.h"
#include "files/load_file.h"
#include "platform/windows/box.h"

// Loads the whole source before creating the destination, so a failed load leaves an old file
// untouched.
int CopyFileExp(const char* source, const char* destination, int box) {
  FileBuffer buffer;
  if (!LoadFileAlloc(source, &buffer, LoadPacked)) {
    ErrorBox("source file が読み込めません", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // A bare destination name goes to the install folder when one is set.
  if (!SaveFile(destination, buffer.data(), gLoadedSize, box)) return 0;
  FreeFileAlloc(&buffer);
  return 1;
}
