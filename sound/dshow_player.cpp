// The filter-graph movie player over the platform's graphs. A play builds
// a new graph for the file, places its video window in the window record's
// window and runs it; the end event rewinds it while plays are left and
// otherwise stops and releases it.
#include "sound/dshow_player.h"

#include "core/base/build.h"
#include "core/base/quit_state.h"
#include "files/com_init.h"
#include "graphics/display.h"
#include "graphics/window_record.h"
#include "sound/media_lookup.h"

DShowPlayerState DShowPlayer = {0, 0, 0, 0, false, false, false, false, 1};

static bool PlayerBuilt() { return !CurrentBuild || CurrentBuild->hasDShow; }

void DShowReset() { DShowPlayer = DShowPlayerState{0, 0, 0, 0, false, false, false, false, 1}; }

int DShowInit() {
  if (!PlayerBuilt()) return -1;
  if (DShowPlayer.state == -1) return 1;
  ComInit();
  DShowPlayer.comFlag = 1;
  DShowPlayer.state = -1;
  return 0;
}

int DShowState() { return DShowPlayer.state; }

int DShowIsPlaying() { return DShowPlayer.playing; }

int DShowPlay(const char* name, int32_t window, int32_t x, int32_t y, int32_t w, int32_t h, int32_t full,
              int32_t count) {
  char path[MediaPathSize];
  if (!LookUpMediaFile(name, path)) return -1;
  if (!PlayerBuilt()) return 1;
  return DShowPlayFile(path, window, x, y, w, h, full, count);
}

static int Fail() {
  DShowShutdown();
  return 1;
}

int DShowPlayFile(const char* path, int32_t window, int32_t x, int32_t y, int32_t w, int32_t h, int32_t full,
                  int32_t count) {
  if (DShowInit() == -1) return 1;
  DShowPlayerState& p = DShowPlayer;
  // A play over a playing movie ends that one first, so no graph is left
  // behind running.
  if (p.graph) DShowStop();
  if (GraphCreate(&p.graph) != S_OK) return Fail();
  if (GraphRenderFile(p.graph, path) != S_OK) return Fail();
  p.control = p.events = p.video = p.seeking = true;
  HWND main = WindowTable[MainWindowRecord].hwnd;
  if (GraphSetNotifyWindow(p.graph, main, WM_APP_DSHOW_EVENT, 0) != S_OK) return Fail();
  // The window number comes from the script.
  if (window < 0 || window >= WindowRecordCount) return Fail();
  HWND owner = WindowTable[window].hwnd;
  if (GraphPutOwner(p.graph, owner) != S_OK || GraphPutMessageDrain(p.graph, owner) != S_OK ||
      GraphPutWindowStyle(p.graph, WS_CHILD) != S_OK)
    return Fail();
  if (full == 1) {
    LONG hr = FullScreenFlag ? GraphSetWindowPosition(p.graph, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                                      GetSystemMetrics(SM_CYSCREEN))
                             : GraphPutFullScreenMode(p.graph, OATRUE);
    if (hr != S_OK) return Fail();
  } else if (w >= 1 && h >= 1) {
    if (GraphSetWindowPosition(p.graph, x, y, w, h) != S_OK) return Fail();
  }
  if (GraphRun(p.graph) != S_OK) return Fail();
  p.playing = 1;
  p.playCount = count;
  return 0;
}

void DShowOnEvent() {
  DShowPlayerState& p = DShowPlayer;
  if (p.playing != 1 || !p.graph) return;
  LONG code;
  intptr_t p1, p2;
  while (p.graph && GraphGetEvent(p.graph, &code, &p1, &p2, 0) == S_OK) {
    GraphFreeEventParams(p.graph, code, p1, p2);
    if (code != EC_COMPLETE) continue;
    if (p.playCount == 1) {
      DShowStop();
      return;
    }
    // A movie that cannot be started again ends instead of standing at its
    // end with the player still playing.
    if (GraphSetPositions(p.graph, 0, AM_SEEKING_AbsolutePositioning, 0, AM_SEEKING_NoPositioning) != S_OK) {
      DShowStop();
      return;
    }
    if (p.playCount > 1) p.playCount--;
  }
}

void DShowStop() {
  DShowPlayerState& p = DShowPlayer;
  if (!PlayerBuilt()) return;
  p.playing = 0;
  p.playCount = 1;
  MarkMovieStop();
  if (p.state != -1) return;
  if (p.graph && p.control) GraphStop(p.graph);
  if (p.graph && p.video) {
    GraphPutVisible(p.graph, OAFALSE);
    GraphPutMessageDrain(p.graph, 0);
  }
  if (p.graph) GraphRelease(p.graph);
  p.graph = 0;
  p.control = p.events = p.video = p.seeking = false;
}

void DShowShutdown() {
  DShowPlayerState& p = DShowPlayer;
  if (!PlayerBuilt()) return;
  p.playing = 0;
  if (p.state != -1) return;
  DShowStop();
  if (p.comFlag) {
    ComUninit();
    p.comFlag = 0;
  }
  p.state = 0;
}
