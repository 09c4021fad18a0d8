// Canonical RIFF wave files for the sound seeds: a 44-byte header (the data
// size at byte 40, where the packed format keeps it too) and a sine.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<uint8_t> SeedRiff(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames) {
  uint32_t align = channels * (bits / 8), dataBytes = frames * align;
  std::vector<uint8_t> v(44 + dataBytes);
  auto put32 = [&](size_t at, uint32_t x) { std::memcpy(&v[at], &x, 4); };
  auto put16 = [&](size_t at, uint16_t x) { std::memcpy(&v[at], &x, 2); };
  std::memcpy(&v[0], "RIFF", 4);
  put32(4, 36 + dataBytes);
  std::memcpy(&v[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, channels);
  put32(24, rate);
  put32(28, rate * align);
  put16(32, (uint16_t)align);
  put16(34, bits);
  std::memcpy(&v[36], "data", 4);
  put32(40, dataBytes);
  for (uint32_t i = 0; i < frames * channels; i++) {
    double s = std::sin(i * 0.05) * 12000;
    if (bits == 16) put16(44 + i * 2, (uint16_t)(int16_t)s);
    else v[44 + i] = (uint8_t)(128 + s / 256);
  }
  return v;
}
