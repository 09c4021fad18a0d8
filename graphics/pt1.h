// The engine's 24-bit picture format: a 32-byte header (version, key,
// position, size), then the pixels in one of three codings: version 2 a
// lossless predictive code, version 1 one LZSS-packed 8-bit plane drawn as
// grey or into the channels of the channel mask, version 0 LZSS-packed
// blue, green, red bytes. DrawPt1 places the picture and decodes it into a
// 24-bit record; the picture is cut to the surface and a stream that ends
// early stops it there.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/picture_rows.h"
#include "platform/wintypes.h"

constexpr size_t Pt1HeaderSize = 32;

// The channels version 1 draws into: 1 blue, 2 green, 4 red, other values
// all three. The loadgrph command sets it before every load (7 by default).
void SetPt1ChannelMask(int mask);

// Draws the .pt1 image into 24-bit record n. Key: -1 the header's, -2 none,
// other: that colour 0x00RRGGBB. Position mode: -1 the header's place, 1
// the placement's (x, y) plus the header's, other: the placement's. The
// placed x, y and the header's width and height go back to `place`
// (x, y, width, height; x and y are read first).
void DrawPt1(const char* name, int n, const BYTE* image, size_t size, int32_t key, int positionMode,
             int32_t place[4]);

// The decoders on a target: `x`, `y` where the picture's top-left lands;
// keyBgr null for none.
void Pt1DecodePredictive(const BYTE* data, size_t size, const PictureTarget& t, int64_t x, int64_t y,
                         int64_t width, int64_t height, const BYTE* keyBgr);
void Pt1DecodeLzss(const BYTE* data, size_t size, const PictureTarget& t, int64_t x, int64_t y, int64_t width,
                   int64_t height, const BYTE* keyBgr, int version, int channelMask);
