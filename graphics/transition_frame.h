// What every screen transition shares: the window its steps are shown in,
// the two records it works on, pacing by the millisecond clock, the check
// for a key or button that cuts an effect short, and the copies and shows
// through which steps draw. Every copy and show is clipped to the real
// surfaces, whatever frame size the effect assumes.
//
//   EffectRun run;
//   OpenEffect(&run, main, a, b);
//   FlushEffectInput(run.hwnd);
//   for (int k = 0; k < 20; k++) {
//     if (BeginStep(&run, 20)) {
//       ShowEffectRect(&run, 0, 24 * k, run.w, 24);
//       EndStep(&run);
//     }
//     if (IsInputPending(run.hwnd)) break;
//   }
//   CopyEffectSource(&run);  // the ending
//   ShowEffectWhole(&run);
//   CloseEffect(&run);
#pragma once
#include <cstdint>

#include "platform/pixels/surface.h"
#include "platform/wintypes.h"

struct EffectRun {
  HWND hwnd;          // the window the steps are shown in
  int a, b;           // A receives the picture, B is only read
  int w, h;           // the frame: EffectWidth x EffectHeight
  DWORD reference;    // the pacing reference, moved by every step
  DWORD deadline;     // the end of the step being drawn
  int copyRefused;    // B cannot be copied into A: the refusal was shown once
};

// 1 while a key or mouse-button message waits in the queue.
int IsInputPending(HWND hwnd);
// Removes one queued message of each of the button and key kinds for `hwnd`
// and forgets an earlier Enter press. Returns 1.
int FlushEffectInput(HWND hwnd);

// Starts an effect on records a and b, shown in a's window (`main` when a
// has none); the pacing reference is taken now.
void OpenEffect(EffectRun* run, HWND main, int a, int b);
// Ends it: the input of the effect is flushed.
void CloseEffect(EffectRun* run);

// Pacing of a step of `ms` milliseconds: 1 when the step is to be drawn
// (then EndStep after drawing), 0 when it is passed over. The comparisons
// are wrap-safe, so the clock's wrap neither drops nor repeats a step.
int BeginStep(EffectRun* run, DWORD ms);
// Shows the step on the host screen and waits until its time is up.
void EndStep(EffectRun* run);
// Busy-waits until `ms` milliseconds have passed since `start`, or (when
// `input` is set) a key or button is pending.
void WaitSince(DWORD start, DWORD ms, HWND input);

// Copies (sx, sy, w, h) of B to (dx, dy) of A. A 24-bit B into an 8-bit A is
// refused with its warning once; later copies of the effect are left out.
void CopyEffectRect(EffectRun* run, int sx, int sy, int w, int h, int dx, int dy);
// The whole frame of B to A.
void CopyEffectSource(EffectRun* run);
// Shows (x, y, w, h) of A's surface at the same place of the window.
void ShowEffectRect(EffectRun* run, int x, int y, int w, int h);
void ShowEffectWhole(EffectRun* run);
// The whole frame as 32-pixel columns, left to right.
void ShowEffectColumns(EffectRun* run);
