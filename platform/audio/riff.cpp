// RIFF WAVE chunk walk for the sndPlaySound voice and the sound channels
// (see riff.h).
#include "platform/audio/riff.h"

#include <cstring>

static DWORD Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }
static WORD Le16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }

// A file of nothing but empty chunks must not keep the walk going for long.
constexpr int MaxChunks = 4096;

// The extensible form's fields after the 16 bytes of the plain one.
constexpr DWORD ExtensibleFmtBytes = 40;
constexpr WORD ExtensibleExtraBytes = 22;
// KSDATAFORMAT_SUBTYPE_PCM as it lies in a file.
constexpr BYTE PcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

int RiffReadFormat(const BYTE* f, DWORD len, WAVEFORMATEX* out) {
  if (len < 16) return 0;
  WAVEFORMATEX w{};
  w.wFormatTag = Le16(f);
  w.nChannels = Le16(f + 2);
  w.nSamplesPerSec = Le32(f + 4);
  w.nAvgBytesPerSec = Le32(f + 8);
  w.nBlockAlign = Le16(f + 12);
  w.wBitsPerSample = Le16(f + 14);
  if (w.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
    if (len < ExtensibleFmtBytes || Le16(f + 16) < ExtensibleExtraBytes) return 0;
    if (std::memcmp(f + 24, PcmSubFormat, sizeof PcmSubFormat) != 0) return 0;
    // 0 valid bits is taken as the whole container, as writers that leave
    // the field empty mean it.
    if (Le16(f + 18) > w.wBitsPerSample) return 0;
    w.wFormatTag = WAVE_FORMAT_PCM;
  }
  if (w.wFormatTag != WAVE_FORMAT_PCM) return 0;
  *out = w;
  return 1;
}

int RiffReadCanonicalHeader(const BYTE* h, WAVEFORMATEX* format, DWORD* dataBytes) {
  if (Le32(h + 16) != 16 || std::memcmp(h + 36, "data", 4) != 0 || !RiffReadFormat(h + 20, 16, format)) return 0;
  *dataBytes = Le32(h + 40);
  return 1;
}

int RiffLocate(DWORD size, RiffReader read, void* user, RiffLayout* out) {
  BYTE head[12];
  if (size < 12 || !read(user, 0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return 0;
  bool haveFormat = false;
  uint64_t pos = 12;
  for (int n = 0; n < MaxChunks && pos + 8 <= size; n++) {
    BYTE chunk[8];
    if (!read(user, (DWORD)pos, chunk, 8)) return 0;
    DWORD len = Le32(chunk + 4);
    uint64_t body = pos + 8, room = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      BYTE f[ExtensibleFmtBytes];
      DWORD n = len < sizeof f ? len : (DWORD)sizeof f;
      if (len < 16 || len > room || !read(user, (DWORD)body, f, n)) return 0;
      haveFormat = RiffReadFormat(f, n, &out->format) == 1;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return 0;
      out->dataOffset = (DWORD)body;
      out->dataBytes = len < room ? len : (DWORD)room;
      return 1;
    }
    if (len > room) return 0;
    pos = body + len + (len & 1);
  }
  return 0;
}

namespace {
struct Image {
  const BYTE* bytes;
  size_t size;
};
int ReadImage(void* user, DWORD offset, BYTE* out, DWORD count) {
  const Image& im = *(const Image*)user;
  if (offset > im.size || count > im.size - offset) return 0;
  std::memcpy(out, im.bytes + offset, count);
  return 1;
}
}  // namespace

int RiffParse(const BYTE* image, size_t size, RiffWave* out) {
  if (!image || size > 0xFFFFFFFFu) return 0;
  Image im{image, size};
  RiffLayout l;
  if (!RiffLocate((DWORD)size, ReadImage, &im, &l)) return 0;
  out->format = l.format;
  out->data = image + l.dataOffset;
  out->dataBytes = l.dataBytes;
  return 1;
}
