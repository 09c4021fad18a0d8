// Movie decoding with FFmpeg: a file (or bytes in memory) opened as a
// stream of pictures and sound, read ahead on demand. Pictures come out as
// 24-bit blue-green-red rows at the movie's own size; sound as signed
// 16-bit stereo at the mixer's rate, kept in a queue the mixer drains from
// its own thread. Only the container formats a game ships movies in are
// opened, only from plain files, and a movie counts as playable only once
// its first picture has been decoded.
//
//   MovieDecoder* d = MovieDecoderOpenFile("/games/x/op.avi");
//   if (d && MovieDecoderPictureAt(d, ms, bits, stride)) ...show it...
//   if (MovieDecoderEnded(d, ms)) ...the end...
//   MovieDecoderClose(d);
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct MovieDecoder;

// Movies larger than this on either side are refused.
constexpr int MovieMaxSide = 4096;

// Null when the file cannot be opened, holds no picture stream, or its
// first picture does not decode.
MovieDecoder* MovieDecoderOpenFile(const std::string& hostPath);
// The same over bytes the caller keeps alive while the decoder lives.
MovieDecoder* MovieDecoderOpenMemory(const uint8_t* data, size_t size);
void MovieDecoderClose(MovieDecoder* d);

int MovieDecoderWidth(const MovieDecoder* d);
int MovieDecoderHeight(const MovieDecoder* d);
bool MovieDecoderHasSound(const MovieDecoder* d);
// Back to the first picture and the first sound (the source is opened
// again); false when that fails.
bool MovieDecoderRewind(MovieDecoder* d);

// Reads ahead so that the picture due at `ms` (movie time) and the sound
// for a while after it are decoded. When that picture differs from the one
// handed out last it is converted into `bits` (rows of `stride` bytes, the
// movie's size) and the result is true.
bool MovieDecoderPictureAt(MovieDecoder* d, int64_t ms, uint8_t* bits, int stride);
// True once everything is read and `ms` has passed the last picture's end
// and the end of the sound.
bool MovieDecoderEnded(MovieDecoder* d, int64_t ms);
// Movie time when the picture after the one due at `ms` falls due; -1 when
// none is known.
int64_t MovieDecoderNextDue(const MovieDecoder* d, int64_t ms);

// Takes up to `frames` stereo frames of decoded sound (any thread); the
// number taken.
int MovieDecoderTakeSound(MovieDecoder* d, int16_t* out, int frames);
// Decoded sound waiting, in stereo frames.
size_t MovieDecoderSoundQueued(MovieDecoder* d);
