// Start-up and shutdown steps of sound and media, which arrive later; until
// then each does nothing. The sound mode is kept already, so the command
// line's DSN switch is remembered.
#pragma once
#include <cstdint>

// 0 DirectSound not started, -1 ready, 1 switched off for this run.
extern int SoundMode;

// The DSN switch: DirectSound stays off for this run.
void DisableDirectSound();
// Channels and the sound slots.
void ClearSoundTables();
void ClearSoundSlots();
void FreeSoundSlots();
// Wave device probe and the 44.1 kHz resampling table.
void ProbeWave32k();
void MakeResampleTable();
// Shutdown.
void ShutdownDirectSound();
void DShowShutdown();
void StopVolumeControl();
void UnloadOggDll();
void SilenceSndPlaySound();
void CdShutdown();
void MovieShutdown();
void MidiClose();
// The main window's media and volume messages: volumes around a change of
// activation, the mixer's change notice, and the end notices of CD audio,
// MIDI, MCI movies and DirectShow movies.
void RestoreVolumesOnDeactivate();
void ApplyVolumesOnActivate();
void OnMixerChange(uintptr_t wParam, intptr_t lParam);
void CdOnNotify(uintptr_t wParam, intptr_t lParam);
void MidiOnNotify(uintptr_t wParam, intptr_t lParam);
void MovieOnNotify(uintptr_t wParam, intptr_t lParam);
void DShowOnEvent();
// Per-tick volume faders (the timer tick calls it on every pass).
void VolumeTick();
// Media polls of the wait states: 1 while playing.
int MovieIsPlaying();
int CdIsPlaying();
int DShowIsPlaying();
