// Script events: the menu, timer, key and exit events, each off, a label in
// a text, or a separate handler text. Entering an event works like a call
// between two instructions: the current position goes on the script stack,
// `WaitRun` is pushed over whatever the script waited for, and the handler
// runs; its return pops both, so the interrupted wait resumes. The exit
// event can be set but is never raised.
#pragma once
#include <cstdint>

#include "core/script/script_text.h"

enum EventMode : int32_t {
  EventOff = 0,
  EventLabel = 1,  // a label in the current text
  EventText = 2,   // a separate handler text
};

enum ScriptEvent { MenuEvent = 0, TimerEvent, KeyEvent, ExitEvent, ScriptEventCount };

extern int32_t MenuEventMode;
extern int32_t TimerEventMode;
extern int32_t KeyEventMode;
extern int32_t SavedKeyEventMode;  // kept by clearing the key event, restored by 0xEB
extern int32_t ExitEventMode;

// A label handler: its offset plus one (0: none) in the text that was
// running when it was set, which the event keeps alive.
struct EventLabelTarget {
  uint32_t label = 0;
  ScriptTextRef text;
};
extern EventLabelTarget EventLabels[ScriptEventCount];

extern int32_t LastMenuId;           // the id of the last menu command, stored even while the event is off
extern int32_t TimerEventInterval;   // timer passes; the event comes every interval + 2 passes
extern int32_t TimerEventCountdown;
extern int32_t KeyEventCode;         // virtual key, or 1, 2, 4 for the buttons
extern int32_t KeyEventKind;         // 1 press, 2 release
extern uint8_t KeyModeTable[256];    // per virtual key: bit 0 press, bit 1 release raise the key event

// Forgets every registered key (the engine reset).
void ClearKeyModeTable();
// Registers virtual key `vk` with `mode`; keys outside the table's 256
// entries are ignored.
void SetKeyMode(int32_t vk, uint8_t mode);
// The end statement: the menu, timer and key events off, the saved key
// event mode too.
void SwitchEventsOff();

// The mode of an event, by kind.
int32_t& EventModeOf(ScriptEvent event);

// What the set and clear commands do: a label in the running text (mode 1),
// a handler text by its expanded name (mode 2), or off. Setting the timer
// event restarts its countdown; clearing the key event keeps its mode.
void SetEventLabel(ScriptEvent event, uint32_t label);
void SetEventText(ScriptEvent event, const char* name);
void ClearEvent(ScriptEvent event);
void SetTimerEventInterval(int32_t passes);

// Wait states an event leaves free above the run state it pushes: a
// command's wait, the state the timer pass puts over it (a click or a time
// inside a message) and a box. Events therefore nest at most 12 deep, and no
// push of those states can meet a full stack.
constexpr int EventWaitStateReserve = 3;

// Enters an event's handler: 1 entered; 0 not entered (the event is off, or a
// box or dialog is up); -1 entering failed, the box was shown and the program
// is ending.
int EnterEvent(ScriptEvent event);
// The key event with `KeyEventCode` and `KeyEventKind` set by the caller.
int RaiseEvent();
// The key event for `code` (virtual key, or 1, 2, 4 for the buttons) and
// `kind` (1 press, 2 release).
int RaiseKeyEvent(int32_t code, int32_t kind);
// Stores the id (the low 16 bits) and enters the menu event.
int RaiseMenuEvent(uint32_t id);

// The timer event's countdown and entry, at the start of every timer tick.
// 0 when entering the event failed and the program is ending.
int TimerEventTick();

// Empties the script stack, switches off the events in label mode (they
// point into the text being replaced) and resets the wait states.
void ResetScriptStacks();
// Every event off, the timer back to its start values (start-up, tests).
void ResetEvents();
