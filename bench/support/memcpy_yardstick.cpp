// memcpy measured as the benchmarks' common yardstick.
#include "bench/support/memcpy_yardstick.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Copies the same filled buffer each iteration; the two benchmark barriers keep the compiler from
// dropping a copy that nothing reads.
void MeasureMemcpy(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}
