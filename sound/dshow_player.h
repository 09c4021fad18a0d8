// The filter-graph movie player: one movie at a time in a child window of
// a window record, in a rectangle or over the whole screen, repeated while
// its play count lasts; the graph's events reach the main window as
// WM_APP + 13. The uninstaller's build has no such player.
#pragma once
#include <cstdint>

#include "platform/media/filter_graph.h"

constexpr UINT WM_APP_DSHOW_EVENT = 0x8000 + 13;

struct DShowPlayerState {
  int32_t state;      // 0 idle, -1 ready
  int32_t comFlag;    // 1 while the player holds a COM start
  int32_t playing;    // 1 from a successful run until the player stops
  FilterGraph graph;  // 0: none
  // The graph's interfaces the player holds.
  bool control, events, video, seeking;
  int32_t playCount;  // plays left: 1 the last, 0 endless
};
extern DShowPlayerState DShowPlayer;

// 1 already ready, 0 made ready, -1 in a build without the player.
int DShowInit();
int DShowState();
// 0 playing, 1 failed, -1 the file was not found.
int DShowPlay(const char* name, int32_t window, int32_t x, int32_t y, int32_t w, int32_t h, int32_t full,
              int32_t count);
int DShowPlayFile(const char* path, int32_t window, int32_t x, int32_t y, int32_t w, int32_t h, int32_t full,
                  int32_t count);
int DShowIsPlaying();
void DShowOnEvent();
void DShowStop();
void DShowShutdown();
// Back to the start values (tests and the engine reset of a new run).
void DShowReset();
