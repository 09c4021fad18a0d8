// The sprite memory written to its two files and read back. Files read back
// are untrusted: the header and every directory entry are checked against
// the data file and the current block before the block changes at all.
#include <cstring>
#include <string>

#include "core/base/error.h"
#include "files/file_access.h"
#include "files/load_file.h"
#include "graphics/sprites.h"
#include "platform/windows/box.h"

constexpr DWORD SpriteHeaderBytes = 16;

static uint32_t Get32(const BYTE* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void Put32(BYTE* p, uint32_t v) {
  p[0] = (BYTE)v, p[1] = (BYTE)(v >> 8), p[2] = (BYTE)(v >> 16), p[3] = (BYTE)(v >> 24);
}

int SaveSprites(const char* headerName, const char* dataName, int boxes) {
  BYTE header[SpriteHeaderBytes];
  Put32(header, (uint32_t)SpriteMemory.count);
  Put32(header + 4, SpriteMemory.used);
  Put32(header + 8, SpriteMemory.size);
  Put32(header + 12, 0);  // data fields are offsets: the block's base is 0
  if (!SaveFile(headerName, header, SpriteHeaderBytes, boxes)) return 0;
  static const BYTE none = 0;
  const BYTE* data = SpriteMemory.block ? SpriteMemory.block.get() : &none;
  return SaveFile(dataName, data, SpriteMemory.used, boxes);
}

namespace {

struct SpriteHeader {
  int32_t count;
  uint32_t used, size, base;
};

// The directory of `data` (as saved, relative to `base`) is one this store
// can work with: every offset inside the used bytes, in directory order,
// every filled entry's data inside its own stretch, and opaque entries as
// long as their pixels.
bool DirectorySound(const SpriteHeader& h, const BYTE* data, size_t dataSize) {
  if (h.count < 0 || h.used > dataSize) return false;
  uint64_t directory = (uint64_t)h.count * PackedEntryBytes;
  if (directory > h.used) return false;
  uint32_t previous = (uint32_t)directory;
  for (int32_t i = 0; i < h.count; i++) {
    const BYTE* p = data + (size_t)i * PackedEntryBytes;
    int32_t key = (int32_t)Get32(p), w = (int32_t)Get32(p + 4), height = (int32_t)Get32(p + 8);
    int32_t size = (int32_t)Get32(p + 12);
    uint32_t offset = Get32(p + 16) - h.base;
    if (w < 0 || height < 0 || size < 0 || offset < previous || offset > h.used) return false;
    uint32_t end = i + 1 < h.count ? Get32(p + PackedEntryBytes + 16) - h.base : h.used;
    if (w > 0 && height > 0) {
      if (end < offset || (uint64_t)offset + (uint32_t)size > end) return false;
      if (key == -1 && (uint64_t)w * height > (uint32_t)size) return false;
    }
    previous = offset;
  }
  return true;
}

void BrokenFile(const char* name) {
  std::string text = std::string(name) + " が壊れています";
  ErrorBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

int LoadSprites(const char* headerName, const char* dataName) {
  FileBuffer headerFile, dataFile;
  if (!LoadFileAlloc(headerName, &headerFile, LoadRaw)) return 0;
  if (gLoadedSize != SpriteHeaderBytes) {
    BrokenFile(headerName);
    return 0;
  }
  SpriteHeader h = {(int32_t)Get32(headerFile.data()), Get32(headerFile.data() + 4),
                    Get32(headerFile.data() + 8), Get32(headerFile.data() + 12)};
  if (!LoadFileAlloc(dataName, &dataFile, LoadRaw)) return 0;
  DWORD dataSize = gLoadedSize;
  if (!DirectorySound(h, dataFile.data(), dataSize)) {
    BrokenFile(dataName);
    return 0;
  }
  if (!SpriteMemory.block || h.used > SpriteMemory.size) {
    ErrorBox("sprite memory が足らないので、LoadSprites は出来ません", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  BYTE* block = SpriteMemory.block.get();
  memcpy(block, dataFile.data(), h.used);
  memset(block + h.used, 0, SpriteMemory.size - h.used);
  SpriteMemory.count = h.count;
  SpriteMemory.used = h.used;
  for (int32_t i = 0; i < h.count; i++) {
    StoreEntry e = ReadStoreEntry(SpriteMemory, i);
    e.data -= h.base;
    WriteStoreEntry(SpriteMemory, i, e);
  }
  return 1;
}
