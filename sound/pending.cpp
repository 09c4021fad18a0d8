// Placeholders for sound steps that start-up and shutdown call in their
// fixed order (see pending.h).
#include "sound/pending.h"

int SoundMode = 0;

void DisableDirectSound() { SoundMode = 1; }
// Clears the channel table.
void ClearSoundTables() {}
// Empties the 256 sound slots.
void ClearSoundSlots() {}
// Frees every sound slot's image.
void FreeSoundSlots() {}
// Asks the wave device whether it takes 32 kHz.
void ProbeWave32k() {}
// Builds the resampling steps.
void MakeResampleTable() {}
// Stops the streams and releases DirectSound and its lock.
void ShutdownDirectSound() {}
// Releases the movie graph.
void DShowShutdown() {}
// Puts the saved system volumes back.
void StopVolumeControl() {}
// Unloads the Ogg decoder.
void UnloadOggDll() {}
// Stops a sound the fallback player is playing.
void SilenceSndPlaySound() {}
// Closes CD audio.
void CdShutdown() {}
// Closes an MCI movie.
void MovieShutdown() {}
// Closes MIDI.
void MidiClose() {}
// No volumes are kept and no media plays yet.
void RestoreVolumesOnDeactivate() {}
void ApplyVolumesOnActivate() {}
void OnMixerChange(uintptr_t, intptr_t) {}
void CdOnNotify(uintptr_t, intptr_t) {}
void MidiOnNotify(uintptr_t, intptr_t) {}
void MovieOnNotify(uintptr_t, intptr_t) {}
void DShowOnEvent() {}
// Steps no fader.
void VolumeTick() {}
// Nothing is playing.
int MovieIsPlaying() { return 0; }
int CdIsPlaying() { return 0; }
int DShowIsPlaying() { return 0; }
