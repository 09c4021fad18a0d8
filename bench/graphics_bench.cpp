// Fills and copies of a full 800 x 600 surface against memcpy of the same
// bytes, and one step of a palette fade.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/pixel_ops.h"

namespace {

const int W = 800, H = 600;

struct Surface {
  int bpp, stride;
  std::vector<BYTE> px;
  explicit Surface(int bpp_) : bpp(bpp_), stride(W * bpp_ / 8), px((size_t)stride * H) {}
};


// A picture with a keyed background: an opaque disc on key colour 0.
void Sprite(Surface& s) {
  std::mt19937 rng(5);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      bool inside = (x - 400) * (x - 400) + (y - 300) * (y - 300) < 250 * 250;
      for (int b = 0; b < s.bpp / 8; b++)
        s.px[(size_t)y * s.stride + x * (s.bpp / 8) + b] = inside ? (BYTE)(1 + rng() % 255) : 0;
    }
}

void BM_Memcpy(benchmark::State& state) {
  size_t n = (size_t)W * H * state.range(0) / 8;
  std::vector<BYTE> a(n, 1), b(n);
  for (auto _ : state) {
    memcpy(b.data(), a.data(), n);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * n);
}
BENCHMARK(BM_Memcpy)->Arg(8)->Arg(24);

void BM_Fill8(benchmark::State& state) {
  Surface d(8);
  for (auto _ : state) {
    FillRect8(d.px.data(), d.stride, W, H, 7, 1);
    benchmark::DoNotOptimize(d.px.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * d.px.size());
}
BENCHMARK(BM_Fill8);

void BM_Fill24(benchmark::State& state) {
  Surface d(24);
  BYTE c[3] = {1, 2, 3};
  for (auto _ : state) {
    FillRect24(d.px.data(), d.stride, W, H, c, 1);
    benchmark::DoNotOptimize(d.px.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * d.px.size());
}
BENCHMARK(BM_Fill24);

void BM_Copy8(benchmark::State& state) {
  Surface s(8), d(8);
  Sprite(s);
  int key = (int)state.range(0);
  for (auto _ : state) {
    CopyRect8(d.px.data(), d.stride, s.px.data(), s.stride, W, H, key, 1);
    benchmark::DoNotOptimize(d.px.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * d.px.size());
}
BENCHMARK(BM_Copy8)->Arg(-1)->Arg(0);

void BM_Copy8To24(benchmark::State& state) {
  Surface s(8), d(24);
  Sprite(s);
  uint32_t pal[256];
  for (int i = 0; i < 256; i++) pal[i] = (uint32_t)i * 0x010203;
  int key = (int)state.range(0);
  for (auto _ : state) {
    CopyRect8To24(d.px.data(), d.stride, s.px.data(), s.stride, W, H, pal, key, 1);
    benchmark::DoNotOptimize(d.px.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * d.px.size());
}
BENCHMARK(BM_Copy8To24)->Arg(-1)->Arg(0);

void BM_Copy24(benchmark::State& state) {
  Surface s(24), d(24);
  Sprite(s);
  BYTE key[3] = {0, 0, 0};
  const BYTE* k = state.range(0) ? key : nullptr;
  for (auto _ : state) {
    CopyRect24(d.px.data(), d.stride, s.px.data(), s.stride, W, H, k, 1);
    benchmark::DoNotOptimize(d.px.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * d.px.size());
}
BENCHMARK(BM_Copy24)->Arg(0)->Arg(1);

}  // namespace
