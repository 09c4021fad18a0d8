// Watches an X display from outside a program, as a person sees it: when a
// window of its own is mapped, and when the middle of that window first
// shows something other than black (the server started with a black root,
// so an unpainted window reads as black).
#pragma once
#include <sys/types.h>

#include <string>

// A monotonic clock in milliseconds.
double WatchNowMs();

// Connects to `display` and watches its root for windows being mapped;
// false when it cannot be reached.
bool FrameWatchOpen(const std::string& display);
void FrameWatchClose();

// Forgets the events seen so far; call before starting the program.
void FrameWatchReset();

struct FirstFrame {
  double mappedMs = -1;   // a top-level window was mapped
  double paintedMs = -1;  // its middle showed something
};

// Waits up to `timeoutMs` for both moments, measured from `startMs` (taken
// just before the program was spawned). False when the time ran out or
// `child` ended first (it is left unreaped).
bool WaitFirstFrame(pid_t child, double startMs, int timeoutMs, FirstFrame* out);

// Waits up to `timeoutMs` until no window mapped since the reset is left,
// so the next run starts on a clear screen.
bool WaitWindowsGone(int timeoutMs);
