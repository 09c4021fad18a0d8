// The interface of a picture plug-in, for the engine and for plug-in
// writers. A plug-in is a native shared object named "*.spi" in the
// program's folder that exports, with C linkage, the functions below
// (GetPluginInfo may be left out; the other three are required, and a
// module without them is not used). Windows plug-ins do not load.
//
// The engine offers a file to each plug-in in turn through IsSupported; the
// first that accepts it is asked for the picture with GetPicture, which
// returns 0 and two blocks: *info a BITMAPINFO (a 40-byte
// BITMAPINFOHEADER, then the colour table for 1, 4 and 8 bits) and *bits
// the pixel rows, bottom-up, each padded to a multiple of 4 bytes. Both
// blocks are allocated by the plug-in with malloc and freed by the engine
// with free. The engine reads only what lies inside the blocks.
#pragma once
#include <cstdint>

extern "C" {

typedef int32_t (*SpiProgressCallback)(int32_t num, int32_t denom, int32_t data);

// Writes text `infoNo` about the plug-in into buffer; returns its length.
typedef int32_t (*SpiGetPluginInfo)(int32_t infoNo, char* buffer, int32_t bufferLength);
// `head` points at the first 2048 bytes of the file (zeros past its end).
// Nonzero: the plug-in reads this file.
typedef int32_t (*SpiIsSupported)(const char* fileName, const void* head);
// Not called by the engine; looked up as a sign of a picture plug-in.
typedef int32_t (*SpiGetPictureInfo)(const char* buffer, int32_t length, uint32_t flag, void* pictureInfo);
// `buffer` holds the whole file (flag 1: in memory). 0 on success.
typedef int32_t (*SpiGetPicture)(const char* buffer, int32_t length, uint32_t flag, void** info, void** bits,
                                 SpiProgressCallback progress, int32_t data);
}
