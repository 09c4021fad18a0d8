// The .bmp readers on any file: ReadBmp8 into a small 8-bit surface with a
// colour target, and DrawDib24 (as LoadGraph calls it) into a small 24-bit
// record at a position from the input's first bytes. Broken files end in
// a box, which answers by itself here.
#include "builds/build.h"
#include "fuzz/picture_fuzz_target.h"
#include "graphics/bmp_read.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"

static constexpr int Record24 = 41;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  WindowRecord& rec = WindowTable[Record24];
  rec.kind = 0;
  rec.width = 30, rec.height = 20;
  CreateDIB(0, Record24, nullptr, 24);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  int x = FuzzPosition(in), y = FuzzPosition(in);
  int32_t key = (int32_t)(in.Byte() | in.Byte() << 8 | in.Byte() << 16) - (in.Byte() & 1 ? 0x01000000 : 0);
  std::vector<uint8_t> file = in.Rest();
  FuzzSurface s(24, 16, 1);
  std::vector<uint32_t> palette(256);
  ReadBmp8(file.data(), file.size(), s.t, palette.data(), nullptr, nullptr);
  if (file.size() >= BmpFileHeaderSize) {
    uint32_t off = file[10] | file[11] << 8 | file[12] << 16 | (uint32_t)file[13] << 24;
    if (off <= file.size()) {
      int32_t w, h;
      DrawDib24("F.BMP", file.data() + BmpFileHeaderSize, file.size() - BmpFileHeaderSize, file.data() + off,
                file.size() - off, Record24, key, 0, x, y, &w, &h);
    }
  }
  FuzzClearBoxes();
  return 0;
}
