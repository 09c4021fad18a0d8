// Movies being shown: a decoder, the window its pictures go to, and a clock.
// The MCI movie devices and the filter graph are both built on clips. A
// clip's pictures go to a child window of a given parent (at the movie's
// size at the parent's top-left until placed) or, in full screen, to a
// popup over the whole screen with the picture fitted inside; its sound
// goes into the mixer's movie input. Clips advance when the program takes
// messages (the queue's pump), on whatever clock runs, so a headless run
// plays a movie on the virtual clock and tests read the presented frames.
//
//   MovieClip c;
//   if (ClipOpen("G:\\GAME\\OP.AVI", &c) == ClipOk) {
//     ClipSetParent(c, main); ClipSetEndHandler(c, OnEnd, nullptr); ClipPlay(c);
//   }
//   ...OnEnd runs once from the pump when the movie has played out...
//   ClipClose(c);
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/windows/window.h"

using MovieClip = uint32_t;  // 0: none

enum ClipResult { ClipOk = 0, ClipNotFound = 1, ClipUnplayable = 2, ClipNoClip = 3 };

// Opens a movie by its Shift-JIS path ("G:\\GAME\\OP.AVI"); a ClipResult.
int ClipOpen(const char* path, MovieClip* out);
// The same over bytes the caller keeps alive while the clip lives.
int ClipOpenMemory(const uint8_t* data, size_t size, MovieClip* out);
// Stops the clip and destroys its windows.
void ClipClose(MovieClip c);
int ClipNativeSize(MovieClip c, int* width, int* height);

// The child window the pictures go to: made in `parent` at the movie's
// size at (0, 0), hidden until the clip plays or is shown. A message drain
// gets the window's mouse buttons and keys (0: its parent does).
int ClipSetParent(MovieClip c, HWND parent);
void ClipSetDrain(MovieClip c, HWND drain);
HWND ClipWindow(MovieClip c);
// Places the child window in its parent's client area; w and h at least 1.
int ClipSetRect(MovieClip c, int x, int y, int w, int h);
// Full screen on: pictures go to a popup over the whole screen instead.
int ClipSetFullScreen(MovieClip c, bool on);
int ClipSetVisible(MovieClip c, bool visible);

// Runs the clip from where it stands (its start when new); stopping keeps
// the picture shown and the place. Rewinding goes back to the start and
// leaves the clip running or stopped.
int ClipPlay(MovieClip c);
int ClipStop(MovieClip c);
int ClipRewind(MovieClip c);
int ClipIsRunning(MovieClip c);
// Movie time in milliseconds.
int64_t ClipPosition(MovieClip c);

// Called once, from the pump, when a running clip has played out; it then
// stands stopped at its end, its last picture shown.
using ClipEndHandler = void (*)(MovieClip c, void* user);
void ClipSetEndHandler(MovieClip c, ClipEndHandler handler, void* user);

// Advances every running clip to the clock's present. True while one runs,
// with `*due` the time its next picture falls due. The queue calls it.
bool ClipPump(DWORD* due);
int ClipCount();
// Closes every clip (a reset between tests).
void ClipResetAll();
