// The transitions' fixed tables (see effect_tables.h).
#include "graphics/effect_tables.h"

#include "core/base/random.h"

uint8_t RandomTable[128];

void BuildRandomTable() {
  SeedRandom(127);
  for (int i = 0; i < 127; i++) RandomTable[i] = (uint8_t)NextRandom();
  RandomTable[127] = 0;
}
