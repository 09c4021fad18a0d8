// The choice screen's costs per pointer move and per screen: the hit test
// of 256 area choices and of 256 click areas for one move (the worst case,
// a point outside all of them, so every entry is looked at), a whole
// pointer move through the choice handler, and one full redraw of a
// 20-item text choice screen (three layers laid out and drawn, every look
// copied into the target) against memcpy of the bytes that redraw writes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/support/bench_window.h"
#include "bench/support/memcpy_yardstick.h"
#include "core/base/script_vars.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"
#include "platform/windows/window.h"
#include "text/choices.h"
#include "text/click_areas.h"
#include "text/kanji_window.h"
#include "text/text_attrs.h"
#include "text/text_font.h"

namespace {

const int W = 800, H = 600, AreaW = 400, AreaH = 480, Items = 20;


void SetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  HWND main = OpenBenchWindow(W, H);
  MakeBenchMainRecord(main, W, H, 8);
  CreateKanjiWindow(main, 1632, 1204);
  CreateTextFont(16, 0, "ＭＳ ゴシック");
  CreateSelectLayers(W, H);
}

// 256 area choices of 40 x 20 in a 16 x 16 grid at offset (0, 0).
void AreaChoiceGrid() {
  ClearChoices();
  for (int i = 0; i < 256; i++)
    AddAreaChoice(i, i, (i % 16) * 50, (i / 16) * 30, 40, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  SelectState.offsetX = SelectState.offsetY = 0;
  SelectState.target = MainWindowRecord;
}

void BM_HitTest256AreaChoices(benchmark::State& state) {
  SetUp();
  AreaChoiceGrid();
  int x = 0;
  for (auto _ : state) {
    // Between the columns: no choice there, all 256 are tested.
    int32_t c = ChoiceAt(45 + (x++ & 7) * 50, 25, false);
    benchmark::DoNotOptimize(c);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * 256);
}
BENCHMARK(BM_HitTest256AreaChoices)->Unit(benchmark::kMicrosecond);

// The choice handler's pointer move over a hovered choice (the last one):
// every choice up to it is tested, nothing is redrawn.
void BM_MouseMoveOver256AreaChoices(benchmark::State& state) {
  SetUp();
  AreaChoiceGrid();
  SelectState.current = 255;
  SelectState.look = LookHover;
  for (auto _ : state) SelectMouseMove(MainWindowRecord, 15 * 50 + 5, 15 * 30 + 5);
  state.SetItemsProcessed((int64_t)state.iterations() * 256);
}
BENCHMARK(BM_MouseMoveOver256AreaChoices)->Unit(benchmark::kMicrosecond);

void BM_HitTest256ClickAreas(benchmark::State& state) {
  SetUp();
  for (int i = 0; i < ClickAreaCount; i++) {
    const int32_t f[15] = {i, MainWindowRecord, (i % 16) * 50, (i / 16) * 30, 40, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    SetClickArea(i, f);
  }
  int x = 0;
  for (auto _ : state) {
    int n = ClickAreaAt(MainWindowRecord, 45 + (x++ & 7) * 50, 25);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * ClickAreaCount);
  for (int i = 0; i < ClickAreaCount; i++) ClearClickArea(i);
}
BENCHMARK(BM_HitTest256ClickAreas)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw20TextChoices(benchmark::State& state) {
  SetUp();
  ClearChoices();
  SetTextVertical(0);
  for (int i = 0; i < Items; i++) AddTextChoice(i, ("選択肢その" + std::to_string(i + 1) + " を選ぶ").c_str());
  for (auto _ : state) {
    int ok = Select(100, 1, EngineColourTable, MainWindowRecord, 100, 60, AreaW, AreaH);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * Items);
}
BENCHMARK(BM_FullRedraw20TextChoices)->Unit(benchmark::kMicrosecond);

// The bytes one redraw writes: the three layers' backgrounds and the looks
// copied into the target, 8-bit.
void BM_MemcpyOfTheRedrawnBytes(benchmark::State& state) { MeasureMemcpy(state, (size_t)AreaW * AreaH * 4); }
BENCHMARK(BM_MemcpyOfTheRedrawnBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
