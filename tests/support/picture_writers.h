// Writers of test pictures in every format the engine reads, written from
// the formats' layouts: .bmp of 1, 4, 8 and 24 bits; the 256- and
// 16-colour formats (pair coder choosing copies greedily and literals
// otherwise, so every code shape appears); .pt1 versions 0 and 1 (LZSS)
// and 2 (predictive, with a seeded choice among the valid codes).
#pragma once
#include <cstdint>
#include <vector>

namespace sb {

using Bytes = std::vector<uint8_t>;

// A picture of w x h pixels, rows top-down: indexes (1 byte) or blue,
// green, red (3 bytes).
struct TestPicture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
};

// .bmp with a 40-byte info header, bottom-up rows padded to 4 bytes; for
// 1-8 bits `palette` holds 0x00RRGGBB entries (the table written with
// palette.size() entries and biClrUsed set to that count).
Bytes WriteBmp(const TestPicture& pic, int bpp, const std::vector<uint32_t>& palette);

// The 256-colour format: colour entries (flag, green, red, blue) from
// `colours` 0x00RRGGBB for the entries marked in `present` (all when empty).
struct Grph256Header {
  int key = 0xFFFF, x = 0, y = 0;
};
Bytes WriteGrph256(const TestPicture& pic, const Grph256Header& head, const std::vector<uint32_t>& colours,
                   const std::vector<bool>& present = {});

// The 16-colour format: width in units of 8 pixels (pic.w a multiple of
// 8), pixels 0-15; colours 16 entries of (green, red, blue) 4-bit values.
struct Grph16Header {
  int flags = 0, key = 0xFF, x8 = 0, y = 0, mask = 0xFFFF;
};
Bytes WriteGrph16(const TestPicture& pic, const Grph16Header& head, const std::vector<uint8_t>& grb48);

// .pt1: version 0 (pic 3 bytes a pixel), 1 (1 byte a pixel) or 2.
struct Pt1Header {
  int32_t key = -1, x = 0, y = 0;
};
Bytes WritePt1(const TestPicture& pic, int version, const Pt1Header& head, uint32_t seed = 1);

// Random pictures with runs and repeats, so that copies find matches.
TestPicture RandomPicture(int w, int h, int bytesPerPixel, int colours, uint32_t seed);

}  // namespace sb
