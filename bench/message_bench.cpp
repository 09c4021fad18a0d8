// Message-queue throughput: posting and taking messages, and the timer path
// that drives the script (GetMessage jumping the virtual clock to each tick).
#include "platform/host/headless.h"
#include "platform/windows/window.h"

#include <benchmark/benchmark.h>

// Times trips through the message queue. Both benchmarks start from a reset headless host and one
// small window whose procedure leaves everything to DefWindowProc, so the script plays no part in
// the figures.
static LRESULT NullProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

static HWND Setup() {
  HeadlessReset();
  WNDCLASS wc{};
  wc.lpfnWndProc = NullProc;
  wc.lpszClassName = "BENCH";
  RegisterClass(&wc);
  return CreateWindowEx(0, "BENCH", "b", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

static void BM_PostAndTake(benchmark::State& state) {
  HWND h = Setup();
  const int batch = (int)state.range(0);
  for (auto _ : state) {
    // The whole batch is queued before any is taken, so Arg(64) measures a queue 64 messages deep.
    for (int i = 0; i < batch; i++) PostMessage(h, WM_USER, (WPARAM)i, 0);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostAndTake)->Arg(1)->Arg(64);

static void BM_TimerTicks(benchmark::State& state) {
  HWND h = Setup();
  // With no callback, each 55 ms tick arrives as a message for the loop to dispatch.
  SetTimer(h, 100, 55, nullptr);
  MSG m;
  for (auto _ : state) {
    GetMessage(&m, 0, 0, 0);
    DispatchMessage(&m);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerTicks);
