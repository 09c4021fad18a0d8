// Message display and timing: a few characters per timer step, click and
// timed stops, skipping to the end of the page.
#include "text/mes_display.h"

#include <algorithm>
#include <cstring>

#include "core/base/error.h"
#include "core/base/expand.h"
#include "core/base/script_vars.h"
#include "core/base/run_state.h"
#include "core/base/wait_state.h"
#include "platform/kernel/clock.h"
#include "text/mes_layout.h"
#include "text/text_attrs.h"
#include "text/text_font.h"
#include "text/wait_mark.h"

// Feeds the running message to DrawMesChar a few characters per step and turns the layout's stops
// into results for the caller. StartMesExpanded points MesText at the buffer, derives the pace
// from the speed variable, draws the first step and pushes wait states for what remains. Later
// steps resume from MesText, which the layout advances by reference. A skip overwrites the live
// pace, and the saved copy brings it back when the step ends.
int32_t MesWindowIndex = 0;
static char MesBuffer[MesBufferSize];
const char* MesText = MesBuffer;
int32_t MesPageFull = 0;
int32_t MesSkipOn = 0;
int32_t MesSkipDelay = 0;
int32_t MesOverflowWarning = 0;

static int32_t CharsPerStep = 10000, StepDelay = 0, StepCounter = 0, SpeedSeen = 0;
static int32_t SavedCharsPerStep = 10000, SavedStepDelay = 0;
static DWORD MesSkipDeadline = 0;

constexpr int32_t WholePage = 10000;

void SetMesSpeed() {
  int32_t s = GetVar(VarMesSpeed);
  SpeedSeen = s;
  // Speed 0 draws a whole page per step. Speed 3 draws 8 - 3 = 5 characters. Speed 10 draws one
  // character and then lets 3 calls pass, so one call in four draws.
  if (s == 0) {
    CharsPerStep = WholePage, StepDelay = 0;
  } else if (s >= 8) {
    CharsPerStep = 1, StepDelay = s - 7;
  } else {
    // 1-7 and negative speeds: 8 - s characters, at most a whole page.
    CharsPerStep = (int32_t)std::min<int64_t>(8 - (int64_t)s, WholePage);
    StepDelay = 0;
  }
  // A full counter makes the next step draw at once instead of sitting out the delay first.
  StepCounter = StepDelay;
  SavedCharsPerStep = CharsPerStep, SavedStepDelay = StepDelay;
}

// The saved pair stays untouched, so the skip lasts until ShowMesStep next restores it. With the
// delay at 0, that step cannot be held back by the counter.
void SkipMesNow() { CharsPerStep = WholePage, StepDelay = 0; }
void RestoreMesSpeed() { CharsPerStep = SavedCharsPerStep, StepDelay = SavedStepDelay; }
void SkipMesIfDue() {
  // The signed difference keeps the comparison right when the millisecond clock wraps past zero.
  if (MesSkipOn == 1 && (int32_t)(timeGetTime() - MesSkipDeadline) > 0) SkipMesNow();
}
void SkipMesIfArmed() {
  if (MesSkipOn == 1) SkipMesNow();
}
void ArmMesSkip() { MesSkipDeadline = timeGetTime() + (DWORD)MesSkipDelay; }

void SetMesSkip(int32_t on, int32_t delayMs) { MesSkipOn = on, MesSkipDelay = delayMs; }
void SetMesOverflowWarning(int32_t on) { MesOverflowWarning = on; }

void ResetMesState() {
  SetTextDoubleSize(0);
  MesPageFull = 0;
  MesSkipOn = 0;
  MesSkipDelay = 0;
  ClearTextAttrMarks();
}

int ShowMesStep(int record, const char*& text) {
  if (StepCounter < StepDelay) {
    StepCounter++;
    return MesStepMore;
  }
  StepCounter = 0;
  for (int32_t drawn = 0; drawn < CharsPerStep; drawn++) {
    if (GetVar(VarMesSpeed) != SpeedSeen) {
      SetMesSpeed();
      // The text itself can change the speed variable, so it is compared before each character.
      // The budget then starts afresh under the new speed.
      drawn = 0;
    }
    int r = DrawMesChar(record, text, 1);
    // Tested before the end of the text, so a "$H0" that closes the message still waits for its
    // click.
    if (r == MesClickStop) {
      MesPageFull = 0;
      RestoreMesSpeed();
      return MesStepClick;
    }
    if (r == MesTimedStop) {
      RestoreMesSpeed();
      return MesStepTimed;
    }
    if (!*text) {
      RestoreTextAttrs();
      RestoreMesSpeed();
      return MesStepDone;
    }
    if (r == MesPageEnd) {
      MesPageFull = 1;
      RestoreMesSpeed();
      return MesStepClick;
    }
  }
  RestoreMesSpeed();
  return MesStepMore;
}

int ShowMesStep() { return ShowMesStep(MesWindowIndex, MesText); }

void ShowMesAll(int record, const char*& text) {
  for (;;) {
    int r = DrawMesChar(record, text, 0);
    // A timed stop does not end the loop, so "$W" causes no pause here.
    if (r == MesPageEnd || r == MesClickStop || !*text) break;
  }
  RestoreTextAttrs();
}

char* MesBufferForCommand() { return MesBuffer; }

void ShowMesNoWait(int32_t record) {
  MesWindowIndex = record;
  MesText = MesBuffer;
  SetMesSpeed();
  ShowMesAll(MesWindowIndex, MesText);
}

int32_t StartMes(int32_t record, const char* source) {
  ExpandScriptString(MesBuffer, sizeof MesBuffer, source, ExpandMessage);
  return StartMesExpanded(record);
}

int32_t StartMesExpanded(int32_t record) {
  MesWindowIndex = record;
  MesText = MesBuffer;
  SetMesSpeed();
  ArmMesSkip();
  switch (ShowMesStep(MesWindowIndex, MesText)) {
    case MesStepDone:
      return 0;
    case MesStepMore:
      PushWaitState(WaitMesDraw);
      return 1;
    case MesStepClick:
      if (MesOverflowWarning != 0) ErrorBox("メッセージのオーバーフローです。(_mes)", 48);
      PushWaitState(WaitMesDraw);
      PushWaitState(WaitClick);
      if (WaitMarkMode != -1) StartWaitMark();
      return 1;
    default:
      // The "$W" escape left a bare duration in WaitDeadline; adding the clock turns it into a
      // point in time.
      SetWaitDeadline(WaitDeadline + timeGetTime());
      PushWaitState(WaitMesDraw);
      PushWaitState(WaitTime);
      return 1;
  }
}

void StartClickWait(int32_t record) {
  MesWindowIndex = record;
  MesPageFull = 0;
  PushWaitState(WaitClick);
  if (WaitMarkMode != -1) StartWaitMark();
}

MesSpeedState GetMesSpeedState() { return {CharsPerStep, StepDelay, StepCounter, SpeedSeen}; }
