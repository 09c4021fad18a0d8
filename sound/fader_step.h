// One timer step of a fader, shared by the volume sources and the sound
// channels: the counter runs down, then the level moves by the step and
// stops at 0 or 65535, where end action 0 or 1 ends the fade.
#pragma once
#include <cstdint>

enum FaderStepResult { FaderIdle, FaderMoved, FaderStopSound };

template <class Fader>
FaderStepResult StepFader(Fader& v) {
  if (v.faderCounter == 0) return FaderIdle;
  if (--v.faderCounter != 0) return FaderIdle;
  v.faderCounter = v.faderReload;
  int64_t sum = (int64_t)v.faderLevel + v.faderStep;
  bool limit = sum > 65535 || sum < 0;
  v.faderLevel = sum > 65535 ? 65535 : sum < 0 ? 0 : (int32_t)sum;
  if (!limit || (v.faderEndAction != 0 && v.faderEndAction != 1)) return FaderMoved;
  v.faderCounter = 0;
  return v.faderEndAction == 1 ? FaderStopSound : FaderMoved;
}
