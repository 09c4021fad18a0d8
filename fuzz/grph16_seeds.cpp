// 16-colour pictures with each header shape: no colour table, an entry
// mask, a nibble table.
#include "fuzz/picture_seeds.h"
#include "tests/support/picture_writers.cpp"

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  const int flags[] = {0, 0x10, 0x40, 0x20, 0x60};
  std::vector<uint8_t> grb(48);
  for (int i = 0; i < 48; i++) grb[i] = (uint8_t)(i % 16);
  for (int i = 0; i < 5; i++) {
    sb::TestPicture p = sb::RandomPicture(8 * (1 + i % 3), 2 + 3 * i, 1, 16, (uint32_t)i + 40);
    sb::Grph16Header head;
    head.flags = flags[i];
    head.key = i == 3 ? 2 : 0xFF;
    head.mask = 0x00FF;
    head.x8 = i % 2, head.y = i - 2;
    AddPictureSeed(seeds, "random" + std::to_string(i), {(uint8_t)(i % 3), (uint8_t)(16 * i), 0xFF, 0, 0, 0},
                   sb::WriteGrph16(p, head, grb));
  }
}
