// Streams from the encoder: runs, text, repeats at every distance the ring
// holds, and random bytes, each as a stream to decode (mode 0) and as plain
// bytes to pack (mode 1).
#include <random>
#include <string>

#include "files/lzss.h"
#include "fuzz/fuzz_target.h"

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name, const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> packed(raw.size() + raw.size() / 8 + 64);
  DWORD n = LzssEncode(raw.data(), (DWORD)raw.size(), packed.data(), (DWORD)packed.size());
  packed.resize(n);
  FuzzSeed stream{"stream-" + name, {0}};
  stream.bytes.insert(stream.bytes.end(), packed.begin(), packed.end());
  seeds->push_back(stream);
  FuzzSeed plain{"plain-" + name, {1}};
  plain.bytes.insert(plain.bytes.end(), raw.begin(), raw.end());
  seeds->push_back(plain);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  std::mt19937 rng(7);
  Add(seeds, "empty", {});
  Add(seeds, "zeros", std::vector<uint8_t>(3000, 0));
  Add(seeds, "spaces", std::vector<uint8_t>(600, ' '));
  std::string text;
  for (int i = 0; i < 40; i++) text += "さあ、物語を始めよう。 line " + std::to_string(i) + "\r\n";
  Add(seeds, "text", std::vector<uint8_t>(text.begin(), text.end()));
  for (int distance : {1, 17, 18, 255, 4095}) {
    std::vector<uint8_t> raw(distance);
    for (auto& b : raw) b = (uint8_t)rng();
    for (int i = 0; i < 3; i++) raw.insert(raw.end(), raw.begin(), raw.begin() + distance);
    Add(seeds, "repeat" + std::to_string(distance), raw);
  }
  std::vector<uint8_t> noise(700);
  for (auto& b : noise) b = (uint8_t)rng();
  Add(seeds, "noise", noise);
}
