// Stand-ins for services of later subsystems (see run_pending.h).
#include "core/run_pending.h"

#include "core/base/wait_state.h"

void VolumeTick() {}
void GaugeTick() {}
int32_t AutoClickFlag = 0;
void SetAutoClickFlag(int32_t on) { AutoClickFlag = on; }
int MovieIsPlaying() { return 0; }
int CdIsPlaying() { return 0; }
int DShowIsPlaying() { return 0; }
int32_t ImeAllowed = 0;
void EnableIme(BOOL) {}
