// RIFF wave files for the sound seeds and the tests: the canonical 44-byte
// header (the data size at byte 40, where the packed format keeps it too)
// and a sine; and the same sound in other common layouts, an 18-byte fmt
// chunk or a LIST chunk before the data, or the extensible fmt chunk.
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

// The canonical file with its fmt chunk made 18 bytes long (cbSize 0) when
// `fmt18`, and a LIST chunk of `listBytes` bytes (odd sizes padded) put
// before the data chunk.
inline std::vector<uint8_t> SeedRiffLayout(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames, bool fmt18,
                                           uint32_t listBytes) {
  std::vector<uint8_t> canonical = SeedRiff(channels, rate, bits, frames);
  std::vector<uint8_t> v(canonical.begin(), canonical.begin() + 36);
  auto put32 = [](std::vector<uint8_t>& to, uint32_t x) {
    for (int i = 0; i < 4; i++) to.push_back((uint8_t)(x >> (8 * i)));
  };
  if (fmt18) {
    v[16] = 18;
    v.push_back(0);
    v.push_back(0);
  }
  if (listBytes) {
    v.insert(v.end(), {'L', 'I', 'S', 'T'});
    put32(v, listBytes);
    const char info[] = "INFOISFT";
    for (uint32_t i = 0; i < listBytes; i++) v.push_back(i < 8 ? (uint8_t)info[i] : (uint8_t)('a' + i % 26));
    if (listBytes & 1) v.push_back(0);
  }
  v.insert(v.end(), canonical.begin() + 36, canonical.end());
  uint32_t riff = (uint32_t)v.size() - 8;
  std::memcpy(&v[4], &riff, 4);
  return v;
}

// The extensible fmt chunk's fields: the first word of the sub-format GUID
// (1 PCM, 3 IEEE float, ...) on the standard base or, with `otherBase`, on
// another; the valid bits (-1: the container's); the speaker mask; cbSize;
// and the chunk's size (below 40 it is cut short there).
struct SeedExtensible {
  uint32_t subFormat = 1;
  bool otherBase = false;
  int validBits = -1;
  uint32_t speakers = 0;
  uint16_t cbSize = 22;
  uint32_t fmtBytes = 40;
};

// The canonical file with its fmt chunk in the extensible form.
inline std::vector<uint8_t> SeedRiffExtensible(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames,
                                               const SeedExtensible& x) {
  std::vector<uint8_t> canonical = SeedRiff(channels, rate, bits, frames);
  std::vector<uint8_t> v(canonical.begin(), canonical.begin() + 36);
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) v.push_back((uint8_t)(value >> (8 * i)));
  };
  v[20] = 0xFE;
  v[21] = 0xFF;
  put(x.cbSize, 2);
  put(x.validBits < 0 ? bits : (uint32_t)x.validBits, 2);
  put(x.speakers, 4);
  put(x.subFormat, 4);
  const uint8_t base[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  for (uint8_t b : base) v.push_back(x.otherBase ? (uint8_t)(b ^ 0x5A) : b);
  v.resize(20 + x.fmtBytes + (x.fmtBytes & 1));
  std::memcpy(&v[16], &x.fmtBytes, 4);
  v.insert(v.end(), canonical.begin() + 36, canonical.end());
  uint32_t riff = (uint32_t)v.size() - 8;
  std::memcpy(&v[4], &riff, 4);
  return v;
}
