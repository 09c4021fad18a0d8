// What the processor offers the pixel code.
#pragma once
#include <cstdint>

// 1 when the processor has the 64-bit integer vector instructions the
// keyed copies were first written for (every x86-64 processor has them and
// their SSE2 successors); 0 elsewhere.
int CpuHasMmx();

// The widest integer vectors the processor and the system offer the pixel
// kernels: 0 none, 1 SSE2 (16 bytes), 2 AVX2 (32 bytes), 3 AVX-512 with
// byte operations and byte permutes (64 bytes: F, BW, VL, VBMI).
int CpuVectorLevel();

// Host nanoseconds from a steady counter, for timing one kernel against
// another (never the game's clock, which may be virtual).
int64_t CpuNanos();
