// Channel volumes (a base volume times a fader level), the volume sliders
// that bind script variables to volumes, and the channel faders stepped on
// the timer. The mixer lib writes the fader fields directly; a channel's
// volume reaches its buffer through SetChannelVolume (channels.h).
#pragma once
#include <cstdint>

struct ChannelVolumeState {
  int32_t base;
  int32_t faderLevel;
  int32_t sourceKind;  // 0 fixed value, 1 volume slider, 2 sound id
  int32_t sourceArg;
  int32_t faderCounter;  // ticks to the next step; 0 = stopped
  int32_t faderReload;
  int32_t faderStep;
  int32_t faderEndAction;  // 0 stop at a limit, 1 also stop the sound
  int32_t scriptVolume;
};

struct VolumeSliderState {
  int32_t variable;  // script variable index, -1 none
  int32_t kind;      // 0 own variable, 1 main, 2 CD, 3 MIDI, 4 wave
  char caption[128];
  int32_t rangeLow;  // -1 no range
  int32_t rangeHigh;
};

constexpr int MaxVolumeSliders = 8;

// Null outside 0-3 / outside the build's slider count.
ChannelVolumeState* ChannelVolumeOf(int channel);
const VolumeSliderState* VolumeSliderOf(int slider);

uint32_t GetChannelVolume(int channel);
void SetChannelVolumeSource(int channel, int32_t kind, int32_t argument);
int32_t SliderVolume(int32_t slider);
int32_t SoundIdVolume(int32_t soundId);
int SetVolumeSliderVar(int32_t slider, int32_t variable);
int SetVolumeSliderKind(int32_t slider, int32_t kind);
int SetVolumeSliderCaption(int32_t slider, const char* scriptString);
int SetVolumeSliderRange(int32_t slider, int32_t low, int32_t high);
void ResetVolumeTables();
void ApplyChannelVolumes();
void ChannelFaderTick();
// Start-up: every field to 0.
void ClearVolumeTables();
