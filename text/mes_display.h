// The running message: its expanded text, the speed rule that turns variable
// 1023 into characters per timer step, one step of the display, drawing a
// page at once, skipping, and the protocol of the message command with the
// wait states it pushes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

constexpr size_t MesBufferSize = 32768;

extern int32_t MesWindowIndex;   // window record of the running message
extern const char* MesText;      // next character of the expanded message
extern int32_t MesPageFull;      // the last click stop was a full page
extern int32_t MesSkipOn;        // a key or button may skip to the page's end
extern int32_t MesSkipDelay;     // ms after a click before a key may skip
extern int32_t MesOverflowWarning;  // non-zero: a first step that stops for a click is reported

// Results of ShowMesStep.
enum MesStepResult { MesStepDone = 0, MesStepMore = 1, MesStepClick = 2, MesStepTimed = 3 };

void SetMesSpeed();
int ShowMesStep(int record, const char*& text);
// The timer pass's step of the running message.
int ShowMesStep();
// Draws up to the end, a full page or a "$H0" without screen updates.
void ShowMesAll(int record, const char*& text);
void SkipMesNow();
void RestoreMesSpeed();
void SkipMesIfDue();
void SkipMesIfArmed();
void ArmMesSkip();
void ResetMesState();
void SetMesSkip(int32_t on, int32_t delayMs);
void SetMesOverflowWarning(int32_t on);

// The message command: expands `source` into the message buffer for window
// `record` and draws its first step. The handler's result: 0 the message is
// complete, 1 it waits (a wait state was pushed).
int32_t StartMes(int32_t record, const char* source);
// The click-wait command: waits in window `record` without clearing its page
// at the end, the click-wait mark running.
void StartClickWait(int32_t record);
// The same for text already expanded into the buffer (`MesBufferForCommand`).
int32_t StartMesExpanded(int32_t record);
char* MesBufferForCommand();
// The message without waiting: the text already expanded into the buffer
// becomes the message of window `record` and is drawn at once (up to its
// end, a full page or a click stop), without screen updates.
void ShowMesNoWait(int32_t record);

// The display's counters, for tests.
struct MesSpeedState {
  int32_t charsPerStep, stepDelay, stepCounter, speedSeen;
};
MesSpeedState GetMesSpeedState();
