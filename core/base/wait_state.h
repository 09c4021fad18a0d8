// The wait-state stack: what the timer pass does on each tick. Commands that
// must wait push a state and end the slice; the pass pops the state when the
// wait is over. Entry 0 is the base, `WaitRun` after a reset.
//
// The stack is bounded at both ends: a push onto a full stack is refused
// (the current state stays) and a pop never goes below the base.
#pragma once
#include <cstdint>

enum WaitState : int32_t {
  WaitRun = 0,
  WaitModal = 1,
  WaitClsEffect = 2,
  WaitCopyEffect = 3,
  WaitTime = 4,
  WaitMesDraw = 5,
  WaitClick = 6,
  WaitAnyInput = 7,
  WaitMciMovieSkippable = 8,
  WaitSelect = 9,
  WaitUntil = 10,
  WaitCdda = 11,
  WaitCopyFileMeter = 12,
  WaitRelease = 13,
  WaitReleaseTick = 14,
  WaitMciMovie = 15,
  WaitDShowMovieSkippable = 16,
  WaitDShowMovie = 17,
  WaitCopyKVX2FileMeter = 18,
};

constexpr int WaitStateStackSize = 16;

extern int32_t WaitStateStack[WaitStateStackSize];
extern int WaitStateDepth;     // index of the top entry
extern int32_t CurrentWaitState;

// Pushes `state` and makes it current. 0 when the stack is full.
int PushWaitState(int32_t state);
// Pushes `state` under the current one: it becomes current only when the
// state above it is popped. 0 when the stack is full.
int PushWaitStateKeep(int32_t state);
void PopWaitState();
// Pops `n` states (at most down to the base; a negative count pops none).
void PopWaitStateN(int32_t n);
void ResetWaitState();
