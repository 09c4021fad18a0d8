// Animation lists that use every op code with operands that reach the
// seed windows and sprites, some with waits, jumps and loops.
#include <string>

#include "fuzz/fuzz_target.h"
#include "graphics/anime.h"

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name,
                const std::vector<std::vector<int32_t>>& slots) {
  FuzzSeed s{name, {}};
  for (const auto& ops : slots) {
    uint16_t mask = 0xFFF, words = (uint16_t)ops.size();
    s.bytes.insert(s.bytes.end(), {(uint8_t)mask, (uint8_t)(mask >> 8), (uint8_t)words, (uint8_t)(words >> 8)});
    for (int32_t w : ops)
      for (int b = 0; b < 4; b++) s.bytes.push_back((uint8_t)((uint32_t)w >> (8 * b)));
  }
  seeds->push_back(s);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  // Every op code once, operands in the seed windows (1-5) and sprites (0-2).
  std::vector<int32_t> every;
  for (int32_t op = -52; op <= -4; op++) {
    int words = AnimeOpWords(op);
    every.push_back(op);
    for (int i = 1; i < words; i++) every.push_back(i % 3 == 1 ? 2 + i % 2 : (i * 5) % 20);
  }
  for (int32_t sprite : {0, 1, 2, 7}) every.insert(every.end(), {sprite, 1 + sprite % 5, 3, 2, 1});
  every.push_back(AnimeOpEnd);
  Add(seeds, "every-op", {every});
  Add(seeds, "blink", {{-10, 0, 1, 1, 0, 0, 8, 8, AnimeOpWait, 2, -10, 0, 0, 1, 0, 0, 8, 8, AnimeOpWait, 2,
                        AnimeOpJump, 0}});
  Add(seeds, "flip", {{-12, 2, 3, AnimeOpWait, 0, -5, 0, -1, 2, 0, 0, 16, 8, 4, 0, 0, AnimeOpJump, 0},
                      {0, 5, 4, 1, 1, AnimeOpWait, 1, 2, 4, 0, 0, 0, AnimeOpEnd}});
  Add(seeds, "tone", {{-13, 0x808080, 2, 0, 0, 16, 8, 4, 0, 0, -31, 0x404040, 2, 0, 0, 3, 0, 0, 16, 8, 4, 0, 0,
                       AnimeOpWait, 0, AnimeOpJump, 0}});
}
