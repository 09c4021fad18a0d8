// The MCI movie player: one movie at a time, "avivideo" or "mpegvideo", in
// a child window of a window record's window, placed in a rectangle or at
// the device's own size, in the window or full screen, repeated while its
// count lasts. The device's end notice reaches the main window as
// MM_MCINOTIFY.
#pragma once
#include <cstdint>

#include "platform/media/mci.h"
#include "sound/media_lookup.h"

struct MciMovieState {
  MCIDEVICEID device;  // 0 when closed
  int32_t playing;     // 1 from a successful play until it ends or is closed
  int32_t window;      // the window record whose window is the parent
  int32_t mpeg;        // 0 "avivideo", else "mpegvideo"
  int32_t x, y, w, h;  // w 0: no placement
  DWORD playFlags;     // MCI_MCIAVI_PLAY_WINDOW, _FULLSCREEN or none
  int32_t repeat;      // plays left: 1 the last, 0 endless
  char path[MediaPathSize];
};
extern MciMovieState MciMovie;

// 0 played (or opened, when testing), an MCI error code, or -1 when the
// file is not found.
int32_t MoviePlay(const char* name, int32_t test, int32_t window, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t mpeg, int32_t mode, int32_t repeat);
MCIERROR MovieOpenPlay();
MCIERROR MovieOpenTest();
void MovieClose();
int MovieIsPlaying();
void MovieOnNotify(uintptr_t code, intptr_t deviceId);
void MovieShutdown();
// Back to the start values (tests).
void MovieReset();
