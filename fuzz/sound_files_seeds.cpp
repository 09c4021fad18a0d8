// Sound files of each kind the channel loaders read: wave files of every
// layout (the extensible fmt chunk too, of PCM, of float and cut short),
// packed sounds of each mode, and Ogg Vorbis files encoded here, each loaded
// whole and streamed.
#include <cmath>
#include <random>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/wave_seeds.h"
#include "sound/adpcm.h"
#include "tests/support/ogg_writer.h"

// Builds every sound file once into a list of names and bytes, then turns each into two seeds by
// putting a mode byte in front. Wave files come from the shared RIFF builders, packed ones from a
// bare wave header plus filler, and Ogg ones from the encoder. The generator's seed is fixed, so
// the packed bytes repeat from run to run.
void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (uint16_t channels : {1, 2})
    for (uint16_t bits : {8, 16})
      for (uint32_t rate : {11025u, 22050u, 44100u})
        files.push_back({"wave-c" + std::to_string(channels) + "-b" + std::to_string(bits) + "-r" +
                             std::to_string(rate),
                         SeedRiff(channels, rate, bits, 300)});
  files.push_back({"wave-fmt18", SeedRiffLayout(2, 44100, 16, 300, true, 0)});
  files.push_back({"wave-list", SeedRiffLayout(1, 22050, 16, 300, false, 27)});
  files.push_back({"wave-fmt18-list", SeedRiffLayout(2, 11025, 8, 300, true, 40)});
  files.push_back({"wave-ext-pcm16-stereo", SeedRiffExtensible(2, 44100, 16, 300, {1, false, -1, 3})});
  files.push_back({"wave-ext-pcm8-mono", SeedRiffExtensible(1, 22050, 8, 300, {1, false, -1, 4})});
  files.push_back({"wave-ext-float", SeedRiffExtensible(2, 44100, 32, 300, {3, false, -1, 3})});
  // cbSize still claims 22 bytes, but a 24-byte chunk ends after the speaker mask, before the
  // sub-format GUID.
  files.push_back({"wave-ext-short", SeedRiffExtensible(2, 44100, 16, 300, {1, false, -1, 3, 22, 24})});
  std::mt19937 rng(9);
  for (uint32_t packMode : {0u, 4u, 8u})
    for (uint16_t channels : {1, 2}) {
      // Zero frames give just the 44-byte header; its data size is then set to that of 1000
      // frames, 2000 bytes mono or 4000 stereo.
      std::vector<uint8_t> header = SeedRiff(channels, 44100, 16, 0);
      uint32_t dataBytes = 1000u * channels * 2;
      std::memcpy(&header[40], &dataBytes, 4);
      // A packed file is the mode word, the wave header, then random bytes, just as many as
      // PackedMinBytes asks for.
      std::vector<uint8_t> f(4);
      std::memcpy(f.data(), &packMode, 4);
      f.insert(f.end(), header.begin(), header.end());
      uint64_t need = PackedMinBytes(packMode, dataBytes);
      if (need > 1u << 16) continue;
      for (uint64_t i = 0; i < need; i++) f.push_back((uint8_t)rng());
      files.push_back({"packed-m" + std::to_string(packMode) + "-c" + std::to_string(channels), f});
    }
  for (int channels : {1, 2}) {
    std::vector<int16_t> samples;
    for (int i = 0; i < 2000; i++)
      for (int c = 0; c < channels; c++) samples.push_back((int16_t)(std::sin(i * 0.07) * 9000));
    std::vector<uint8_t> ogg = EncodeOgg(samples, channels, 22050);
    if (!ogg.empty()) files.push_back({"ogg-c" + std::to_string(channels), ogg});
  }
  // Bit 0 of the mode byte chooses streaming; bits 1-2 stay clear, so these seeds all use channel
  // 0.
  for (auto& [name, bytes] : files)
    for (uint8_t mode : {0, 1}) {
      FuzzSeed s{name + (mode ? "-stream" : "-whole"), {mode}};
      s.bytes.insert(s.bytes.end(), bytes.begin(), bytes.end());
      seeds->push_back(s);
    }
}
