// Services of later subsystems that the timer pass and the command frame
// already call: palette steps, per-tick services, the message, movie, CD and
// metered-copy polls, input and the input method. Until each subsystem lands
// its routine here answers "nothing to do, nothing to wait for"; when it
// lands it takes the routine over and removes it from this file.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Per-tick services: volume faders.
void VolumeTick();
// Message display: one step (0 done, 1 going on, 2 click stop, 3 timed stop),
// the click-wait mark, the page clear and the skip arming of the click wait.
int ShowMesStep();
void StartWaitMark();
void EndWaitMark();
extern int32_t WaitMarkMode;     // -1: no click-wait mark
extern int32_t MesWindowIndex;   // window record of the running message
extern int32_t MesPageFull;      // the last click stop was a full page
extern int32_t AutoClickFlag;
void ClearTextPage(int32_t record);
void ArmMesSkip();
// Media polls: 1 while playing.
int MovieIsPlaying();
int CdIsPlaying();
int DShowIsPlaying();
// Input: the mouse buttons as the engine assigns them, the input flush, the
// input method around text-input dialogs.
extern int32_t ImeAllowed;
void EnableIme(BOOL on);
