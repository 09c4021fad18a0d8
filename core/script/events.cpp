// Script events: their state, the entry into a handler, the timer countdown,
// the reset of the script stacks, and the key-mode restore statement (0xEB).
#include "core/script/events.h"

#include "core/script/command_frame.h"
#include "core/script/call_stack.h"
#include "core/script/command_table.h"
#include "core/script/soc_stack.h"
#include "core/base/text_names.h"
#include "core/script/dispatch.h"
#include "core/base/wait_state.h"

int32_t MenuEventMode = EventOff;
int32_t TimerEventMode = EventOff;
int32_t KeyEventMode = EventOff;
int32_t SavedKeyEventMode = EventOff;
int32_t ExitEventMode = EventOff;

EventLabelTarget EventLabels[ScriptEventCount];

int32_t LastMenuId = 0;
int32_t TimerEventInterval = 1;
int32_t TimerEventCountdown = 2;
int32_t KeyEventCode = 0;
int32_t KeyEventKind = 0;
uint8_t KeyModeTable[256];

// The name slot of each event's handler text.
static const int EventNameSlots[ScriptEventCount] = {NameMenuEvent, NameTimerEvent, NameKeyEvent, NameExitEvent};

int32_t& EventModeOf(ScriptEvent event) {
  switch (event) {
    case MenuEvent: return MenuEventMode;
    case TimerEvent: return TimerEventMode;
    case KeyEvent: return KeyEventMode;
    default: return ExitEventMode;
  }
}

static void RestartTimerCountdown() { TimerEventCountdown = (int32_t)((uint32_t)TimerEventInterval + 1u); }

void SetEventLabel(ScriptEvent event, uint32_t label) {
  EventLabels[event].label = label + 1;
  EventLabels[event].text = GosubTextStack[GosubTextLevel].text;
  EventModeOf(event) = EventLabel;
  if (event == TimerEvent) RestartTimerCountdown();
}

void SetEventText(ScriptEvent event, const char* name) {
  SetTextName(EventNameSlots[event], name);
  EventModeOf(event) = EventText;
  if (event == TimerEvent) RestartTimerCountdown();
}

void ClearEvent(ScriptEvent event) {
  if (event == KeyEvent) SavedKeyEventMode = KeyEventMode;
  EventModeOf(event) = EventOff;
}

void ClearKeyModeTable() {
  for (uint8_t& mode : KeyModeTable) mode = 0;
}

void SetKeyMode(int32_t vk, uint8_t mode) {
  if (vk >= 0 && vk < 256) KeyModeTable[vk] = mode;
}

void SwitchEventsOff() {
  MenuEventMode = EventOff;
  TimerEventMode = EventOff;
  KeyEventMode = EventOff;
  SavedKeyEventMode = EventOff;
}

void SetTimerEventInterval(int32_t passes) {
  TimerEventInterval = passes;
  RestartTimerCountdown();
}

// Every check comes before the first change, so a failed entry leaves the
// stacks as they were.
int EnterEvent(ScriptEvent event) {
  int32_t mode = EventModeOf(event);
  if (mode != EventLabel && mode != EventText) return 0;
  // Under a box or dialog the script must not move: the box pops its own
  // state when it closes.
  if (CurrentWaitState == WaitModal) return 0;
  const EventLabelTarget& target = EventLabels[event];
  if (mode == EventLabel && target.label == 0) return 0;

  if (SocStackDepth >= SocStackSize) return CommandFatal(MsgSocStackOverflow);
  if (WaitStateDepth + 1 + EventWaitStateReserve >= WaitStateStackSize) return CommandFatal(MsgWaitStateStackFull);
  // A label set in another text runs on a level that borrows that text.
  bool needsLevel = mode == EventText || target.text != GosubTextStack[GosubTextLevel].text;
  if (needsLevel && GosubTextLevel + 1 >= GosubTextLevels) return CommandFatal(MsgGosubTextStackFull);
  ScriptTextRef handlerText;
  if (mode == EventText) {
    handlerText = LoadScriptText(TextNameSlots[EventNameSlots[event]]);
    if (!handlerText) return CommandFatal("so4 file が読み込めません");
  }

  SocPush((int32_t)ScriptPc);
  if (mode == EventText) {
    PushTextLevel(std::move(handlerText), TextLevelOwned);
    ScriptPc = 0;
  } else {
    if (needsLevel) PushTextLevel(target.text, TextLevelLabelEvent);
    ScriptPc = target.label - 1;
  }
  CountRunAhead();
  PushWaitState(WaitRun);
  return 1;
}

int RaiseEvent() { return EnterEvent(KeyEvent); }

int RaiseKeyEvent(int32_t code, int32_t kind) {
  KeyEventCode = code;
  KeyEventKind = kind;
  return RaiseEvent();
}

int RaiseMenuEvent(uint32_t id) {
  LastMenuId = (int32_t)(id & 0xFFFF);
  return EnterEvent(MenuEvent);
}

// The countdown goes down by one every tick; the tick that finds it at 0
// enters the event (when it is on) and reloads interval + 1, so the event
// comes every interval + 2 ticks.
int TimerEventTick() {
  int32_t was = TimerEventCountdown;
  TimerEventCountdown = (int32_t)((uint32_t)was - 1u);
  if (was != 0) return 1;
  if (TimerEventMode != EventOff && EnterEvent(TimerEvent) < 0) return 0;
  RestartTimerCountdown();
  return 1;
}

void ResetScriptStacks() {
  ClearSocStack();
  for (ScriptEvent event : {MenuEvent, TimerEvent, KeyEvent}) {
    if (EventModeOf(event) != EventLabel) continue;
    EventModeOf(event) = EventOff;
    EventLabels[event] = EventLabelTarget{};
    if (event == KeyEvent) SavedKeyEventMode = EventOff;
  }
  ResetWaitState();
}

void ResetEvents() {
  for (int e = 0; e < ScriptEventCount; e++) {
    EventModeOf((ScriptEvent)e) = EventOff;
    EventLabels[e] = EventLabelTarget{};
  }
  SavedKeyEventMode = EventOff;
  LastMenuId = 0;
  TimerEventInterval = 1;
  TimerEventCountdown = 2;
  KeyEventCode = 0;
  KeyEventKind = 0;
}

static int32_t _restore_key_mode() {
  ScriptPc += 4;
  KeyEventMode = SavedKeyEventMode;
  return 0;
}

static const CommandEntry EventStatements[] = {
    {0xEB, _restore_key_mode},
};
extern const CommandGroup EventStatementGroup = {EventStatements, BuildsAll};
