// The 16-colour picture decoder on any file, with the loaders' arguments
// from the input's first bytes.
#include "fuzz/picture_fuzz_target.h"
#include "graphics/grph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  int storeMode = in.Byte() % 3, offset = in.Byte() % 241;
  int key = (int8_t)in.Byte(), mode = (int)(in.Byte() % 3) - 1;
  int x = FuzzPosition(in), y = FuzzPosition(in);
  std::vector<uint8_t> file = in.Rest();
  FuzzSurface s(48, 24, 1);
  std::vector<uint32_t> palette(256);
  GrphResult r;
  DecodeGrph16(file.data(), file.size(), storeMode, palette.data(), offset, s.t, key, mode, x, y, &r);
  return 0;
}
