// Ogg Vorbis fixtures encoded in the test run with libvorbisenc.
#pragma once
#include <cstdint>
#include <vector>

// Encodes interleaved 16-bit samples (`channels` 1 or 2) at `rate` as an Ogg
// Vorbis file image.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int channels, long rate);
