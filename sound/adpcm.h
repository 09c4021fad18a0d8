// The engine's packed wave format: a 32-bit mode, the 44-byte RIFF WAVE
// header of the PCM that decoding gives, then 4-bit ADPCM data. Two
// flavours: the step-scale ADPCM (plain nibbles or a variable-length prefix
// code) and the 49-step ADPCM of modes 2 and 3. Stereo data stores the
// whole left channel and then the whole right one, the right channel's
// first nibble directly after the left channel's last.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

constexpr DWORD PackedHeaderBytes = 44;

struct AdpcmState {
  int32_t predictor = 0;
  int32_t step = 127;  // step-scale flavour; the 49-step flavour keeps its index here
};

enum PackedLayout { PackedMono16, PackedMono8, PackedStereo16, PackedStereo8 };

// What a mode decodes to: layout, flavour (0 step-scale, 1 49-step) and coding
// (0 nibbles, 1 prefix code). Modes without a row of their own are mode 0.
struct PackedMode {
  PackedLayout layout;
  int okiFlavour;
  int prefixCode;
};
PackedMode PackedModeOf(uint32_t mode);

// Decoded samples (per channel) of a PCM data size in a mode.
DWORD PackedFrames(uint32_t mode, DWORD dataBytes);
// The least ADPCM bytes that hold that many samples' codes; a file shorter
// than this lies about its size. (A prefix code takes 2 bits or more.)
uint64_t PackedMinBytes(uint32_t mode, DWORD dataBytes);
// A packed file's claimed PCM size (`file` starts at its mode word), checked
// against its ADPCM data. 1 when the header is whole and honest.
int PackedSizeOk(const BYTE* file, DWORD size, DWORD* dataBytes);

// Decodes the whole sound. `source` is the 44-byte header followed by the
// ADPCM data (`sourceBytes` in all; bytes past the end read as 0). With
// `copyHeader` the header goes to `dest` first and the samples behind it.
// `dest` must hold the data size from the header (plus 44 with the header).
// 1, or 0 when the source has no whole header.
int DecodePackedWave(uint32_t mode, BYTE* dest, const BYTE* source, size_t sourceBytes, int copyHeader);

// Step-scale nibbles, high nibble first, for one side of 16-bit stereo:
// decodes `count` nibbles starting at nibble `firstNibble` of `source`
// (`sourceBytes` long, past the end read as 0), writing every sample at
// `dest` and 4 bytes further each time. Resumable through `state`.
void DecodeAdpcmChannel(AdpcmState* state, int16_t* dest, const BYTE* source, size_t sourceBytes,
                        uint64_t firstNibble, DWORD count);
