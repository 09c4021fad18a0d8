// 256-colour pictures: random, flat and tiny, with and without a key,
// placed inside and across the surface.
#include "fuzz/picture_seeds.h"
#include "tests/support/picture_writers.cpp"

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  std::vector<uint32_t> colours(256, 0x00336699);
  for (int i = 0; i < 4; i++) {
    sb::TestPicture p = sb::RandomPicture(2 + 8 * i, 1 + 5 * i, 1, i % 2 ? 256 : 5, (uint32_t)i);
    sb::Grph256Header head;
    head.key = i == 2 ? 1 : 0xFFFF;
    head.x = i - 1, head.y = 2 * i - 3;
    AddPictureSeed(seeds, "random" + std::to_string(i), {0, (uint8_t)(16 * i), 0xFF, 0, 0, 0},
                   sb::WriteGrph256(p, head, colours));
  }
  sb::TestPicture flat{8, 4, std::vector<uint8_t>(32, 7)};
  AddPictureSeed(seeds, "flat", {2, 0, 0xFE, 2, 30, 20}, sb::WriteGrph256(flat, {}, colours));
}
