// Reading a RIFF WAVE by its chunks, every length checked against the file:
// the fmt chunk (at least 16 bytes, any size beyond) and the data chunk,
// whose size is cut to what the file holds; other chunks before the data
// (LIST and the like) are stepped over. Every reader of a wave's header
// goes through RiffReadFormat.
#pragma once
#include "platform/audio/mixer.h"

constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The format of a fmt chunk's first `len` bytes: plain PCM, or the
// extensible form (cbSize 22 or more, the valid bits, the speaker mask, the
// sub-format GUID) whose sub-format is PCM, given as plain PCM. 1, or 0 for
// any other format, an extensible chunk too short for its fields, or valid
// bits beyond the sample's container. The speaker mask is not read: the
// channels play as mono or left and right, as those of plain PCM do.
int RiffReadFormat(const BYTE* fmt, DWORD len, WAVEFORMATEX* out);

// The canonical 44-byte header (a 16-byte fmt chunk at byte 12, the data
// chunk's head at byte 36) of a PCM sound: its format and the data size it
// claims. 1, or 0 when the header is not one.
int RiffReadCanonicalHeader(const BYTE* header, WAVEFORMATEX* format, DWORD* dataBytes);

struct RiffWave {
  WAVEFORMATEX format;
  const BYTE* data;
  DWORD dataBytes;
};

// 1 when `image` is a RIFF WAVE with a PCM fmt chunk (see RiffReadFormat)
// and a data chunk.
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
