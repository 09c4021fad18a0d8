// The yardstick most benchmarks measure against in the same run: memcpy of
// as many bytes as the measured operation writes.
#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>

// Copies `bytes` bytes between two buffers once an iteration; the bytes
// are the throughput.
void MeasureMemcpy(benchmark::State& state, size_t bytes);
