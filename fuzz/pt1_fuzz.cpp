// The three .pt1 codings on any file: the header's version, key, size and
// position are used as DrawPt1 uses them (the position moved by the
// input's first bytes), and the channel mask comes from the input too.
#include <cstring>

#include "fuzz/picture_fuzz_target.h"
#include "graphics/pt1.h"

static int32_t Le32(const uint8_t* p) { return (int32_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  int mask = in.Byte() % 8, dx = FuzzPosition(in), dy = FuzzPosition(in);
  std::vector<uint8_t> file = in.Rest();
  if (file.size() < Pt1HeaderSize) return 0;
  int32_t version = Le32(&file[0]), key = Le32(&file[4]);
  int64_t x = (int64_t)Le32(&file[8]) + dx, y = (int64_t)Le32(&file[12]) + dy;
  int32_t w = Le32(&file[16]), h = Le32(&file[20]);
  if (version > 2) return 0;
  uint8_t keyBgr[3] = {(uint8_t)key, (uint8_t)(key >> 8), (uint8_t)(key >> 16)};
  const uint8_t* k = key == -1 ? nullptr : keyBgr;
  FuzzSurface s(32, 20, 3);
  const uint8_t* body = file.data() + Pt1HeaderSize;
  size_t n = file.size() - Pt1HeaderSize;
  if (version == 2)
    Pt1DecodePredictive(body, n, s.t, x, y, w, h, k);
  else
    Pt1DecodeLzss(body, n, s.t, x, y, w, h, k, version == 1 ? 1 : 0, mask);
  return 0;
}
