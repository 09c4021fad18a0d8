// Rate conversions to 44100 Hz for sounds the wave device cannot play as
// they are: 32000 Hz by dropping and repeating frames in blocks of 320 in
// to 441 out, and 22050 Hz by writing every frame twice. Only 8- and 16-bit
// mono and stereo PCM are converted. The output is a canonical image: a
// 44-byte header, then the samples.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Entry j (0-440) is floor(320 (j+1) / 441) - floor(320 j / 441).
extern BYTE ResampleSteps[441];
void MakeResampleTable();

// Bytes per frame of a format (1, 2 or 4), 0 for formats not converted.
DWORD ResampleFrameBytes(WORD channels, WORD bits);
// The output data size for `inBytes` of input: (inBytes x 441 + 319) / 320
// in 64 bits, raised to whole frames.
uint64_t Resample32kSize(uint64_t inBytes, DWORD frameBytes);

// Write the 44-byte header (copied from `header`, a canonical one, with the
// rate 44100, the average bytes per second and both sizes set for `outBytes`)
// and the converted samples. `src` holds `inBytes` of samples; `dest` holds
// 44 + outBytes. The input is never read past its end.
void Resample32kTo44k(DWORD outBytes, BYTE* dest, const BYTE* header, const BYTE* src, DWORD inBytes);
void Upsample22kTo44k(DWORD outBytes, BYTE* dest, const BYTE* header, const BYTE* src, DWORD inBytes);
