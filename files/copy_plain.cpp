// CopyPlainFile. The source is opened and compared with the destination
// before the destination is created, so a missing source or a copy onto
// itself never truncates the destination; a later failure keeps an existing
// destination as it was and removes a new one.
#include "files/copy_plain.h"

#include <memory>
#include <new>

#include "platform/kernel/files.h"

static constexpr DWORD CopyChunk = 0x100000;

int CopyPlainFile(const char* source, const char* destination) {
  HANDLE in = CreateFileA(source, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0);
  if (in == INVALID_HANDLE_VALUE) return 0;
  if (IsSameFile(source, destination)) {
    CloseHandle(in);
    return 0;
  }
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[CopyChunk]);
  if (!buffer) {
    CloseHandle(in);
    return 0;
  }
  HANDLE out = CreateFileA(destination, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
  if (out == INVALID_HANDLE_VALUE) {
    CloseHandle(in);
    return 0;
  }

  bool ok = false;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, buffer.get(), CopyChunk, &got, nullptr)) break;
    if (got == 0) {
      FILETIME created, accessed, written;
      ok = GetFileTime(in, &created, &accessed, &written) &&
           SetFileTime(out, &created, &accessed, &written);
      break;
    }
    DWORD put = 0;
    if (!WriteFile(out, buffer.get(), got, &put, nullptr) || put != got) break;
  }
  CloseHandle(in);
  // A failed copy leaves no partial file: an existing destination keeps its
  // old contents and a new one is removed.
  if (!ok) {
    AbandonFile(out);
    return 0;
  }
  return CloseHandle(out) ? 1 : 0;
}
