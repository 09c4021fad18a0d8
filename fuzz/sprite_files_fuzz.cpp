// Sprite memory files as LoadSprites meets them: the input is a block-size
// byte, a 16-bit header length, the header file and the data file. A load
// either fails with the memory untouched or leaves a memory whose every
// sprite draws, at both depths, and can be replaced and removed.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_windows.h"
#include "graphics/sprites.h"

static HWND Main;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  Main = FuzzMainWindow(64, 48);
  FuzzMakeRecord(Main, 40, 0, 24, 20, 8);
  FuzzMakeRecord(Main, 41, 0, 24, 20, 24);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  uint32_t blockSize = 256u << (in.Byte() % 8);
  std::vector<uint8_t> header = in.Piece(in.Word());
  std::vector<uint8_t> body = in.Rest();
  FuzzClearBoxes();
  FuzzPutFile("S.HED", header.data(), header.size());
  FuzzPutFile("S.DAT", body.data(), body.size());
  SpriteAlloc((int32_t)blockSize);
  // What a failed load must leave: one sprite taken before it.
  GetSprite(40, 1, 0, 2, 2, 5, 4);
  std::vector<BYTE> before(SpriteMemory.block.get(), SpriteMemory.block.get() + SpriteMemory.used);
  int32_t count = SpriteMemory.count;
  if (!LoadSprites("S.HED", "S.DAT")) {
    if (SpriteMemory.count != count || SpriteMemory.used != before.size() ||
        memcmp(before.data(), SpriteMemory.block.get(), before.size()) != 0)
      abort();
    return 0;
  }
  if (SpriteMemory.used > SpriteMemory.size) abort();
  int shown = SpriteMemory.count < 64 ? SpriteMemory.count : 64;
  for (int n = 0; n < shown; n++) {
    PutSprite(n, 40, n % 7 - 3, n % 5 - 2, 0);
    PutSprite(n, 41, n % 5 - 2, n % 7 - 3, 0);
    PutSprite24(n, 41, n % 3 - 1, n % 4 - 2, 0);
  }
  // The loaded directory carries the byte moves of a replacement and a
  // removal.
  if (SpriteMemory.count > 0) {
    GetSprite(40, SpriteMemory.count / 2, 3, 0, 0, 6, 6);
    SpriteRemove(0);
    SpriteRemove(SpriteMemory.count - 1);
    for (int n = 0; n < SpriteMemory.count && n < 64; n++) PutSprite(n, 40, 0, 0, 0);
  }
  return 0;
}
