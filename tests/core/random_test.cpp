// The shared random generator: the classic linear congruential sequence.
#include <gtest/gtest.h>

#include "core/base/random.h"

// Pins the shared generator to known outputs, to a restart on reseeding and to its recurrence.
TEST(Random, FromSeedOneGivesTheClassicSequence) {
  SeedRandom(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int v : expected) EXPECT_EQ(NextRandom(), v);
}

TEST(Random, SeedingRestartsTheSequence) {
  SeedRandom(127);
  int first[5];
  for (int& v : first) v = NextRandom();
  SeedRandom(127);
  for (int v : first) EXPECT_EQ(NextRandom(), v);
}

TEST(Random, FollowsTheRecurrenceAndStaysInRange) {
  uint32_t state = 0xDEADBEEF;
  SeedRandom(state);
  for (int i = 0; i < 1000; i++) {
    // Unsigned 32-bit arithmetic supplies the wrap modulo 2^32.
    state = state * 214013u + 2531011u;
    int v = NextRandom();
    // Bits 16 to 30 are the output: seed 1 steps to 2745024, which gives 41.
    ASSERT_EQ(v, (int)((state >> 16) & 0x7FFF));
    ASSERT_GE(v, 0);
    ASSERT_LE(v, RandomMax);
  }
}
