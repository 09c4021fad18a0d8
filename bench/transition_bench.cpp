// One step of each family of screen transitions on an 800 x 600 24-bit
// window, measured as whole effects on the headless backend (its virtual
// clock makes the pacing cost nothing) divided by their steps: drawing,
// blending and showing the frame. The yardstick is memcpy of one frame's
// bytes in the same run; a step must leave most of its 20-40 ms free.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/support/bench_window.h"
#include "bench/support/memcpy_yardstick.h"
#include "graphics/effect_tables.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/screen_effect.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"
#include "platform/windows/window.h"

namespace {

const int W = 800, H = 600;
const size_t FrameBytes = (size_t)W * H * 3;

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

HWND MainWindow = 0;

// Record 0 as a shown 800 x 600 24-bit window, record 5 as four frames of
// random pictures below each other.
void OpenScreen() {
  if (MainWindow) return;
  HeadlessReset();
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "TARVI_Main";
  RegisterClass(&wc);
  MainWindow = CreateWindowEx(0, "TARVI_Main", "bench", WS_POPUP | WS_VISIBLE, 0, 0, W, H, 0, 0, 0, nullptr);
  AttachMainWindow(MainWindow);
  MakeBenchMainRecord(MainWindow, W, H, 24);
  WindowTable[5].width = W, WindowTable[5].height = 4 * H, WindowTable[5].kind = 0;
  CreateDIB(MainWindow, 5, EngineColourTable, 24);
  const WindowSurface* b = RecordSurface(5);
  std::mt19937 rng(7);
  for (size_t i = 0; i < (size_t)b->rowBytes * b->height; i++) b->bits[i] = (BYTE)rng();
  BuildSineTable();
  BuildRampTable();
  StoreScreenSize();
  MmxAvailable = 1;
}

void BM_MemcpyFrame(benchmark::State& state) { MeasureMemcpy(state, FrameBytes); }
BENCHMARK(BM_MemcpyFrame);

// Args: effect, its drawn steps. The "step" counter is the time of one.
void BM_EffectStep(benchmark::State& state) {
  OpenScreen();
  int effect = (int)state.range(0), steps = (int)state.range(1);
  for (auto _ : state) ScreenEffect(MainWindow, 0, 5, effect);
  state.SetBytesProcessed((int64_t)state.iterations() * steps * FrameBytes);
  state.counters["step"] =
      benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Stepwise: bands shown (1), columns copied and shown (6), every 16th row
// (9), sliding rows (13). Blends: sweep (101), interleave (103), wave
// (106), rippling fade (108), map dissolve (109), wipe (111).
BENCHMARK(BM_EffectStep)
    ->Args({1, 21})
    ->Args({6, 21})
    ->Args({9, 17})
    ->Args({13, 61})
    ->Args({101, 41})
    ->Args({103, 17})
    ->Args({106, 33})
    ->Args({108, 33})
    ->Args({109, 19})
    ->Args({111, 47})
    ->Unit(benchmark::kMillisecond);

}  // namespace
