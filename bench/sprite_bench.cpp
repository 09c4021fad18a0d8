// Sprite draws and chip frames over a whole 800 x 600 surface against
// memcpy of the same bytes, and one timer tick of the animation player
// with all 32 slots drawing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/support/bench_window.h"
#include "bench/support/memcpy_yardstick.h"
#include "core/base/script_vars.h"
#include "graphics/anime.h"
#include "graphics/chips.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/sprites.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"
#include "platform/windows/window.h"

namespace {

const int W = 800, H = 600;

// Records 10 (8 bits) and 12 (24 bits) hold an opaque disc on key 0;
// 11 and 13 are destinations. Sprites 0 (8-bit keyed), 1 (8-bit opaque),
// 2 (24-bit keyed) are taken from them; chips 0-8 are 16 x 16 cells.
void SetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  OpenBenchRecords(W, H);
  DetectMmx();
  std::mt19937 rng(5);
  for (int n : {10, 12}) {
    const WindowSurface* s = RecordSurface(n);
    int bytes = s->bitsPerPixel / 8;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        bool inside = (x - 400) * (x - 400) + (y - 300) * (y - 300) < 250 * 250;
        for (int b = 0; b < bytes; b++)
          s->bits[(size_t)y * s->rowBytes + x * bytes + b] = inside ? (BYTE)(1 + rng() % 255) : 0;
      }
  }
  SpriteAlloc(8 << 20);
  GetSprite(10, 0, 0, 0, 0, W, H);
  GetSprite(10, 1, -1, 0, 0, W, H);
  GetSprite24(12, 2, 0, 0, 0, W, H);
  ChipAlloc(1 << 16);
  for (int c = 0; c < 9; c++) GetChip(10, c, -1, 300 + 16 * c, 300, 16, 16);
}

void BM_Memcpy(benchmark::State& state) { MeasureMemcpy(state, (size_t)W * H * state.range(0) / 8); }
BENCHMARK(BM_Memcpy)->Arg(8)->Arg(24);

// Sprite 0 (keyed) or 1 (opaque) into the 8-bit record; bytes are the
// destination's.
void BM_PutSprite8(benchmark::State& state) {
  SetUp();
  int n = (int)state.range(0);
  for (auto _ : state) PutSprite(n, 11, 0, 0, 0);
  state.SetBytesProcessed((int64_t)state.iterations() * W * H);
}
BENCHMARK(BM_PutSprite8)->Arg(0)->Arg(1);

// The keyed 8-bit sprite into the 24-bit record through the palette.
void BM_PutSprite8To24(benchmark::State& state) {
  SetUp();
  for (auto _ : state) PutSprite(0, 13, 0, 0, 0);
  state.SetBytesProcessed((int64_t)state.iterations() * W * H * 3);
}
BENCHMARK(BM_PutSprite8To24);

void BM_PutSprite24(benchmark::State& state) {
  SetUp();
  for (auto _ : state) PutSprite24(2, 13, 0, 0, 0);
  state.SetBytesProcessed((int64_t)state.iterations() * W * H * 3);
}
BENCHMARK(BM_PutSprite24);

// A frame of 16 x 16 chips over the whole 8-bit surface (50 x 38 cells).
void BM_ChipFrame(benchmark::State& state) {
  SetUp();
  int32_t chips[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8}, keys[9];
  for (int32_t& k : keys) k = -1;
  for (auto _ : state) PutChipFrame(11, 0, 0, W / 16, H / 16, chips, keys, 0);
  state.SetBytesProcessed((int64_t)state.iterations() * (W / 16) * 16 * (H / 16) * 16);
}
BENCHMARK(BM_ChipFrame);

// One tick with every slot active: each draws a keyed 64 x 64 sprite,
// fills a 16 x 16 rectangle and waits for the next tick.
void BM_AnimeTick32(benchmark::State& state) {
  SetUp();
  GetSprite(10, 3, 0, 368, 268, 64, 64);
  for (int n = 0; n < AnimeSlotCount; n++) {
    int32_t ops[] = {3, 11, 20 * n, 10, 0, -10, 0, n, 11, 20 * n, 100, 16, 16, AnimeOpWait, 0, AnimeOpJump, 0};
    SetAnimeData(n, 0, ops, sizeof ops / sizeof ops[0]);
    SetAnimePhaseMask(n, 0xFFF);
    RestartAnimeSlot(n);
  }
  SetAnimeOn(1);
  for (auto _ : state) AnimeTick();
  state.SetItemsProcessed((int64_t)state.iterations() * AnimeSlotCount);
}
BENCHMARK(BM_AnimeTick32)->Unit(benchmark::kMicrosecond);

}  // namespace
