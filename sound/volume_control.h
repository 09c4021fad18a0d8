// The computer's own volumes while a game runs: the main volume and those
// of CD audio, MIDI and wave output, each through a route (a mixer line,
// the device volume, the CD driver's registry value, automatic, or none).
// Starting the control saves the system's values; the engine's values
// (slider x fader) apply while the application is active, the saved ones
// come back when it is not and at the end. Faders step on the timer.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

enum VolumeSourceId { VolumeMain = 0, VolumeCdda = 1, VolumeMidi = 2, VolumeWave = 3, VolumeSourceCount = 4 };

struct VolumeSourceState {
  int32_t route;
  int32_t noRestore;
  int32_t slider;  // 0-1000
  int32_t faderLevel;
  int32_t faderCounter;
  int32_t faderReload;
  int32_t faderStep;
  int32_t faderEndAction;
};

// The source's script-visible fields; null outside 0-3. The mixer lib
// writes route, noRestore, slider and the fader fields directly.
VolumeSourceState* VolumeSourceOf(int source);
// The engine's value of a source: min(slider x 65536 / 1000, 65535) x
// faderLevel / 65535.
DWORD VolumeValueOf(int source);

void StartVolumeControl(HWND window);
void StopVolumeControl();
int VolumeControlRunning();
// Start-up state: not running, every route closed, every field 0.
void ClearVolumeControl();
void VolumeTick();
void RestoreVolumesOnDeactivate();
void ApplyVolumesOnActivate();
void OnMixerChange(uintptr_t mixer, intptr_t control);
// No MM_MIXM_CONTROL_CHANGE notices while set (mixers opened without a
// callback window); it takes effect at the next start.
extern int MixerNoCallback;
void SetMixerNoCallback(int on);
// The volume dialog while it is open (0 closed): it owns the registry
// route's boxes and its trackbars follow changes made by other programs.
void SetVolumeDialogWindow(HWND dialog);
HWND VolumeDialogWindow();
// Moves the open dialog's trackbars of a source to `slider` (the dialogs
// room's, set by the application shell at start-up).
using VolumeFollowFn = void (*)(HWND dialog, int source, int32_t slider);
void SetVolumeDialogFollower(VolumeFollowFn follow);
// The registry route's value (0-255) of a source.
DWORD RegistryVolumeOf(int source);

// The family, one member per source.
void InitMainVolume();
void InitCddaVolume();
void InitMidiVolume();
void InitWaveVolume();
void SetMainVolume();
void SetCddaVolume();
void SetMidiVolume();
void SetWaveVolume();
void RestoreMainVolume();
void RestoreCddaVolume();
void RestoreMidiVolume();
void RestoreWaveVolume();
void EndMainVolume();
void EndCddaVolume();
void EndMidiVolume();
void EndWaveVolume();
void SetMainVolumeRoute(int32_t route);
void SetCddaVolumeRoute(int32_t route);
void SetMidiVolumeRoute(int32_t route);
void SetWaveVolumeRoute(int32_t route);
void MainFaderTick();
void CddaFaderTick();
void MidiFaderTick();
void WaveFaderTick();
void DoNothing();
