// Services of later subsystems that the timer pass and the command frame
// already call: palette steps, per-tick services, the message, movie, CD and
// metered-copy polls, input and the input method. Until each subsystem lands
// its routine here answers "nothing to do, nothing to wait for"; when it
// lands it takes the routine over and removes it from this file.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"
#include "text/mes_display.h"
#include "text/mes_layout.h"
#include "text/wait_mark.h"

// Per-tick services: volume faders, gauges.
void VolumeTick();
void GaugeTick();
// 1: every click wait ends at its next pass.
extern int32_t AutoClickFlag;
void SetAutoClickFlag(int32_t on);
// Media polls: 1 while playing.
int MovieIsPlaying();
int CdIsPlaying();
int DShowIsPlaying();
// Input: the mouse buttons as the engine assigns them, the input flush, the
// input method around text-input dialogs.
extern int32_t ImeAllowed;
void EnableIme(BOOL on);
