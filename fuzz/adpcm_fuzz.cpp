// The packed ADPCM decoder over arbitrary data: a mode byte, then the
// 44-byte header and the ADPCM data. The decoded size is held to what the
// data can code (as the loader holds it), so every input decodes without
// reading or writing outside its blocks.
#include <cstdint>
#include <vector>

#include "sound/adpcm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 + PackedHeaderBytes) return 0;
  uint32_t mode = data[0] & 0x0F;
  const uint8_t* src = data + 1;
  size_t srcBytes = size - 1;
  DWORD dataBytes = src[40] | (src[41] << 8) | (src[42] << 16) | ((DWORD)src[43] << 24);
  if (PackedMinBytes(mode, dataBytes) > srcBytes - PackedHeaderBytes) return 0;
  std::vector<uint8_t> out((size_t)dataBytes + PackedHeaderBytes);
  DecodePackedWave(mode, out.data(), src, srcBytes, 1);
  // The resumable decoder over the same bytes, in two pieces.
  std::vector<int16_t> frames(2 * 64);
  AdpcmState state;
  DecodeAdpcmChannel(&state, frames.data(), src, srcBytes, data[0] >> 4, 30);
  DecodeAdpcmChannel(&state, frames.data() + 60, src, srcBytes, (data[0] >> 4) + 30, 34);
  return 0;
}
