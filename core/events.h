// Script events: the modes of the menu, timer, key and exit events and the
// reset of the script stacks that drops the events bound to a replaced text.
#pragma once
#include <cstdint>

enum EventMode : int32_t {
  EventOff = 0,
  EventLabel = 1,  // a label in the current text
  EventText = 2,   // a separate handler text
};

extern int32_t MenuEventMode;
extern int32_t TimerEventMode;
extern int32_t KeyEventMode;
extern int32_t SavedKeyEventMode;  // kept by clearing the key event, restored by 0xEB
extern int32_t ExitEventMode;

// The timer event's countdown and entry, at the start of every timer tick.
// 0 when entering the event failed and the program is ending.
int TimerEventTick();

// Empties the script stack, switches off the events in label mode (they
// point into the text being replaced) and resets the wait states.
void ResetScriptStacks();
