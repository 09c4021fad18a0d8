// Tables the screen transitions read, built once at start-up.
#pragma once
#include <cstdint>

// Low bytes of the first 127 values of the shared generator seeded with 127;
// entry 127 is 0. The player only.
extern uint8_t RandomTable[128];

// Seeds the shared generator with 127 and takes its first 127 values, so
// script random numbers that are not seeded again go on from that state.
void BuildRandomTable();
