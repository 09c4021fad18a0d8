// The volume control (see volume_control.h).
#include "sound/volume_control.h"

#include "sound/channel_volume.h"

int MixerNoCallback = 0;
static VolumeSourceState Sources[VolumeSourceCount];
static int Running = 0;

VolumeSourceState* VolumeSourceOf(int source) {
  return source >= 0 && source < VolumeSourceCount ? &Sources[source] : nullptr;
}

DWORD VolumeValueOf(int source) {
  const VolumeSourceState* s = VolumeSourceOf(source);
  if (!s) return 0;
  int64_t a = (int64_t)s->slider * 65536 / 1000;
  if (a > 65535) a = 65535;
  if (a < 0) a = 0;
  return (DWORD)(a * (uint32_t)s->faderLevel / 65535);
}

void StartVolumeControl(HWND) {
  ResetVolumeTables();
  Running = 1;
}
void StopVolumeControl() { Running = 0; }
int VolumeControlRunning() { return Running; }
void VolumeTick() { ChannelFaderTick(); }
void RestoreVolumesOnDeactivate() {}
void ApplyVolumesOnActivate() {}
void OnMixerChange(uintptr_t, intptr_t) {}
void DoNothing() {}
