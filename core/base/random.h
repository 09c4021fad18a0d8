// The engine's one random generator, shared by the script's random statements
// and the screen transitions' table: a linear congruential generator,
// state = state * 214013 + 2531011, each value the state's bits 16-30.
// A program that never seeds it starts from seed 1.
#pragma once
#include <cstdint>

constexpr int RandomMax = 0x7FFF;

void SeedRandom(uint32_t seed);
int NextRandom();  // 0..RandomMax
