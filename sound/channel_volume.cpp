// Channel volumes, volume sliders and channel faders (see channel_volume.h).
#include "sound/channel_volume.h"

#include <cstring>

#include "core/base/build.h"
#include "core/base/expand.h"
#include "core/base/script_vars.h"
#include "core/base/window_state.h"
#include "sound/channels.h"
#include "sound/fader_step.h"

// Holds the volume state of each sound channel and the settings of the volume sliders. A channel's
// base volume is a given number or is read from the script variable of a slider, chosen by index
// or by the sound id range it covers; the fader level then scales it. The setters only change
// these tables, and ApplyChannelVolumes or a fader tick calls SetChannelVolume afterwards.
static ChannelVolumeState Volumes[SoundChannelCount];
static VolumeSliderState Sliders[MaxVolumeSliders];

static int SliderCount() {
  int n = CurrentBuild ? CurrentBuild->mixerSliderCount : 7;
  // The clamp keeps every index that ValidSlider accepts inside Sliders, whatever count the build
  // gives.
  return n < 0 ? 0 : n > MaxVolumeSliders ? MaxVolumeSliders : n;
}

static bool ValidSlider(int32_t slider) { return slider >= 0 && slider < SliderCount(); }

ChannelVolumeState* ChannelVolumeOf(int channel) {
  return channel >= 0 && channel < SoundChannelCount ? &Volumes[channel] : nullptr;
}

const VolumeSliderState* VolumeSliderOf(int slider) { return ValidSlider(slider) ? &Sliders[slider] : nullptr; }

uint32_t GetChannelVolume(int channel) {
  const ChannelVolumeState* v = ChannelVolumeOf(channel);
  if (!v) return 0;
  // Full base and full fader, 65535 each, still fit 32 bits when multiplied and give 65534.
  return ((uint32_t)v->base * (uint32_t)v->faderLevel) >> 16;
}

// A slider's variable, when it has one inside the script variables.
static int32_t VariableVolume(int32_t variable) {
  if (variable < 0 || (uint32_t)variable >= ScriptVarCount) return 65535;
  return GetVar((uint32_t)variable);
}

int32_t SliderVolume(int32_t slider) {
  if (!ValidSlider(slider)) return 65535;
  return VariableVolume(Sliders[slider].variable);
}

int32_t SoundIdVolume(int32_t soundId) {
  // Both ends of a range count, and where ranges overlap the lowest slider wins.
  for (int s = 0; s < SliderCount(); s++) {
    const VolumeSliderState& v = Sliders[s];
    if (v.rangeLow != -1 && v.rangeLow <= soundId && soundId <= v.rangeHigh) return VariableVolume(v.variable);
  }
  return 65535;
}

void SetChannelVolumeSource(int channel, int32_t kind, int32_t argument) {
  ChannelVolumeState* v = ChannelVolumeOf(channel);
  if (!v) return;
  v->sourceKind = kind;
  v->sourceArg = argument;
  // The volume is looked up once, now: a later change of the slider's variable reaches base only
  // through another call. Kinds other than 0, 1 and 2 leave base as it was.
  if (kind == 0) v->base = argument;
  else if (kind == 1) v->base = SliderVolume(argument);
  else if (kind == 2) v->base = SoundIdVolume(argument);
}

int SetVolumeSliderVar(int32_t slider, int32_t variable) {
  if (!ValidSlider(slider)) return 0;
  Sliders[slider].variable = variable;
  return 1;
}

int SetVolumeSliderKind(int32_t slider, int32_t kind) {
  if (!ValidSlider(slider)) return 0;
  Sliders[slider].kind = kind;
  return 1;
}

int SetVolumeSliderCaption(int32_t slider, const char* scriptString) {
  if (!ValidSlider(slider)) return 0;
  // The expansion is bounded by the caption, whatever the string expands to.
  ExpandScriptString(Sliders[slider].caption, sizeof Sliders[slider].caption, scriptString, 0);
  Sliders[slider].caption[sizeof Sliders[slider].caption - 1] = 0;
  return 1;
}

int SetVolumeSliderRange(int32_t slider, int32_t low, int32_t high) {
  if (!ValidSlider(slider)) return 0;
  Sliders[slider].rangeLow = low;
  Sliders[slider].rangeHigh = high;
  return 1;
}

void ResetVolumeTables() {
  for (auto& v : Volumes) {
    v.base = 65535;
    v.faderLevel = 65535;
    v.sourceKind = 0;
    v.faderCounter = 0;
    v.faderReload = 0;
    v.faderStep = 0;
    v.faderEndAction = 0;
    v.scriptVolume = 65535;
  }
  for (auto& s : Sliders) {
    s.variable = -1;
    s.kind = 0;
    s.caption[0] = 0;
    // A low end of -1 alone switches the range off, so rangeHigh can keep its old value.
    s.rangeLow = -1;
  }
}

// Unlike ResetVolumeTables, this leaves base and fader level at 0, so GetChannelVolume returns 0
// for every channel.
void ClearVolumeTables() {
  std::memset(Volumes, 0, sizeof Volumes);
  std::memset(Sliders, 0, sizeof Sliders);
}

void ApplyChannelVolumes() {
  for (int c = 0; c < SoundChannelCount; c++) SetChannelVolume(c);
}

void ChannelFaderTick() {
  for (int c = 0; c < SoundChannelCount; c++) {
    // Faders advance even while ActiveFlag is zero; only the volume update is skipped then, and a
    // fade that ends in a stop still stops its channel.
    FaderStepResult r = StepFader(Volumes[c]);
    if (r == FaderIdle) continue;
    if (ActiveFlag) SetChannelVolume(c);
    if (r == FaderStopSound) StopSoundChannel(c);
  }
}
