// Script event modes and the reset of the script stacks.
#include "core/events.h"

#include "core/soc_stack.h"
#include "core/wait_state.h"

int32_t MenuEventMode = EventOff;
int32_t TimerEventMode = EventOff;
int32_t KeyEventMode = EventOff;
int32_t SavedKeyEventMode = EventOff;
int32_t ExitEventMode = EventOff;

// The countdown and the entry come with the event statements.
int TimerEventTick() { return 1; }

void ResetScriptStacks() {
  SocStackDepth = 0;
  if (MenuEventMode == EventLabel) MenuEventMode = EventOff;
  if (TimerEventMode == EventLabel) TimerEventMode = EventOff;
  if (KeyEventMode == EventLabel) {
    KeyEventMode = EventOff;
    SavedKeyEventMode = EventOff;
  }
  ResetWaitState();
}
