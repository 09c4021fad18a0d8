// Packed sounds: a mode byte, the decoded sound's header and ADPCM bytes
// enough for the size it claims, for each mode and channel count.
#include "fuzz/fuzz_target.h"
#include "fuzz/wave_seeds.h"
#include "sound/adpcm.h"

#include <random>
#include <string>

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  std::mt19937 rng(5);
  for (uint8_t mode = 0; mode < 16; mode++)
    for (uint16_t channels : {1, 2}) {
      std::vector<uint8_t> header = SeedRiff(channels, 44100, 16, 0);
      uint32_t dataBytes = 2000u * channels;
      std::memcpy(&header[40], &dataBytes, 4);
      uint64_t need = PackedMinBytes(mode, dataBytes);
      if (need > 1u << 16) continue;
      FuzzSeed s{"packed-m" + std::to_string(mode) + "-c" + std::to_string(channels), {mode}};
      s.bytes.insert(s.bytes.end(), header.begin(), header.end());
      for (uint64_t i = 0; i < need; i++) s.bytes.push_back((uint8_t)rng());
      seeds->push_back(s);
    }
}
