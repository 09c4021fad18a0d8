// Reading a RIFF WAVE by its chunks, every length checked against the file:
// the fmt chunk (at least 16 bytes, any size beyond) and the data chunk,
// whose size is cut to what the file holds; other chunks before the data
// (LIST and the like) are stepped over.
#pragma once
#include "platform/audio/mixer.h"

struct RiffWave {
  WAVEFORMATEX format;
  const BYTE* data;
  DWORD dataBytes;
};

// 1 when `image` is a RIFF WAVE with a PCM fmt chunk and a data chunk.
int RiffParse(const BYTE* image, size_t size, RiffWave* out);

// The same over a file read piece by piece: `read` fills `count` bytes from
// byte `offset` of the file (1 when all were read). The data chunk's samples
// start at `*dataOffset`.
struct RiffLayout {
  WAVEFORMATEX format;
  DWORD dataOffset;
  DWORD dataBytes;
};
using RiffReader = int (*)(void* user, DWORD offset, BYTE* out, DWORD count);
int RiffLocate(DWORD size, RiffReader read, void* user, RiffLayout* out);
