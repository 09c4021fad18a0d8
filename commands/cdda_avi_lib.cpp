// The cdda/avi lib (opcode 228): the CD-audio table of contents and drive,
// MCI movies, the text of MCI error codes, and the filter-graph movie
// player. No row shows a box: failures come back as results or states.
#include "core/base/build.h"
#include "core/script/command_frame.h"
#include "commands/command_util.h"
#include "commands/lib_dispatch.h"
#include "core/base/run_state.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "core/script/expr.h"
#include "dialogs/script_dialogs.h"
#include "sound/cd_audio.h"
#include "sound/dshow_player.h"
#include "sound/mci_movie.h"

// 0: &v result. 0, the MCI error, or -1 when the table cannot be held.
static int32_t _cd_read_toc() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, CdReadToc());
  return 0;
}

// 1: &v.
static int32_t _cd_get_track_count() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, CdGetTrackCount());
  return 0;
}

// 2: &v start, &v length, track (from 1).
static int32_t _cd_get_track() {
  int32_t start = EvalExprRef();
  int32_t length = EvalExprRef();
  int32_t track = EvalExpr();
  DWORD len = 0;
  DWORD at = CdGetTrack(track, &len);
  SetVar((uint32_t)start, (int32_t)at);
  SetVar((uint32_t)length, (int32_t)len);
  return 0;
}

// 3: &v result, name, window, x, y, w, h, mpeg, mode, repeat.
static int32_t _movie_play() {
  int32_t v = EvalExprRef();
  char* name = FetchText(WorkText);
  int32_t a[8];
  for (int32_t& x : a) x = EvalExpr();
  SetVar((uint32_t)v, MoviePlay(name, 0, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]));
  return 0;
}

// 4: &v result, name, window, mpeg. Opens and closes the device only.
static int32_t _movie_test() {
  int32_t v = EvalExprRef();
  char* name = FetchText(WorkText);
  int32_t window = EvalExpr();
  int32_t mpeg = EvalExpr();
  SetVar((uint32_t)v, MoviePlay(name, 1, window, 0, 0, 0, 0, mpeg, 0, 0));
  return 0;
}

// 5.
static int32_t _movie_close() {
  MovieClose();
  return 0;
}

// 6.
static int32_t _movie_wait() {
  PushWaitState(WaitMciMovie);
  return 1;
}

// 7: &v.
static int32_t _movie_is_playing() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, MovieIsPlaying());
  return 0;
}

// 8: n, offset, size, code. The destination is bounded by the string
// array, whatever the script gives.
static int32_t _mci_error_text() {
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  int32_t size = EvalExpr();
  int32_t code = EvalExpr();
  DWORD room = 0;
  char* dest = size > 0 ? StringDest(n, k, size, &room) : nullptr;
  if (dest && room > 0) mciGetErrorString((MCIERROR)code, dest, room);
  return 0;
}

// 9: &v result, &v drive, start drive.
static int32_t _cdda_drive_dialog() {
  int32_t result = EvalExprRef();
  int32_t drive = EvalExprRef();
  CddaDriveDlg.drive = EvalExpr();
  CddaDriveDlg.result = 0;
  BeginDialogCommand(0);
  if (BuildHasDialog(114)) RunScriptDialog(114, ScriptHwnd, CddaDriveDlgProc);
  int ok = CddaDriveDlg.result == 1;
  SetVar((uint32_t)result, ok ? 1 : 0);
  if (ok) SetVar((uint32_t)drive, CddaDriveDlg.drive);
  return EndDialogCommand(0);
}

// 10: &v; -1 lets the device choose.
static int32_t _cd_get_drive() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, CdGetDrive());
  return 0;
}

// 11: drive.
static int32_t _cd_set_drive() {
  CdSetDrive(EvalExpr());
  return 0;
}

// 12: &v; the first drive whose table can be read, or -1.
static int32_t _cd_find_drive() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, CdFindDrive());
  return 0;
}

// 13.
static int32_t _dshow_shutdown() {
  DShowShutdown();
  return 0;
}

// 14: &v.
static int32_t _dshow_init() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, DShowInit());
  return 0;
}

// 15: &v.
static int32_t _dshow_is_ready() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, DShowState() == -1 ? 1 : 0);
  return 0;
}

// 16: &v result, name, window, x, y, w, h, full screen, count.
static int32_t _dshow_play() {
  int32_t v = EvalExprRef();
  char* name = FetchText(WorkText);
  int32_t a[7];
  for (int32_t& x : a) x = EvalExpr();
  SetVar((uint32_t)v, DShowPlay(name, a[0], a[1], a[2], a[3], a[4], a[5], a[6]));
  return 0;
}

// 17.
static int32_t _dshow_stop() {
  DShowStop();
  return 0;
}

// 18.
static int32_t _dshow_wait() {
  PushWaitState(WaitDShowMovie);
  return 1;
}

// 19: &v.
static int32_t _dshow_is_playing() {
  int32_t v = EvalExprRef();
  SetVar((uint32_t)v, DShowIsPlaying());
  return 0;
}

// 20.
static int32_t _dshow_wait_skip() {
  PushWaitState(WaitDShowMovieSkippable);
  return 1;
}

static const LibRowEntry CddaAviRows[] = {
    {0, _cd_read_toc},        {1, _cd_get_track_count}, {2, _cd_get_track},
    {3, _movie_play},         {4, _movie_test},       {5, _movie_close},     {6, _movie_wait},
    {7, _movie_is_playing},   {8, _mci_error_text},   {9, _cdda_drive_dialog},
    {10, _cd_get_drive},      {11, _cd_set_drive},    {12, _cd_find_drive},
    {13, _dshow_shutdown},    {14, _dshow_init},      {15, _dshow_is_ready}, {16, _dshow_play},
    {17, _dshow_stop},        {18, _dshow_wait},      {19, _dshow_is_playing},
    {20, _dshow_wait_skip},
};
extern const LibRowGroup CddaAviLibRowGroup = {LibCddaAvi, CddaAviRows, BuildsAll};
