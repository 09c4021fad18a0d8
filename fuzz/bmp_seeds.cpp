// .bmp files of 1, 4, 8 and 24 bits, odd widths, keyed and placed across
// the edges.
#include "fuzz/picture_seeds.h"
#include "tests/support/picture_writers.cpp"

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  for (int bpp : {1, 4, 8, 24}) {
    int colours = bpp == 24 ? 256 : 1 << bpp;
    sb::TestPicture p = sb::RandomPicture(5 + bpp, 3 + bpp / 4, bpp == 24 ? 3 : 1, colours, (uint32_t)bpp);
    std::vector<uint32_t> palette(bpp == 24 ? 0 : colours);
    for (size_t i = 0; i < palette.size(); i++) palette[i] = (uint32_t)(i * 0x010203);
    AddPictureSeed(seeds, "bmp" + std::to_string(bpp), {(uint8_t)(bpp % 5), 2, 3, 2, 1, 0},
                   sb::WriteBmp(p, bpp, palette));
  }
}
