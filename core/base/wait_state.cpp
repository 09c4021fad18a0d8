// The wait-state stack.
#include "core/base/wait_state.h"

// Keeps the stack and a separate copy of the current state, which pushes and pops update together,
// except in PushWaitStateKeep.
int32_t WaitStateStack[WaitStateStackSize] = {WaitRun};
int WaitStateDepth = 0;
int32_t CurrentWaitState = WaitRun;

int PushWaitState(int32_t state) {
  if (WaitStateDepth >= WaitStateStackSize - 1) return 0;
  WaitStateStack[++WaitStateDepth] = state;
  CurrentWaitState = state;
  return 1;
}

int PushWaitStateKeep(int32_t state) {
  if (WaitStateDepth >= WaitStateStackSize - 1) return 0;
  // The top entry now differs from CurrentWaitState; popping a state pushed above it makes it
  // current.
  WaitStateStack[++WaitStateDepth] = state;
  return 1;
}

void PopWaitState() { PopWaitStateN(1); }

void PopWaitStateN(int32_t n) {
  if (n < 0) n = 0;
  if (n > WaitStateDepth) n = WaitStateDepth;
  WaitStateDepth -= n;
  CurrentWaitState = WaitStateStack[WaitStateDepth];
}

void ResetWaitState() {
  WaitStateStack[0] = WaitRun;
  WaitStateDepth = 0;
  CurrentWaitState = WaitRun;
}
