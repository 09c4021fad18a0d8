// Both ADPCM decoders of the packed wave format and its prefix code (see
// adpcm.h). Decoding runs at load time over whole files and while a stream
// plays, so the inner loops stay plain.
#include "sound/adpcm.h"

#include <cstring>

// Turns 4-bit ADPCM codes into PCM samples. PackedModeOf picks layout, step rule and coding for
// both the size checks and DecodePackedWave, so they agree about a mode. Codes come from a
// ByteSource through DecodeNibbles or DecodePrefix, pass through YamahaNext or OkiNext, which
// carry predictor and step along in an AdpcmState, and leave through a SampleSink. Each channel
// needs its own state and its codes in order.
static const int32_t StepScale[8] = {57, 57, 57, 57, 77, 102, 128, 153};

static const int16_t OkiSteps[49] = {16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,  50,
                                     55,  60,  66,  73,  80,  88,  97,  107, 118, 130, 143, 157, 173,
                                     190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598,
                                     658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
static const int8_t OkiAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

static inline int32_t YamahaNext(AdpcmState& s, unsigned n) {
  unsigned m = n & 7;
  // A code is a sign bit (8) over a magnitude of 0 to 7. From predictor 0 and step 127, code 3
  // gives 7 * 127 >> 3 = 111, and code 11 gives -111.
  int32_t diff = ((int32_t)(2 * m + 1) * s.step) >> 3;
  int32_t p = (n & 8) ? s.predictor - diff : s.predictor + diff;
  s.predictor = p < -32768 ? -32768 : p > 32767 ? 32767 : p;
  // The scales are 64ths: at step 127, magnitude 7 raises the step to 303, while magnitude 0 gives
  // 113, which the floor lifts back to 127.
  int32_t step = (s.step * StepScale[m]) >> 6;
  s.step = step < 127 ? 127 : step > 24576 ? 24576 : step;
  return s.predictor;
}

// The 49-step flavour keeps its table index in `step`.
static inline int32_t OkiNext(AdpcmState& s, unsigned n) {
  unsigned m = n & 7;
  int32_t diff = ((int32_t)(2 * m + 1) * OkiSteps[s.step]) >> 3;
  int32_t p = (n & 8) ? s.predictor - diff : s.predictor + diff;
  s.predictor = p < -512 ? -512 : p > 511 ? 511 : p;
  int32_t index = s.step + OkiAdjust[m];
  // Keeps the next OkiSteps lookup inside its 49 entries.
  s.step = index < 0 ? 0 : index > 48 ? 48 : index;
  return s.predictor * 64;
}

PackedMode PackedModeOf(uint32_t mode) {
  switch (mode) {
    case 1: return {PackedMono8, 0, 0};
    case 2: return {PackedMono16, 1, 0};
    case 3: return {PackedMono8, 1, 0};
    case 4: return {PackedMono16, 0, 1};
    case 8: return {PackedStereo16, 0, 0};
    case 9: return {PackedStereo8, 0, 0};
    case 12: return {PackedStereo16, 0, 1};
    default: return {PackedMono16, 0, 0};
  }
}

static DWORD BytesPerFrame(PackedLayout layout) {
  switch (layout) {
    case PackedMono8: return 1;
    case PackedMono16:
    case PackedStereo8: return 2;
    default: return 4;
  }
}

DWORD PackedFrames(uint32_t mode, DWORD dataBytes) { return dataBytes / BytesPerFrame(PackedModeOf(mode).layout); }

uint64_t PackedMinBytes(uint32_t mode, DWORD dataBytes) {
  PackedMode m = PackedModeOf(mode);
  uint64_t codes = PackedFrames(mode, dataBytes);
  if (m.layout == PackedStereo16 || m.layout == PackedStereo8) codes *= 2;
  // Rounded up to whole bytes: 5 codes need 3 bytes as nibbles, but only 2 as prefix codes of 2
  // bits each.
  return m.prefixCode ? (codes * 2 + 7) / 8 : (codes + 1) / 2;
}

int PackedSizeOk(const BYTE* file, DWORD size, DWORD* dataBytes) {
  // Must come first: it covers the read at offset 44 and keeps the subtraction below from
  // wrapping.
  if (size < 4 + PackedHeaderBytes) return 0;
  auto le32 = [](const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); };
  DWORD data = le32(file + 44);
  if (PackedMinBytes(le32(file), data) > size - 4 - PackedHeaderBytes) return 0;
  *dataBytes = data;
  return 1;
}

namespace {

// Reads ADPCM bytes; past the end of the data every byte is 0.
struct ByteSource {
  const BYTE* data;
  size_t size;
  BYTE at(uint64_t i) const { return i < size ? data[i] : 0; }
};

// Writes decoded samples of one channel.
struct SampleSink {
  BYTE* p;
  size_t stride;
  bool eightBit;
  void put(int32_t v) {
    // 8-bit PCM is unsigned, so a sample of 0 becomes 128.
    if (eightBit) {
      *p = (BYTE)((v >> 8) + 128);
    } else {
      uint16_t u = (uint16_t)(int16_t)v;
      p[0] = (BYTE)u;
      p[1] = (BYTE)(u >> 8);
    }
    p += stride;
  }
};

void DecodeNibbles(const ByteSource& src, uint64_t firstNibble, DWORD count, bool lowFirst, bool oki,
                   AdpcmState& s, SampleSink& out) {
  uint64_t nib = firstNibble;
  for (DWORD i = 0; i < count; i++, nib++) {
    BYTE b = src.at(nib >> 1);
    bool second = nib & 1;
    // Byte 0xAB yields A then B, or B then A with lowFirst.
    unsigned n = (second != lowFirst) ? (b & 0x0F) : (b >> 4);
    out.put(oki ? OkiNext(s, n) : YamahaNext(s, n));
  }
}

// The prefix code's bit stream, least significant bit first.
struct BitReader {
  ByteSource src;
  uint64_t next = 0;  // next byte to load
  uint32_t bits = 0;
  int count = 0;
  unsigned bit() {
    // At most 7 bits are left here, so a whole byte fits above them.
    if (count < 8) {
      bits |= (uint32_t)src.at(next++) << count;
      count += 8;
    }
    unsigned b = bits & 1;
    bits >>= 1;
    count--;
    return b;
  }
  // Counts ones up to a 0, then reads a sign bit, 1 for plus: bits 1101 are code 2, 1100 code 10.
  // Six ones mean magnitude 7. Seven ones have no closing 0, mean magnitude 6 and reverse the sign
  // bit, 1 giving 14.
  unsigned code() {
    unsigned ones = 0;
    while (ones < 7 && bit()) ones++;
    if (ones == 7) return bit() ? 14 : 6;
    unsigned magnitude = ones == 6 ? 7 : ones;
    return bit() ? magnitude : magnitude | 8;
  }
};

void DecodePrefix(BitReader& r, DWORD count, AdpcmState& s, SampleSink& out) {
  for (DWORD i = 0; i < count; i++) out.put(YamahaNext(s, r.code()));
}

}  // namespace

int DecodePackedWave(uint32_t mode, BYTE* dest, const BYTE* source, size_t sourceBytes, int copyHeader) {
  if (sourceBytes < PackedHeaderBytes) return 0;
  DWORD dataBytes = source[40] | (source[41] << 8) | (source[42] << 16) | ((DWORD)source[43] << 24);
  if (copyHeader) {
    std::memcpy(dest, source, PackedHeaderBytes);
    dest += PackedHeaderBytes;
  }
  PackedMode m = PackedModeOf(mode);
  ByteSource src{source + PackedHeaderBytes, sourceBytes - PackedHeaderBytes};
  DWORD frames = PackedFrames(mode, dataBytes);
  bool stereo = m.layout == PackedStereo16 || m.layout == PackedStereo8;
  bool eight = m.layout == PackedMono8 || m.layout == PackedStereo8;
  size_t sampleBytes = eight ? 1 : 2;
  SampleSink left{dest, stereo ? sampleBytes * 2 : sampleBytes, eight};
  AdpcmState ls, rs;
  // The default step of 127 would index past OkiSteps.
  if (m.okiFlavour) ls.step = 0;
  if (m.prefixCode) {
    BitReader r{src};
    DecodePrefix(r, frames, ls, left);
    if (stereo) {
      SampleSink right{dest + sampleBytes, sampleBytes * 2, eight};
      // The shared reader goes on at the bit where the left channel stopped, so the left one must
      // be decoded first.
      DecodePrefix(r, frames, rs, right);
    }
    return 1;
  }
  DecodeNibbles(src, 0, frames, m.okiFlavour != 0, m.okiFlavour != 0, ls, left);
  if (stereo) {
    SampleSink right{dest + sampleBytes, sampleBytes * 2, eight};
    // With 3 frames the right channel starts at nibble 3, the low half of byte 1.
    DecodeNibbles(src, frames, frames, false, false, rs, right);
  }
  return 1;
}

// To resume, pass the same state and a firstNibble advanced by the previous count.
void DecodeAdpcmChannel(AdpcmState* state, int16_t* dest, const BYTE* source, size_t sourceBytes,
                        uint64_t firstNibble, DWORD count) {
  ByteSource src{source, sourceBytes};
  SampleSink out{(BYTE*)dest, 4, false};
  DecodeNibbles(src, firstNibble, count, false, false, *state, out);
}
