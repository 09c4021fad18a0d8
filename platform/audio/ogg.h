// The Ogg Vorbis decoder library: the three exports the engine binds (info,
// expand, exit), served by libvorbisfile over an in-memory file image.
// Decoded sounds are interleaved little-endian 16-bit PCM.
#pragma once
#include "platform/wintypes.h"

// 0 success with the channel count (1 or 2), rate and exact PCM byte count;
// 1 not a decodable Ogg Vorbis image (or one that claims more than 512 MB).
using OggInfoFn = int (*)(const BYTE* image, DWORD size, DWORD* channels, DWORD* rate, DWORD* pcmBytes);
// 0 when the whole sound (`*pcmBytes` as the info gave it) was written to `pcm`.
using OggExpandFn = int (*)(BYTE* pcm, const BYTE* image, DWORD size, DWORD* channels, DWORD* rate,
                            DWORD* pcmBytes);
using OggExitFn = int (*)();

struct OggExports {
  OggInfoFn getogginfodll;
  OggExpandFn expoggdll;
  OggExitFn expexitogg;
};

// The library, or null when it cannot be loaded (headless runs can say so).
const OggExports* OggLibraryOpen();
void OggLibraryClose();
// Tests: the library is missing while `missing` is set.
void OggLibrarySetMissing(bool missing);
int OggLibraryIsOpen();
