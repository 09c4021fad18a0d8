// The timer pass, the script slice and the main timer.
#include "app/timer_pass.h"

#include "core/base/build.h"
#include "core/script/command_frame.h"
#include "core/base/run_state.h"
#include "core/script/command_table.h"
#include "core/script/dispatch.h"
#include "core/script/loop_cycles.h"
#include "core/base/error.h"
#include "core/base/input.h"
#include "app/input_handlers.h"
#include "sound/volume_control.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "app/wndproc.h"
#include "commands/copy_meter.h"
#include "graphics/anime.h"
#include "graphics/gauge.h"
#include "graphics/palette.h"
#include "graphics/timed_effect.h"
#include "platform/windows/box.h"
#include "platform/kernel/clock.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"
#include "sound/pending.h"
#include "text/pending.h"

DWORD SliceDeadline = 0;
UINT_PTR MainTimerId = 0;

// Set while a pass runs. A box or dialog inside a handler runs its own
// message loop, which dispatches further timer messages; those must not run
// the script in the middle of an instruction, whatever the wait state says.
static bool InPass = false;

// The `WaitRun` slice: instructions until 55 ms have passed or a handler
// yields. -1: stopped.
//
// The virtual clock moves with every reading, so a headless slice counts
// one reading after each instruction and stays the same length from run to
// run. Quick statements never read the clock themselves, so their readings
// are counted and charged together (before the next instruction that may
// read it, or once as many have run as reach the deadline): the clock moves
// exactly as if each had been a reading, at the cost of a counter. The host
// clock is read after every instruction that is not quick and after every
// `QuickRun` quick ones in a row: reading it costs more than a quick
// statement, and a run of them ends within microseconds anyway.
static constexpr int QuickRun = 256;

static int RunVirtualSlice() {
  uint32_t pc = ScriptPc;
  uint32_t reach = ClockQueriesToReach(SliceDeadline);
  uint32_t owed = 0;
  for (;;) {
    const InstrRecord* rec = FindRecord(pc);
    if (rec && IsQuickOpcode(rec->code)) {
      // A loop's passes run from its cycle, each instruction a reading.
      if (rec->jumpsBack) {
        uint32_t ran;
        int32_t result = RunLoopCycle(*rec, pc, reach - owed - 1, ran);
        owed += ran;
        if (result == -1) {
          ClockChargeQueries(owed);
          return -1;
        }
        if (ran) continue;
      }
      int32_t result = RunRecord(*rec, pc);
      if (result == -1 || result == 1) {
        ClockChargeQueries(owed);
        return result == -1 ? -1 : 0;
      }
      if (++owed < reach) continue;
      ClockChargeQueries(owed);  // the reading that reaches the deadline
      return 0;
    }
    // An instruction that may read the clock finds it where the readings
    // of the quick ones before it have moved it.
    if (owed) {
      ClockChargeQueries(owed);
      owed = 0;
    }
    int32_t result = rec ? RunRecord(*rec, pc) : BrokenInstruction(pc);
    if (result == -1) return -1;
    if (result == 1) return 0;
    if (TimeReached(timeGetTime(), SliceDeadline)) return 0;
    reach = ClockQueriesToReach(SliceDeadline);
    pc = ScriptPc;
  }
}

static int RunSlice(HWND hwnd) {
  SliceDeadline = timeGetTime() + MainTimerInterval;
  SetScriptHwnd(hwnd);
  if (ClockIsVirtual()) return RunVirtualSlice();
  int quick = 0;
  uint32_t pc = ScriptPc;
  for (;;) {
    const InstrRecord* rec = FindRecord(pc);
    if (rec && rec->jumpsBack && IsQuickOpcode(rec->code)) {
      uint32_t ran;
      int32_t result = RunLoopCycle(*rec, pc, QuickRun - quick - 1, ran);
      if (result == -1) return -1;
      if (ran) {
        quick += ran;
        continue;
      }
    }
    bool isQuick = rec && IsQuickOpcode(rec->code);
    int32_t result = rec ? RunRecord(*rec, pc) : BrokenInstruction(pc);
    if (result == -1) return -1;
    if (result == 1) return 0;
    if (isQuick && ++quick < QuickRun) continue;
    quick = 0;
    if (TimeReached(timeGetTime(), SliceDeadline)) return 0;
    pc = ScriptPc;
  }
}

int TimerTick() {
  if (!TimerEventTick()) return 0;
  const BuildConfig* build = CurrentBuild;
  if (!build || build->hasVolumeControl) VolumeTick();
  if (!build || build->hasTransitions) GaugeTick();
  if (!build || build->hasAnimeTick) AnimeTick();
  StepPaletteFade();
  return 1;
}

static bool KeyUp(int vk) { return GetAsyncKeyState(vk) == 0; }

// States 13 and 14: over on the first pass after a pass that found Return,
// Space, Escape, Control, keypad 0 and the three buttons all up.
static void ReleaseTest() {
  if (InputReleaseBits & 1) {
    PopWaitState();
    return;
  }
  ClearInputRelease();
  bool allUp = KeyUp(VK_RETURN);
  allUp &= KeyUp(VK_SPACE);
  allUp &= KeyUp(VK_ESCAPE);
  allUp &= KeyUp(VK_CONTROL);
  allUp &= KeyUp(VK_NUMPAD0);
  allUp &= KeyUp(PrimaryButtonVk);
  allUp &= KeyUp(SecondaryButtonVk);
  allUp &= KeyUp(VK_MBUTTON);
  if (allUp) MarkInputReleased();
}

// States 8 and 16: a skippable movie.
static void SkippableMovie(int (*isPlaying)()) {
  if (!isPlaying()) {
    PopWaitState();
    return;
  }
  if (ActiveFlag != 1) return;
  if ((GetAsyncKeyState(PrimaryButtonVk) & 0x8000) || (GetAsyncKeyState(SecondaryButtonVk) & 0x8000) ||
      (GetAsyncKeyState(VK_MBUTTON) & 0x8000)) {
    PopWaitState();
    ClearInputRelease();
    PushWaitState(WaitReleaseTick);
  }
}

// States 12 and 18: one step of a metered copy, with the box flag and the
// result variable the copy was started with. -1: the program ends.
static int MeteredCopy(int (*step)(int32_t)) {
  int32_t box = gCopyMeter.box;
  int result = step(box);
  if (result == -1) return 0;
  if (result == 0 || box == 0) {
    if (box == 0) SetVar((uint32_t)gCopyMeter.resultVar, result == 0 ? 0 : 1);
    PopWaitState();
    return 0;
  }
  // The step has shown its box.
  QuitProgram();
  return -1;
}

// Acts on the current state. -1: the program is ending.
static int RunState(HWND hwnd) {
  int32_t state = CurrentWaitState;
  if (state == WaitModal || state == WaitRelease) {
    if (state == WaitRelease) ReleaseTest();
    return 0;
  }
  if (state < WaitRun || state > WaitCopyKVX2FileMeter) return 0;

  if (state == WaitClick && AutoClickFlag == 1) {
    PopWaitState();
    if (WaitMarkMode != -1) EndWaitMark();
    if (MesPageFull) ClearTextPage(MesWindowIndex);
  }
  int depth = WaitStateDepth;
  if (!TimerTick()) return -1;
  // The tick entered the timer event: its run state is on top now, and the
  // old state's action waits until the event has returned. A run slice is
  // the exception: it runs the event itself.
  if (state != WaitRun && WaitStateDepth > depth) return 0;

  switch (state) {
    case WaitRun:
      return RunSlice(hwnd);
    case WaitClsEffect:
      ClsStep();
      return 0;
    case WaitCopyEffect:
      TransitionStep();
      return 0;
    case WaitTime:
      if (TimeReached(timeGetTime(), WaitDeadline)) PopWaitState();
      return 0;
    case WaitMesDraw:
      switch (ShowMesStep()) {
        case 0:
          PopWaitState();
          break;
        case 2:
          PushWaitState(WaitClick);
          if (WaitMarkMode != -1) StartWaitMark();
          break;
        case 3:
          SetWaitDeadline(WaitDeadline + timeGetTime());
          PushWaitState(WaitTime);
          break;
      }
      return 0;
    case WaitClick:
      ArmMesSkip();
      return 0;
    case WaitMciMovieSkippable:
      SkippableMovie(MovieIsPlaying);
      return 0;
    case WaitUntil:
      if ((int32_t)(WaitUntilTarget - timeGetTime()) > 1000) return 0;
      while (!TimeReached(timeGetTime(), WaitUntilTarget)) {
      }
      PopWaitState();
      // The run pass follows in the same pass, its tick included.
      if (!TimerTick()) return -1;
      return RunSlice(hwnd);
    case WaitCdda:
      if (!CdIsPlaying()) PopWaitState();
      return 0;
    case WaitCopyFileMeter:
      return MeteredCopy(CopyFileMeter);
    case WaitReleaseTick:
      ReleaseTest();
      return 0;
    case WaitMciMovie:
      if (!MovieIsPlaying()) PopWaitState();
      return 0;
    case WaitDShowMovieSkippable:
      SkippableMovie(DShowIsPlaying);
      return 0;
    case WaitDShowMovie:
      if (!DShowIsPlaying()) PopWaitState();
      return 0;
    case WaitCopyKVX2FileMeter:
      return MeteredCopy(CopyKVX2FileMeter);
    default:  // WaitAnyInput, WaitSelect: the input handlers end them
      return 0;
  }
}

void TimerPass(HWND hwnd) {
  if (InPass) {
    ApplyPendingPalette();
    return;
  }
  InPass = true;
  for (;;) {
    ApplyPendingPalette();
    if (RunState(hwnd) < 0) break;
    if (CurrentWaitState != WaitRun) break;
    if ((int64_t)NonstopFlag + RunAheadCount <= 0) break;
  }
  InPass = false;
}

int StartMainTimer(HWND hwnd) {
  while (!MainTimerId) {
    MainTimerId = SetTimer(hwnd, MainTimerEvent, MainTimerInterval, nullptr);
    if (MainTimerId) break;
    int answer = MessageBox(hwnd, "タイマーが使用できません", EngineCaption(), MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    if (answer != IDRETRY) return 0;
  }
  // The first pass runs as soon as the program takes messages, not one
  // interval later: the script's first picture is what the window first
  // shows.
  PostMessage(hwnd, WM_TIMER, MainTimerEvent, 0);
  return 1;
}

void StopMainTimer(HWND hwnd) {
  if (!MainTimerId) return;
  KillTimer(hwnd, MainTimerEvent);
  MainTimerId = 0;
}
