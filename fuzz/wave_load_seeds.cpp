// Wave files of every layout the loader converts: mono and stereo, 8 and
// 16 bits, 11, 22, 32 and 44 kHz, under each conversion mode byte; the
// extensible fmt chunk; and Ogg Vorbis files, mono and stereo, encoded here.
#include "fuzz/fuzz_target.h"
#include "fuzz/wave_seeds.h"
#include "tests/support/ogg_writer.h"

#include <cmath>
#include <string>
#include <utility>

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  for (uint8_t mode = 0; mode < 4; mode++)
    for (uint16_t channels : {1, 2})
      for (uint16_t bits : {8, 16})
        for (uint32_t rate : {11025u, 22050u, 32000u, 44100u}) {
          FuzzSeed s{"wave-m" + std::to_string(mode) + "-c" + std::to_string(channels) + "-b" + std::to_string(bits) +
                         "-r" + std::to_string(rate),
                     {mode}};
          std::vector<uint8_t> file = SeedRiff(channels, rate, bits, 300);
          s.bytes.insert(s.bytes.end(), file.begin(), file.end());
          seeds->push_back(s);
        }
  for (uint8_t mode = 0; mode < 2; mode++)
    for (bool fmt18 : {false, true}) {
      FuzzSeed s{std::string("wave-layout-m") + std::to_string(mode) + (fmt18 ? "-fmt18" : "") + "-list", {mode}};
      std::vector<uint8_t> file = SeedRiffLayout(1, 32000, 16, 300, fmt18, 33);
      s.bytes.insert(s.bytes.end(), file.begin(), file.end());
      seeds->push_back(s);
    }
  // The extensible fmt chunk: PCM at the rates that convert, float, and a
  // chunk cut short.
  const std::pair<const char*, std::vector<uint8_t>> extensible[] = {
      {"ext-pcm16-32k", SeedRiffExtensible(2, 32000, 16, 300, {1, false, -1, 3})},
      {"ext-pcm8-22k", SeedRiffExtensible(1, 22050, 8, 300, {1, false, 8, 4})},
      {"ext-float", SeedRiffExtensible(2, 44100, 32, 300, {3, false, -1, 3})},
      {"ext-short", SeedRiffExtensible(2, 44100, 16, 300, {1, false, -1, 3, 22, 24})},
  };
  for (const auto& [name, file] : extensible)
    for (uint8_t mode : {1, 2}) {
      FuzzSeed s{std::string("wave-") + name + "-m" + std::to_string(mode), {mode}};
      s.bytes.insert(s.bytes.end(), file.begin(), file.end());
      seeds->push_back(s);
    }
  for (int channels : {1, 2})
    for (long rate : {22050L, 44100L}) {
      std::vector<int16_t> samples;
      for (int i = 0; i < 1500; i++)
        for (int c = 0; c < channels; c++) samples.push_back((int16_t)(std::sin(i * 0.05 + c) * 8000));
      std::vector<uint8_t> ogg = EncodeOgg(samples, channels, rate);
      if (ogg.empty()) continue;
      FuzzSeed s{"ogg-c" + std::to_string(channels) + "-r" + std::to_string(rate), {2}};
      s.bytes.insert(s.bytes.end(), ogg.begin(), ogg.end());
      seeds->push_back(s);
    }
}
