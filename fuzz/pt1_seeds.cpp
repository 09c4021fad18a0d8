// .pt1 pictures of the three versions, keyed and placed across the edges.
#include "fuzz/picture_seeds.h"
#include "tests/support/picture_writers.cpp"

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  for (int version = 0; version < 3; version++)
    for (int i = 0; i < 3; i++) {
      int bpp = version == 1 ? 1 : 3;
      sb::TestPicture p = sb::RandomPicture(3 + 9 * i, 2 + 6 * i, bpp, i == 1 ? 4 : 256, (uint32_t)(10 * version + i));
      sb::Pt1Header head;
      head.x = i - 1, head.y = 3 * i - 2;
      // The key is the first pixel's own colour, lowest byte first as the harness unpacks it, so
      // at least one pixel matches; version 1 has a single byte per pixel and stays unkeyed.
      if (i == 2 && version != 1) head.key = p.px[0] | p.px[1] << 8 | p.px[2] << 16;
      // The harness reads these bytes as channel mask (1, 3, then 5) and a zero position shift.
      AddPictureSeed(seeds, "v" + std::to_string(version) + "-" + std::to_string(i), {(uint8_t)(i * 2 + 1), 0, 0},
                     sb::WritePt1(p, version, head, (uint32_t)i));
    }
}
