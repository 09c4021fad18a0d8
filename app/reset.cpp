// The engine reset: at start-up and whenever a saved game or snapshot
// restarts the script, every subsystem's per-game state goes back to its
// start, in a fixed order.
#include "commands/pending.h"
#include "core/script/events.h"
#include "core/script/dispatch.h"
#include "graphics/frame.h"
#include "app/input_handlers.h"
#include "core/base/wheel.h"
#include "app/startup.h"
#include "app/timer_pass.h"
#include "app/wndproc.h"
#include "files/snapshots.h"
#include "graphics/anime.h"
#include "graphics/timed_effect.h"
#include "text/pending.h"

void ResetEngine() {
  ReadFrameMetrics();
  MeasureMenuHeight();
  ResetScriptStacks();
  ResetMesState();
  InitTransitionPatterns();
  ClsReset();
  FreeSnapshots();
  ResetSelectKeys();
  ClearClickAreas();
  WheelShutdown();
  ClearWaitKeys();
  SetAutoClick(0);
  SetNonstop(0);
  ResetAnimeSlots();
  ResetWaitMark();
  ClearKeyModeTable();
  ClearSelectFlags();
  ResetIconLibSelection();
  RestoreCursorShown();
  ClearRunAhead();
  SetActiveTracking(1);
  SetBackupKanjiMode(0);
}
