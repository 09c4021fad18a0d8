// A picture plug-in for the tests, reading a made-up format: "TPIC", width
// and height (16-bit little-endian each), a mode byte, then width x height
// pixels of blue, green, red, rows top-down. Mode 0 answers with a 24-bit
// bitmap; mode 1 with an 8-bit one whose colour table is a grey ramp (the
// pixels' blue bytes are the indexes); mode 2 lies: its header claims 100
// rows more than its bits block holds; mode 3 fails.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/picture_plugin.h"

namespace {

void Put32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
void Put16(uint8_t* p, uint16_t v) { memcpy(p, &v, 2); }

}  // namespace

extern "C" {

int32_t GetPluginInfo(int32_t infoNo, char* buffer, int32_t bufferLength) {
  const char* text = infoNo == 0 ? "00IN" : "test picture";
  int32_t n = (int32_t)strlen(text);
  if (bufferLength <= n) return 0;
  memcpy(buffer, text, (size_t)n + 1);
  return n;
}

int32_t IsSupported(const char* fileName, const void* head) { return memcmp(head, "TPIC", 4) == 0; }

int32_t GetPictureInfo(const char*, int32_t, uint32_t, void*) { return 0; }

int32_t GetPicture(const char* buffer, int32_t length, uint32_t flag, void** info, void** bits,
                   SpiProgressCallback, int32_t) {
  const uint8_t* b = (const uint8_t*)buffer;
  if (length < 9 || flag != 1) return 1;
  int w = b[4] | b[5] << 8, h = b[6] | b[7] << 8, mode = b[8];
  if (mode == 3 || length < 9 + 3 * w * h) return 1;
  int bpp = mode == 1 ? 8 : 24;
  int table = bpp == 8 ? 256 * 4 : 0;
  int stride = (w * bpp / 8 + 3) & ~3;
  uint8_t* i = (uint8_t*)calloc(1, 40 + (size_t)table);
  uint8_t* p = (uint8_t*)calloc(1, (size_t)stride * h + 1);
  Put32(i, 40);
  Put32(i + 4, (uint32_t)w);
  Put32(i + 8, (uint32_t)(mode == 2 ? h + 100 : h));
  Put16(i + 12, 1);
  Put16(i + 14, (uint16_t)bpp);
  for (int k = 0; k < table / 4; k++) Put32(i + 40 + 4 * k, (uint32_t)(k | k << 8 | k << 16));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const uint8_t* s = b + 9 + 3 * ((size_t)y * w + x);
      uint8_t* d = p + (size_t)(h - 1 - y) * stride + (size_t)x * bpp / 8;
      if (bpp == 8)
        d[0] = s[0];
      else
        memcpy(d, s, 3);
    }
  *info = i;
  *bits = p;
  return 0;
}
}
