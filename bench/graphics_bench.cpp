// Fills and copies of a full 800 x 600 surface against memcpy of the same
// bytes: the kernels alone at each vector width the processor has (0 one by
// one, 1 SSE2, 2 AVX2, 3 AVX-512; 8-to-24 copies of a keyed sprite and of
// noise) and through ClsWindow and CopyWindowRect on window records; and
// one step of a palette fade with the main window and a popup shown; and
// the measurement that picks each operation's vector width.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/support/bench_window.h"
#include "bench/support/memcpy_yardstick.h"
#include "core/base/script_vars.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"
#include "platform/windows/window.h"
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

// Takes the kernels' vector width from the benchmark's argument `arg`; the
// `fast` flag to pass them, or -1 (the run is skipped) when the processor
// lacks that width.
int UseWidth(benchmark::State& state, int arg) {
  int level = (int)state.range(arg);
  if (level == 0) return 0;
  if (SetPixelVectorLevel(level) != level) {
    state.SkipWithError("the processor lacks this vector width");
    return -1;
  }
  return 1;
}

void BM_Memcpy(benchmark::State& state) { MeasureMemcpy(state, (size_t)W * H * state.range(0) / 8); }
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
  int fast = UseWidth(state, 0);
  if (fast < 0) return;
  for (auto _ : state) {
    FillRect24(d.px.data(), d.stride, W, H, c, fast);
    benchmark::DoNotOptimize(d.px.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * d.px.size());
}
BENCHMARK(BM_Fill24)->DenseRange(0, 3);

void BM_Copy8(benchmark::State& state) {
  Surface s(8), d(8);
  Sprite(s);
  int key = (int)state.range(0);
  int fast = UseWidth(state, 1);
  if (fast < 0) return;
  for (auto _ : state) {
    CopyRect8(d.px.data(), d.stride, s.px.data(), s.stride, W, H, key, fast);
    benchmark::DoNotOptimize(d.px.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * d.px.size());
}
// Arguments: key, vector width.
BENCHMARK(BM_Copy8)->ArgsProduct({{-1, 0}, {0, 1, 2, 3}});

// The 8-to-24 copy of a source `fill` makes.
static void Copy8To24(benchmark::State& state, void (*fill)(Surface&)) {
  Surface s(8), d(24);
  fill(s);
  uint32_t pal[256];
  for (int i = 0; i < 256; i++) pal[i] = (uint32_t)i * 0x010203;
  int key = (int)state.range(0);
  int fast = UseWidth(state, 1);
  if (fast < 0) return;
  for (auto _ : state) {
    CopyRect8To24(d.px.data(), d.stride, s.px.data(), s.stride, W, H, pal, key, fast);
    benchmark::DoNotOptimize(d.px.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * d.px.size());
}

void BM_Copy8To24(benchmark::State& state) { Copy8To24(state, Sprite); }
BENCHMARK(BM_Copy8To24)->ArgsProduct({{-1, 0}, {0, 1, 2, 3}});

// The same with a different index at random in every pixel (no flat areas,
// every colour looked up).
void BM_Copy8To24Noise(benchmark::State& state) {
  Copy8To24(state, [](Surface& s) {
    std::mt19937 rng(9);
    for (BYTE& b : s.px) b = (BYTE)rng();
  });
}
BENCHMARK(BM_Copy8To24Noise)->ArgsProduct({{-1, 0}, {0, 1, 2, 3}});

void BM_Copy24(benchmark::State& state) {
  Surface s(24), d(24);
  Sprite(s);
  BYTE key[3] = {0, 0, 0};
  const BYTE* k = state.range(0) ? key : nullptr;
  int fast = UseWidth(state, 1);
  if (fast < 0) return;
  for (auto _ : state) {
    CopyRect24(d.px.data(), d.stride, s.px.data(), s.stride, W, H, k, fast);
    benchmark::DoNotOptimize(d.px.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * d.px.size());
}
// Arguments: keyed, vector width.
BENCHMARK(BM_Copy24)->ArgsProduct({{0, 1}, {0, 1, 2, 3}});

// The measurement that picks a width for one operation (Arg: the
// operation, as numbered in pixel_ops.h), as it runs at the operation's
// first use; the counters give each width's best time on its fixture (ns)
// and the width picked.
void BM_MeasureKernel(benchmark::State& state) {
  int kernel = (int)state.range(0);
  int64_t ns[4] = {};
  int picked = 0;
  for (auto _ : state) picked = MeasurePixelKernel(kernel, ns);
  state.counters["sse2_ns"] = (double)ns[PixelVectorSse2];
  state.counters["avx2_ns"] = (double)ns[PixelVectorAvx2];
  state.counters["avx512_ns"] = (double)ns[PixelVectorAvx512];
  state.counters["picked"] = picked;
}
BENCHMARK(BM_MeasureKernel)->DenseRange(0, PixelKernelCount - 1)->Unit(benchmark::kMicrosecond);

// Window records on the headless platform: record 0 shown in the main
// window, off-screen records 8 bits (10, 11) and 24 bits (12, 13), a shown
// 8-bit popup (14).
void SetUpRecords() {
  static bool done = false;
  if (done) return;
  done = true;
  HWND main = OpenBenchRecords(W, H);
  MakeBenchRecord(main, 14, 1, 400, 300, 8);
  DetectMmx();
  SetPixelVectorLevel(PixelVectorMeasured);
  // Sources: the keyed disc picture.
  for (int n : {10, 12}) {
    const WindowSurface* s = RecordSurface(n);
    Surface pic(s->bitsPerPixel);
    Sprite(pic);
    for (int y = 0; y < H; y++) memcpy(s->bits + (size_t)y * s->rowBytes, pic.px.data() + (size_t)y * pic.stride, pic.stride);
  }
}

void BM_ClsWindow(benchmark::State& state) {
  SetUpRecords();
  int n = (int)state.range(0);
  for (auto _ : state) ClsWindow(0, 0x123456, n == 13, n, 0, 0, W, H, 0);
  state.SetBytesProcessed((int64_t)state.iterations() * W * H * RecordSurface(n)->bitsPerPixel / 8);
}
BENCHMARK(BM_ClsWindow)->Arg(11)->Arg(13);

// Arguments: source record, destination record, key.
void BM_CopyWindowRect(benchmark::State& state) {
  SetUpRecords();
  int src = (int)state.range(0), dst = (int)state.range(1), key = (int)state.range(2);
  for (auto _ : state) CopyWindowRect(0, key, 0, src, 0, 0, W, H, dst, 0, 0, 0);
  state.SetBytesProcessed((int64_t)state.iterations() * W * H * RecordSurface(dst)->bitsPerPixel / 8);
}
BENCHMARK(BM_CopyWindowRect)
    ->Args({10, 11, -1})
    ->Args({10, 11, 0})
    ->Args({12, 13, -1})
    ->Args({12, 13, 0})
    ->Args({10, 13, -1})
    ->Args({10, 13, 0});

// One timed-fade step: the level moves, entries 10-245 are faded, and every
// 8-bit surface gets the table, the shown ones redrawn.
void BM_FadeStep(benchmark::State& state) {
  SetUpRecords();
  SetVar(VarFadeStep, 1);
  for (auto _ : state) {
    SetVar(VarFadeTarget, GetVar(VarFadeLevel) > 256 ? 0 : 511);
    StepPaletteFade();
  }
}
BENCHMARK(BM_FadeStep);

// The screen update of the whole main window alone.
void BM_PresentMain(benchmark::State& state) {
  SetUpRecords();
  for (auto _ : state) UpdateWindowRect(0, 0, 0, W, H);
  state.SetItemsProcessed((int64_t)state.iterations() * W * H);
}
BENCHMARK(BM_PresentMain);

}  // namespace
