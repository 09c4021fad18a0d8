// Stereo 16-bit frames as tests read them from the captured mix or from a
// sound device's file: the stretch that sounds, and runs of silence in it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The frames from the first whose left sample sounds to the last such one;
// empty when nothing sounds.
inline std::vector<int16_t> SoundingFrames(const int16_t* f, size_t frames) {
  size_t first = 0, last = 0;
  while (first < frames && f[2 * first] == 0) first++;
  for (size_t i = first; i < frames; i++)
    if (f[2 * i] != 0) last = i + 1;
  if (first >= last) return {};
  return std::vector<int16_t>(f + 2 * first, f + 2 * last);
}

// The longest run of frames silent on both sides, and where it starts.
inline size_t LongestSilence(const int16_t* f, size_t frames, size_t* at = nullptr) {
  size_t best = 0, run = 0;
  for (size_t i = 0; i < frames; i++) {
    run = f[2 * i] == 0 && f[2 * i + 1] == 0 ? run + 1 : 0;
    if (run > best) {
      best = run;
      if (at) *at = i + 1 - run;
    }
  }
  return best;
}
