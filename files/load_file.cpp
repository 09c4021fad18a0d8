// Whole-file loading. File data is untrusted: a stream's claimed expanded
// size is checked against what its bytes can carry before anything is
// allocated, sizes are computed in 64 bits, and the decoder never reads past
// the bytes that were loaded.
#include "files/load_file.h"

#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "core/base/error.h"
#include "files/file_access.h"
#include "files/lzss.h"
#include "platform/windows/box.h"

DWORD gLoadedSize;
static std::string Problem;  // see LoadFileProblem

const char* LoadFileProblem() { return Problem.c_str(); }

std::string PackedStreamProblem(DWORD size, DWORD claimed, bool claimsTooMuch) {
  char text[160];
  if (claimsTooMuch)
    snprintf(text, sizeof text, "its %u bytes of packed data claim %u bytes, more than they can hold", (unsigned)size,
             (unsigned)claimed);
  else
    snprintf(text, sizeof text, "its %u bytes of packed data unpack to fewer than the %u bytes they claim",
             (unsigned)size, (unsigned)claimed);
  return text;
}

bool LooksPacked(const BYTE* data, DWORD size) {
  if (size < LzssHeaderSize) return false;
  DWORD first = (DWORD)data[0] | ((DWORD)data[1] << 8) | ((DWORD)data[2] << 16) | ((DWORD)data[3] << 24);
  return first == size - LzssHeaderSize;
}

// A zeroed block of `bytes` + spare into `block`, asking Retry/Cancel while
// it cannot be had. Sizes above `limit` are refused as if the memory were not
// there. 1, or 0 after Cancel.
static int AllocateBlock(const char* name, FileBuffer* block, uint64_t bytes, uint64_t limit) {
  for (;;) {
    if (bytes <= limit && bytes + LoadSpareBytes <= block->max_size()) {
      try {
        block->assign((size_t)(bytes + LoadSpareBytes), 0);
        return 1;
      } catch (const std::bad_alloc&) {
      }
    }
    if (!AskRetry(name, " の memory が確保できません")) return 0;
  }
}

// One attempt: 1 loaded, 0 failed (its box was shown), -1 the stream ended
// before it had made what its header claims.
static int LoadOnce(const char* name, FileBuffer* buffer, int mode) {
  Problem.clear();
  DWORD size = 0;
  if (OpenReadFile(name, &size) != 0) return 0;
  FreeFileAlloc(buffer);

  FileBuffer data;
  if (!AllocateBlock(name, &data, size, UINT64_MAX)) {
    Problem = "too large to be held in memory";
    CloseCurrentFile();
    return 0;
  }
  DWORD got = 0;
  int ok = ReadCurrentFile(data.data(), size, &got);
  CloseCurrentFile();
  if (!ok) {
    Problem = "could not be read";
    return 0;
  }
  // A file that shrank after its size was taken is what could be read.
  if (got < size) {
    size = got;
    data.resize(size + LoadSpareBytes);
  }

  bool packed = mode == LoadPacked || (mode == LoadMaybePacked && LooksPacked(data.data(), size));
  if (!packed) {
    *buffer = std::move(data);
    gLoadedSize = size;
    return 1;
  }

  DWORD expanded = LzssExpandedSize(data.data(), size);
  if (!AllocateBlock(name, buffer, expanded, LzssMaxExpansion(size))) {
    if (expanded > LzssMaxExpansion(size))
      Problem = PackedStreamProblem(size, expanded, true);
    else
      Problem = "too large to be held in memory";
    FreeFileAlloc(buffer);
    return 0;
  }
  if (LzssDecode(data.data(), size, buffer->data(), LzssNoLimit) < expanded) {
    Problem = PackedStreamProblem(size, expanded, false);
    FreeFileAlloc(buffer);
    return -1;
  }
  gLoadedSize = expanded;
  return 1;
}

int LoadFileAlloc(const char* name, FileBuffer* buffer, int mode) {
  for (;;) {
    int r = LoadOnce(name, buffer, mode);
    if (r >= 0) return r;
    // A stream cut short would leave its zero-filled rest to be run or
    // played as if it were data: the file is unreadable.
    if (!AskRetry(name, " が読み込めません")) return 0;
  }
}

void FreeFileAlloc(FileBuffer* buffer) { FileBuffer().swap(*buffer); }
