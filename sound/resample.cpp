// The 32 kHz and 22 kHz conversions (see resample.h).
#include "sound/resample.h"

#include <cstring>

// Converts 32000 Hz and 22050 Hz PCM to 44100 Hz by copying whole frames, with no interpolation.
// Both converters write the header first, take the frame size from its channel and bit fields, and
// fill output that has no input with silence. MakeResampleTable must run before Resample32kTo44k,
// because with a zeroed table the input position would never advance.
BYTE ResampleSteps[441];

void MakeResampleTable() {
  // Each entry is 0 or 1 and the differences add up to 320, so 441 output frames use exactly 320
  // input frames. Entry 0 is 320 / 441 = 0, entry 1 is 640 / 441 - 0 = 1.
  for (int j = 0; j < 441; j++) ResampleSteps[j] = (BYTE)(320 * (j + 1) / 441 - 320 * j / 441);
}

DWORD ResampleFrameBytes(WORD channels, WORD bits) {
  if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return 0;
  return channels * bits / 8;
}

uint64_t Resample32kSize(uint64_t inBytes, DWORD frameBytes) {
  // For 100 bytes of 4-byte frames, 44419 / 320 gives 138, raised to 140.
  uint64_t n = (inBytes * 441 + 319) / 320;
  if (frameBytes) n = (n + frameBytes - 1) / frameBytes * frameBytes;
  return n;
}

static void Put32(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}

static void WriteHeader(BYTE* dest, const BYTE* header, DWORD outBytes) {
  std::memcpy(dest, header, 44);
  WORD channels = (WORD)(header[22] | (header[23] << 8));
  WORD bits = (WORD)(header[34] | (header[35] << 8));
  Put32(dest + 4, outBytes + 36);
  Put32(dest + 24, 44100);
  Put32(dest + 28, (DWORD)channels * bits * 44100 / 8);
  Put32(dest + 40, outBytes);
}

// 8-bit PCM is unsigned with its middle at 0x80, while 16-bit PCM is signed around 0.
static int SilenceOf(const BYTE* header) { return header[34] == 8 ? 0x80 : 0; }

void Resample32kTo44k(DWORD outBytes, BYTE* dest, const BYTE* header, const BYTE* src, DWORD inBytes) {
  WriteHeader(dest, header, outBytes);
  DWORD frame = ResampleFrameBytes((WORD)(header[22] | (header[23] << 8)), (WORD)(header[34] | (header[35] << 8)));
  if (!frame) return;
  BYTE* out = dest + 44;
  DWORD inFrames = inBytes / frame;
  DWORD outFrames = outBytes / frame;
  if (inFrames == 0) {
    std::memset(out, SilenceOf(header), outBytes);
    return;
  }
  DWORD in = 0;
  int j = 0;
  for (DWORD o = 0; o < outFrames; o++) {
    // Rounding the output up to whole frames can ask for one frame more
    // than the input has; that frame repeats the last.
    DWORD from = in < inFrames ? in : inFrames - 1;
    std::memcpy(out + (size_t)o * frame, src + (size_t)from * frame, frame);
    in += ResampleSteps[j];
    if (++j == 441) j = 0;
  }
  // Fills the bytes left when outBytes is not a whole number of frames.
  std::memset(out + (size_t)outFrames * frame, SilenceOf(header), outBytes - outFrames * frame);
}

void Upsample22kTo44k(DWORD outBytes, BYTE* dest, const BYTE* header, const BYTE* src, DWORD inBytes) {
  WriteHeader(dest, header, outBytes);
  DWORD frame = ResampleFrameBytes((WORD)(header[22] | (header[23] << 8)), (WORD)(header[34] | (header[35] << 8)));
  if (!frame) return;
  BYTE* out = dest + 44;
  DWORD inFrames = inBytes / frame;
  // Each input frame fills two output frames, so this limit keeps the copies within outBytes.
  DWORD maxFrames = outBytes / frame / 2;
  if (inFrames > maxFrames) inFrames = maxFrames;
  if (frame == 2) {
    for (DWORD i = 0; i < inFrames; i++) {
      BYTE a = src[2 * i], b = src[2 * i + 1];
      out[4 * i] = a;
      out[4 * i + 1] = b;
      out[4 * i + 2] = a;
      out[4 * i + 3] = b;
    }
  } else {
    for (DWORD i = 0; i < inFrames; i++) {
      std::memcpy(out + (size_t)i * 2 * frame, src + (size_t)i * frame, frame);
      std::memcpy(out + (size_t)i * 2 * frame + frame, src + (size_t)i * frame, frame);
    }
  }
  // A partial last input frame is not read; its place stays silent.
  size_t written = (size_t)inFrames * 2 * frame;
  std::memset(out + written, SilenceOf(header), outBytes - written);
}
