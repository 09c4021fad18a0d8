// RIFF WAVE chunk walk for the sndPlaySound voice (see riff.h).
#include "platform/audio/riff.h"

#include <cstring>

static DWORD Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }
static WORD Le16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }

int RiffParse(const BYTE* image, size_t size, RiffWave* out) {
  if (!image || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
    return 0;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= size) {
    DWORD len = Le32(image + pos + 4);
    const BYTE* body = image + pos + 8;
    size_t room = size - pos - 8;
    if (std::memcmp(image + pos, "fmt ", 4) == 0) {
      if (len < 16 || len > room) return 0;
      WAVEFORMATEX& f = out->format;
      f.wFormatTag = Le16(body);
      f.nChannels = Le16(body + 2);
      f.nSamplesPerSec = Le32(body + 4);
      f.nAvgBytesPerSec = Le32(body + 8);
      f.nBlockAlign = Le16(body + 12);
      f.wBitsPerSample = Le16(body + 14);
      f.cbSize = 0;
      haveFormat = true;
    } else if (std::memcmp(image + pos, "data", 4) == 0) {
      if (!haveFormat || out->format.wFormatTag != WAVE_FORMAT_PCM) return 0;
      out->data = body;
      out->dataBytes = len < room ? len : (DWORD)room;
      return 1;
    }
    if (len > room) return 0;
    pos += 8 + (size_t)len + (len & 1);
  }
  return 0;
}
