// Stand-ins for services of later subsystems (see run_pending.h).
#include "core/run_pending.h"

#include "core/base/wait_state.h"

// Fixed answers that let callers carry on: the polls return 0 at once, the void functions leave
// all state alone, and the variables hold idle starting values.
void VolumeTick() {}
int ShowMesStep() { return 0; }
void StartWaitMark() {}
void EndWaitMark() {}
int32_t WaitMarkMode = -1;
int32_t MesWindowIndex = 0;
int32_t MesPageFull = 0;
int32_t AutoClickFlag = 0;
void ClearTextPage(int32_t) {}
void ArmMesSkip() {}
int MovieIsPlaying() { return 0; }
int CdIsPlaying() { return 0; }
int DShowIsPlaying() { return 0; }
int32_t ImeAllowed = 0;
void EnableIme(BOOL) {}
