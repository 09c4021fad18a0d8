// The MCI movie player over the platform's movie devices. Each play and
// each repeat opens a fresh device, places it and plays it with a notice.
#include "sound/mci_movie.h"

#include <cstring>

#include "graphics/window_record.h"
#include "platform/windows/window.h"

MciMovieState MciMovie;

void MovieReset() { MciMovie = MciMovieState{}; }

static HWND MainWindow() { return WindowTable[MainWindowRecord].hwnd; }

// The stored window number comes from a script.
static HWND ParentWindow() {
  int32_t n = MciMovie.window;
  return n >= 0 && n < WindowRecordCount ? WindowTable[n].hwnd : 0;
}

int32_t MoviePlay(const char* name, int32_t test, int32_t window, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t mpeg, int32_t mode, int32_t repeat) {
  MciMovieState& m = MciMovie;
  m.window = window;
  m.x = x, m.y = y, m.w = w, m.h = h;
  m.mpeg = mpeg;
  m.playFlags = mode == 0 ? MCI_MCIAVI_PLAY_WINDOW : mode == 1 ? MCI_MCIAVI_PLAY_FULLSCREEN : 0;
  m.repeat = repeat;
  char path[MediaPathSize];
  if (!LookUpMediaFile(name, path)) return -1;
  memcpy(m.path, path, sizeof path);
  return (int32_t)(test ? MovieOpenTest() : MovieOpenPlay());
}

static MCIERROR OpenDevice() {
  MciParams p;
  p.callback = MainWindow();
  p.deviceType = MciMovie.mpeg ? "mpegvideo" : "avivideo";
  p.element = MciMovie.path;
  p.style = WS_CHILD;
  p.parent = ParentWindow();
  MCIERROR e = mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_TYPE | MCI_ANIM_OPEN_WS | MCI_ANIM_OPEN_PARENT, &p);
  if (e == 0) MciMovie.device = p.deviceId;
  return e;
}

MCIERROR MovieOpenPlay() {
  MciMovieState& m = MciMovie;
  MovieClose();
  MCIERROR e = OpenDevice();
  if (e) return e;
  if (m.w != 0) {
    MciParams put;
    put.rect = RECT{m.x, m.y, m.w, m.h};
    e = mciSendCommand(m.device, MCI_PUT, MCI_DGV_RECT | MCI_DGV_PUT_WINDOW | MCI_DGV_PUT_CLIENT, &put);
    if (e) {
      MovieClose();
      return e;
    }
  }
  MciParams play;
  play.callback = MainWindow();
  e = mciSendCommand(m.device, MCI_PLAY, m.playFlags | MCI_NOTIFY, &play);
  if (e) {
    MovieClose();
    return e;
  }
  m.playing = 1;
  return 0;
}

MCIERROR MovieOpenTest() {
  MovieClose();
  MCIERROR e = OpenDevice();
  if (e) return e;
  MovieClose();
  return 0;
}

void MovieClose() {
  MciMovieState& m = MciMovie;
  m.playing = 0;
  if (m.device) {
    MciParams p;
    mciSendCommand(m.device, MCI_CLOSE, 0, &p);
    m.device = 0;
  }
}

int MovieIsPlaying() { return MciMovie.playing; }

void MovieOnNotify(uintptr_t code, intptr_t deviceId) {
  MciMovieState& m = MciMovie;
  if (m.device == 0 || (MCIDEVICEID)deviceId != m.device || m.playing != 1) return;
  // A device that reports a failure has stopped: the movie ends there
  // rather than leaving a wait on it running for ever.
  if (code == MCI_NOTIFY_FAILURE) {
    MovieClose();
    return;
  }
  if (code != MCI_NOTIFY_SUCCESSFUL && code != MCI_NOTIFY_ABORTED) return;
  MovieClose();
  if (m.repeat == 1) return;
  if (m.repeat != 0) m.repeat--;
  MovieOpenPlay();
}

void MovieShutdown() { MovieClose(); }
