// LZSS throughput on a 1 MiB buffer that mixes text, runs, noise and
// repeats, roughly what scripts and pictures look like.
#include "files/lzss.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

// Times the encoder and the decoder on the same generated input. The generator has a fixed seed,
// so both benchmarks and every run see identical bytes. Each benchmark prepares its buffers before
// the timed loop; the decoder's input is packed there once, and its output is compared with the
// source after the loop.
static std::vector<BYTE> MixedBuffer() {
  std::mt19937 rng(1234);
  std::vector<BYTE> out;
  const size_t size = 1 << 20;
  const char* words[] = {"window ", "picture ", "\x82\xa0\x82\xa2\x82\xa4", "message ", "\r\n", "0000"};
  while (out.size() < size) {
    switch (rng() % 4) {
      case 0: {
        const char* w = words[rng() % 6];
        out.insert(out.end(), w, w + strlen(w));
        break;
      }
      case 1:
        out.insert(out.end(), 1 + rng() % 100, (BYTE)rng());
        break;
      case 2:
        for (int i = rng() % 32; i > 0; i--) out.push_back((BYTE)rng());
        break;
      default:
        // The copy reaches back up to 4000 bytes, so it waits until that much exists; before that
        // this case adds nothing.
        if (out.size() > 4096) {
          size_t from = out.size() - 1 - rng() % 4000;
          size_t len = 1 + rng() % 48;
          // Reads from the growing buffer, so a copy longer than its distance repeats bytes it has
          // just written.
          for (size_t i = 0; i < len; i++) out.push_back(out[from + i]);
        }
    }
  }
  out.resize(size);
  return out;
}

static void BM_LzssEncode(benchmark::State& state) {
  std::vector<BYTE> src = MixedBuffer();
  // Leaves an eighth plus 16 bytes of room for input that grows when packed.
  std::vector<BYTE> dst(src.size() * 9 / 8 + 16);
  DWORD n = 0;
  for (auto _ : state) {
    n = LzssEncode(src.data(), (DWORD)src.size(), dst.data(), (DWORD)dst.size());
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)src.size());
  // Packed size over original size, so smaller is better.
  state.counters["ratio"] = (double)n / (double)src.size();
}
BENCHMARK(BM_LzssEncode);

static void BM_LzssDecode(benchmark::State& state) {
  std::vector<BYTE> src = MixedBuffer();
  std::vector<BYTE> packed(src.size() * 9 / 8 + 16);
  DWORD n = LzssEncode(src.data(), (DWORD)src.size(), packed.data(), (DWORD)packed.size());
  packed.resize(n);
  std::vector<BYTE> out(src.size());
  for (auto _ : state) {
    LzssDecode(packed.data(), n, out.data(), LzssNoLimit);
    benchmark::ClobberMemory();
  }
  if (out != src) state.SkipWithError("round trip failed");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)src.size());
}
BENCHMARK(BM_LzssDecode);
