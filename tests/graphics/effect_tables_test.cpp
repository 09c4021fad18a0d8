// The transitions' random table: the first 127 values of the shared
// generator seeded with 127, and script random numbers going on from there.
#include <gtest/gtest.h>

#include "core/base/random.h"
#include "graphics/effect_tables.h"

TEST(RandomTable, HoldsTheLowBytesOfTheFirst127Values) {
  BuildRandomTable();
  uint32_t state = 127;
  for (int i = 0; i < 127; i++) {
    state = state * 214013u + 2531011u;
    ASSERT_EQ(RandomTable[i], (uint8_t)((state >> 16) & 0x7FFF)) << i;
  }
  EXPECT_EQ(RandomTable[127], 0);
  // The next script random number is the 128th value.
  state = state * 214013u + 2531011u;
  EXPECT_EQ(NextRandom(), (int)((state >> 16) & 0x7FFF));
}
