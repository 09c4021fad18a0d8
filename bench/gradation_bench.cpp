// The gradation rows over a whole 800 x 600 24-bit surface (tone copy,
// constant, mask and RGBA blends), table path and every vector width the
// processor has (0 tables, 1 SSE2, 2 AVX2, 3 AVX-512, 4 the width measured
// fastest at first use), against memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/support/memcpy_yardstick.h"
#include "graphics/gradation.h"
#include "graphics/pixel_ops.h"

namespace {

const int W = 800, H = 600;
const size_t Bytes = (size_t)W * H * 3;

std::vector<BYTE> Random(size_t n, int seed) {
  std::mt19937 rng(seed);
  std::vector<BYTE> v(n);
  for (auto& b : v) b = (BYTE)rng();
  return v;
}

void BM_Memcpy24(benchmark::State& state) { MeasureMemcpy(state, Bytes); }
BENCHMARK(BM_Memcpy24);

// Arg: 0 table rows, 1-3 that vector width, 4 the measured choice.
template <typename Row>
void RunRows(benchmark::State& state, Row row) {
  int level = (int)state.range(0);
  if (level >= PixelVectorSse2 && level <= PixelVectorAvx512 && SetPixelVectorLevel(level) != level) {
    state.SkipWithError("the processor lacks this vector width");
    return;
  }
  if (level > PixelVectorAvx512) SetPixelVectorLevel(PixelVectorMeasured);
  int fast = level > 0;
  for (auto _ : state) {
    for (int y = 0; y < H; y++) row(y, fast);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * Bytes);
  SetPixelVectorLevel(PixelVectorMeasured);
}

void BM_ToneCopy(benchmark::State& state) {
  std::vector<BYTE> a = Random(Bytes, 2), d(Bytes);
  const BYTE lev[3] = {64, 200, 128};
  RunRows(state, [&](int y, int fast) { ToneRow(d.data() + y * W * 3, a.data() + y * W * 3, W, lev, fast); });
}
BENCHMARK(BM_ToneCopy)->DenseRange(0, 4);

void BM_BlendConst(benchmark::State& state) {
  std::vector<BYTE> a = Random(Bytes, 3), b = Random(Bytes, 4), d(Bytes);
  const BYTE lev[3] = {90, 90, 90};
  RunRows(state, [&](int y, int fast) {
    size_t o = (size_t)y * W * 3;
    BlendConstRow(d.data() + o, a.data() + o, b.data() + o, W, lev, fast);
  });
}
BENCHMARK(BM_BlendConst)->DenseRange(0, 4);

void BM_BlendMask(benchmark::State& state) {
  std::vector<BYTE> a = Random(Bytes, 5), b = Random(Bytes, 6), m = Random(Bytes, 7), d(Bytes);
  RunRows(state, [&](int y, int fast) {
    size_t o = (size_t)y * W * 3;
    BlendMaskRow(d.data() + o, a.data() + o, b.data() + o, m.data() + o, -1, W, fast);
  });
}
BENCHMARK(BM_BlendMask)->DenseRange(0, 4);

void BM_BlendRgba(benchmark::State& state) {
  std::vector<BYTE> p = Random((size_t)W * H * 4, 8), d = Random(Bytes, 9);
  RunRows(state, [&](int y, int fast) { BlendRgbaRow(d.data() + (size_t)y * W * 3, p.data() + (size_t)y * W * 4, W, fast); });
}
BENCHMARK(BM_BlendRgba)->DenseRange(0, 4);

}  // namespace
