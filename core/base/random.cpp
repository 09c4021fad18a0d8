// The shared random generator (see random.h). Kept to 32-bit unsigned
// arithmetic so the sequence is the same on every host.
#include "core/base/random.h"

static uint32_t RandomState = 1;

void SeedRandom(uint32_t seed) { RandomState = seed; }

int NextRandom() {
  RandomState = RandomState * 214013u + 2531011u;
  return (int)((RandomState >> 16) & RandomMax);
}
