// The time from a play command to the sound's first sample in the SDL
// device's buffer (the device callback mixing it), with the device's own
// period (512 frames) beside it as the yardstick: no output can start sooner
// than the next callback. The disk driver stands in for a card where there
// is none (SDL_AUDIODRIVER chooses another).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include <unistd.h>

#include "platform/audio/mixer.h"

namespace {

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

void BM_PlayToDeviceBuffer(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  AudioReset();
  if (!AudioOpenDevice()) {
    state.SkipWithError("no SDL audio device");
    return;
  }
  AudioStart();
  std::vector<int16_t> pcm(4410 * 2, 5000);
  SoundBuffer b = SoundBufferCreate(PcmFormat(2, 44100, 16), (DWORD)pcm.size() * 2);
  void* p;
  DWORD got;
  SoundBufferLock(b, 0, (DWORD)pcm.size() * 2, &p, &got);
  for (size_t i = 0; i < pcm.size(); i++) ((int16_t*)p)[i] = pcm[i];
  SoundBufferUnlock(b);
  double worst = 0;
  std::vector<int16_t> mixed;
  for (auto _ : state) {
    SoundBufferStop(b);
    SoundBufferSetPosition(b, 0);
    AudioCaptureEnable(true);
    AudioCaptureTake(&mixed);
    double start = Now(), seen = 0;
    SoundBufferPlay(b, 0);
    while (!seen && Now() - start < 2.0) {
      AudioCaptureTake(&mixed);
      for (int16_t s : mixed)
        if (s) {
          seen = Now();
          break;
        }
      if (!seen) usleep(100);
    }
    double t = (seen ? seen : Now()) - start;
    if (t > worst) worst = t;
    state.SetIterationTime(t);
  }
  AudioCaptureEnable(false);
  state.counters["worst_ms"] = worst * 1000;
  state.counters["device_period_ms"] = 512 * 1000.0 / MixRate;
  AudioCloseDevice();
  AudioReset();
}
BENCHMARK(BM_PlayToDeviceBuffer)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
