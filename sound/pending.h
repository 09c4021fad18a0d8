// Start-up and shutdown steps of sound and media. Each lives in its own
// file; they are gathered here for the callers.
#pragma once
#include <cstdint>

#include "sound/channels.h"
#include "sound/cd_audio.h"
#include "sound/midi_music.h"
#include "sound/dshow_player.h"
#include "sound/mci_movie.h"
#include "sound/slots.h"
#include "sound/volume_control.h"
#include "sound/ogg_dll.h"
#include "sound/resample.h"
#include "sound/wave_load.h"

void DShowShutdown();
void MovieShutdown();
// The end notices of MCI movies and DirectShow movies.
void MovieOnNotify(uintptr_t wParam, intptr_t lParam);
void DShowOnEvent();
// Media polls of the wait states: 1 while playing.
int MovieIsPlaying();
int DShowIsPlaying();
void CdShutdown();
// The end notices of CD audio, MIDI, MCI movies and DirectShow movies.
void CdOnNotify(uintptr_t wParam, intptr_t lParam);
void MidiOnNotify(uintptr_t wParam, intptr_t lParam);
int CdIsPlaying();
