// Reading a RIFF WAVE image by its chunks, every length checked against the
// image: the fmt chunk (at least 16 bytes) and the data chunk, whose size is
// cut to what the image holds.
#pragma once
#include "platform/audio/mixer.h"

struct RiffWave {
  WAVEFORMATEX format;
  const BYTE* data;
  DWORD dataBytes;
};

// 1 when `image` is a RIFF WAVE with a PCM fmt chunk and a data chunk.
int RiffParse(const BYTE* image, size_t size, RiffWave* out);
