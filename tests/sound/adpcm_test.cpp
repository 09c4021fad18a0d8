// Both ADPCM flavours of the packed wave format, its prefix code and the
// layout of stereo data, from small hand-made data.
#include "sound/adpcm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/sound/sound_fixture.h"

namespace {

// The header of a packed file's decoded sound plus the ADPCM bytes.
std::vector<BYTE> Packed(WORD channels, WORD bits, DWORD dataBytes, const std::vector<BYTE>& adpcm) {
  std::vector<BYTE> s = snd::RiffHeader(channels, 44100, bits, dataBytes);
  s.insert(s.end(), adpcm.begin(), adpcm.end());
  return s;
}

std::vector<int16_t> Decode16(uint32_t mode, DWORD dataBytes, const std::vector<BYTE>& adpcm, WORD channels = 1) {
  std::vector<BYTE> src = Packed(channels, 16, dataBytes, adpcm);
  std::vector<BYTE> out(dataBytes, 0xCD);
  EXPECT_EQ(DecodePackedWave(mode, out.data(), src.data(), src.size(), 0), 1);
  std::vector<int16_t> s(dataBytes / 2);
  std::memcpy(s.data(), out.data(), s.size() * 2);
  return s;
}

// Step-scale decoding of nibbles, as a first sample from a fresh state:
// diff = (2m+1) x 127 >> 3.
TEST(Adpcm, FirstSamplesOfEachFlavour) {
  struct Case {
    uint32_t mode;
    BYTE byte;
    int16_t first;
  } cases[] = {
      {0, 0x70, 238},     // high nibble 7: 15 x 127 >> 3
      {0, 0xF0, -238},    // 15: the same, negative
      {0, 0x07, 15},      // high nibble 0: 127 >> 3
      {5, 0x70, 238},     // a mode without a row decodes as mode 0
      {2, 0x07, 30 * 64},  // 49-step, low nibble first: (15 x 16 >> 3) x 64
      {2, 0x70, 2 * 64},   // the low nibble 0 comes first: 16 >> 3
  };
  for (const Case& c : cases) {
    std::vector<int16_t> s = Decode16(c.mode, 2, {c.byte});
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], c.first) << c.mode << " " << (int)c.byte;
  }
}

TEST(Adpcm, DataSizeFixesTheSampleCount) {
  // Mode 0 with a data size of 2 decodes one nibble: the first byte's high one.
  std::vector<BYTE> src = Packed(1, 16, 2, {0x70, 0x77});
  std::vector<BYTE> out(6, 0xCD);
  DecodePackedWave(0, out.data(), src.data(), src.size(), 0);
  EXPECT_EQ(out[0] | (out[1] << 8), 238);
  EXPECT_EQ(out[2], 0xCD);
  // Mode 1: 8-bit, (predictor >> 8) + 128.
  src = Packed(1, 8, 2, {0x77});
  DecodePackedWave(1, out.data(), src.data(), src.size(), 0);
  EXPECT_EQ(out[0], (238 >> 8) + 128);
  EXPECT_EQ(out[2], 0xCD);
  // With the header copied the samples follow it.
  std::vector<BYTE> whole(44 + 2);
  src = Packed(1, 16, 2, {0x70});
  DecodePackedWave(0, whole.data(), src.data(), src.size(), 1);
  EXPECT_EQ(std::memcmp(whole.data(), src.data(), 44), 0);
  EXPECT_EQ(whole[44] | (whole[45] << 8), 238);
}

TEST(Adpcm, StepAndPredictorStayInRange) {
  // A long run of nibble 7 saturates; nibble 0 holds the step at 127.
  std::vector<int16_t> up = Decode16(0, 400, std::vector<BYTE>(100, 0x77));
  EXPECT_EQ(up.back(), 32767);
  std::vector<int16_t> down = Decode16(0, 400, std::vector<BYTE>(100, 0xFF));
  EXPECT_EQ(down.back(), -32768);
  // Nibble 0 forever: +15 each (127 x 1 >> 3), the step never below 127.
  std::vector<int16_t> small = Decode16(0, 20, std::vector<BYTE>(5, 0x00));
  for (size_t i = 0; i < small.size(); i++) EXPECT_EQ(small[i], 15 * (int)(i + 1));
  // 49-step: nibble 15 from the bottom stays at -512 and gives -32768.
  std::vector<int16_t> oki = Decode16(2, 400, std::vector<BYTE>(100, 0xFF));
  EXPECT_EQ(oki.back(), -32768);
  std::vector<int16_t> okiUp = Decode16(2, 400, std::vector<BYTE>(100, 0x77));
  EXPECT_EQ(okiUp.back(), 511 * 64);
  // Mode 3 writes (predictor >> 2) + 128.
  std::vector<BYTE> src = Packed(1, 8, 100, std::vector<BYTE>(50, 0xFF));
  std::vector<BYTE> out(100);
  DecodePackedWave(3, out.data(), src.data(), src.size(), 0);
  EXPECT_EQ(out.back(), (-512 >> 2) + 128);
}

TEST(Adpcm, PrefixCode) {
  // 0x02 = bits 0 1 0 0 ...: "0 1" is nibble 0, "0 0" nibble 8.
  std::vector<int16_t> s = Decode16(4, 4, {0x02, 0x00});
  EXPECT_EQ(s[0], 15);
  EXPECT_EQ(s[1], 0);
  // Seven ones then 0 is +6; seven ones then 1 is -6; six ones, 0, sign.
  struct Case {
    std::vector<BYTE> bytes;
    int nibble;
  } cases[] = {
      {{0x7F, 0x00}, 6},   // 1111111 0
      {{0xFF, 0x00}, 14},  // 1111111 1
      {{0xBF, 0x00}, 7},   // 111111 0 1
      {{0x3F, 0x00}, 15},  // 111111 0 0
      {{0x05, 0x00}, 1},   // 1 0 1
      {{0x01, 0x00}, 9},   // 1 0 0
  };
  for (const Case& c : cases) {
    std::vector<int16_t> got = Decode16(4, 2, c.bytes);
    int m = c.nibble & 7;
    int expect = ((2 * m + 1) * 127) >> 3;
    EXPECT_EQ(got[0], (c.nibble & 8) ? -expect : expect) << c.nibble;
  }
}

TEST(Adpcm, StereoHalvesFollowEachOther) {
  // Mode 8, 4 frames: left nibbles 0-3 (bytes 0-1), right from byte 2.
  std::vector<int16_t> s = Decode16(8, 16, {0x70, 0x00, 0xF0, 0x00}, 2);
  EXPECT_EQ(s[0], 238);   // left frame 0
  EXPECT_EQ(s[1], -238);  // right frame 0, byte frames / 2 = 2, high nibble
  // 3 frames: the right channel starts right after the left's last nibble,
  // the low nibble of byte 1.
  std::vector<int16_t> odd = Decode16(8, 12, {0x00, 0x0F, 0x00}, 2);
  EXPECT_EQ(odd[1], -238);
  // Mode 12: the right channel's codes carry on in the same bit stream.
  // 0x06 gives "0 1" (nibble 0) for the left, then "1 0 0" (nibble 9).
  std::vector<int16_t> p = Decode16(12, 4, {0x06}, 2);
  EXPECT_EQ(p[0], 15);
  EXPECT_EQ(p[1], -((3 * 127) >> 3));
}

TEST(Adpcm, ShortDataReadsAsZeros) {
  // A header claiming more samples than the data holds decodes zero bytes
  // past the end instead of reading beyond it (ASan watches).
  std::vector<BYTE> src = Packed(2, 16, 4000, {0x77});
  src.shrink_to_fit();
  std::vector<BYTE> out(4000);
  EXPECT_EQ(DecodePackedWave(12, out.data(), src.data(), src.size(), 0), 1);
  EXPECT_EQ(DecodePackedWave(8, out.data(), src.data(), src.size(), 0), 1);
  EXPECT_EQ(DecodePackedWave(8, out.data(), src.data(), 43, 0), 0);
  EXPECT_GT(PackedMinBytes(8, 4000), 1u);
  EXPECT_EQ(PackedMinBytes(0, 2), 1u);
  EXPECT_EQ(PackedMinBytes(4, 8), 1u);
}

TEST(Adpcm, ResumableChannelMatchesTheWholeDecoder) {
  std::vector<BYTE> data(64);
  for (size_t i = 0; i < data.size(); i++) data[i] = (BYTE)(i * 37 + 11);
  std::vector<int16_t> whole = Decode16(8, 128 * 4 / 2, data, 2);  // 64 frames
  // The left side in three pieces of 20, 21 and 23 nibbles.
  std::vector<int16_t> frames(64 * 2, 0);
  AdpcmState left;
  DecodeAdpcmChannel(&left, frames.data(), data.data(), data.size(), 0, 20);
  DecodeAdpcmChannel(&left, frames.data() + 40, data.data(), data.size(), 20, 21);
  DecodeAdpcmChannel(&left, frames.data() + 82, data.data(), data.size(), 41, 23);
  for (int i = 0; i < 64; i++) EXPECT_EQ(frames[2 * i], whole[2 * i]) << i;
}

}  // namespace
