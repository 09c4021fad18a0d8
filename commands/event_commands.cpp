// Event, wait, time and input commands: the handlers of the menu, exit,
// timer and key events, the key-mode table, waits for a time and for the
// release of the input keys, the clocks, the key state, the run-ahead
// (nonstop) mode, and words read from tables in the script text.
#include <cstdio>

#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/events.h"
#include "core/script/expr.h"
#include "core/base/input.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "core/base/run_state.h"
#include "core/base/wait_state.h"
#include "platform/kernel/clock.h"
#include "platform/windows/input.h"

static void Store(int32_t ref, int32_t value) { SetVar((uint32_t)ref, value); }

static int32_t _wait() {
  SkipCommandHeader();
  int32_t ms = EvalExpr();
  if (ms == 0) return 0;
  SetWaitDeadline(timeGetTime() + (DWORD)ms);
  PushWaitState(WaitTime);
  return 1;
}

// Far targets wait in the run loop until a second before; the last stretch
// is waited out here.
static int32_t _wait_until() {
  SkipCommandHeader();
  SetWaitUntil((DWORD)EvalExpr());
  if ((int32_t)(WaitUntilTarget - timeGetTime()) > 1000) {
    PushWaitState(WaitUntil);
    return 1;
  }
  while (!TimeReached(timeGetTime(), WaitUntilTarget)) {
  }
  return 0;
}

static int32_t _wait_until_busy() {
  SkipCommandHeader();
  DWORD target = (DWORD)EvalExpr();
  while (!TimeReached(timeGetTime(), target)) {
  }
  return 0;
}

static int32_t _get_time() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  Store(v, (int32_t)timeGetTime());
  return 0;
}

static int32_t _get_local_time() {
  SkipCommandHeader();
  int32_t refs[8];
  for (int32_t& r : refs) r = EvalExprRef();
  SYSTEMTIME t;
  GetLocalTime(&t);
  const WORD fields[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
  for (int i = 0; i < 8; i++) Store(refs[i], fields[i]);
  return 0;
}

static int32_t _get_key() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  int32_t key = EvalExpr();
  int vk = key == 1 ? PrimaryButtonVk : key == 2 ? SecondaryButtonVk : key;
  Store(v, (GetAsyncKeyState(vk) & 0x8000) ? 128 : 0);
  return 0;
}

static int32_t _input_wait() {
  SkipCommandHeader();
  int32_t flags = OperandPresent() ? EvalExpr() : 3;
  if (flags & 2) FlushInput();
  if (flags & 1) {
    ClearInputRelease();
    PushWaitState(WaitReleaseTick);
  }
  return 1;
}

static int32_t _nonstop_off() {
  SkipCommandHeader();
  SetNonstop(0);
  return 0;
}

static int32_t _nonstop_on() {
  SkipCommandHeader();
  SetNonstop(1);
  return 0;
}

// ---- event handlers ----

static int32_t SetLabel(ScriptEvent event) {
  SkipCommandHeader();
  SetEventLabel(event, FetchDword());
  return 0;
}

static int32_t SetText(ScriptEvent event) {
  SkipCommandHeader();
  SetEventText(event, FetchText(WorkText));
  return 0;
}

static int32_t Clear(ScriptEvent event) {
  SkipCommandHeader();
  ClearEvent(event);
  return 0;
}

static int32_t _set_menu_event() { return SetLabel(MenuEvent); }
static int32_t _set_menu_event_text() { return SetText(MenuEvent); }
static int32_t _clear_menu_event() { return Clear(MenuEvent); }
static int32_t _set_exit_event() { return SetLabel(ExitEvent); }
static int32_t _set_exit_event_text() { return SetText(ExitEvent); }
static int32_t _clear_exit_event() { return Clear(ExitEvent); }
static int32_t _set_timer_event() { return SetLabel(TimerEvent); }
static int32_t _set_timer_event_text() { return SetText(TimerEvent); }
static int32_t _clear_timer_event() { return Clear(TimerEvent); }
static int32_t _set_key_event() { return SetLabel(KeyEvent); }
static int32_t _set_key_event_text() { return SetText(KeyEvent); }
static int32_t _clear_key_event() { return Clear(KeyEvent); }

static int32_t _get_menu_id() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  Store(v, LastMenuId);
  return 0;
}

// The engine never raises the exit event, so its value stays 0.
static int32_t _get_exit_value() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  Store(v, 0);
  return 0;
}

static int32_t _set_timer_interval() {
  SkipCommandHeader();
  SetTimerEventInterval(EvalExpr());
  return 0;
}

static int32_t _get_key_event() {
  SkipCommandHeader();
  int32_t code = EvalExprRef();
  int32_t kind = EvalExprRef();
  Store(code, KeyEventCode);
  Store(kind, KeyEventKind);
  return 0;
}

// Virtual keys outside the table's 256 entries are ignored (read as 0).
static int32_t _set_key_mode() {
  SkipCommandHeader();
  int32_t vk = EvalExpr();
  int32_t v = EvalExpr();
  SetKeyMode(vk, (uint8_t)v);
  return 0;
}

static int32_t _get_key_mode() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  int32_t vk = EvalExpr();
  Store(v, vk >= 0 && vk < 256 ? (int8_t)KeyModeTable[vk] : 0);
  return 0;
}

// A word of a table in the running text: the label plus four bytes per
// index unit. A position outside the text is a broken script.
static int32_t _read_table() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  uint32_t label = FetchDword();
  int64_t sum = 0;
  while (OperandPresent()) sum += EvalExpr();
  int64_t at = (int64_t)label + 4 * sum;
  if (at < 0 || at + 4 > (int64_t)ScriptTextSize) {
    char text[96];
    std::snprintf(text, sizeof text, "テーブルの位置が異常です(_read_table %lld)", (long long)at);
    return CommandFatal(text);
  }
  Store(v, (int32_t)ReadDwordAt(ScriptText + at));
  return 0;
}

static const CommandEntry EventCommands[] = {
    {8, _wait},
    {39, _set_menu_event},
    {40, _set_menu_event_text},
    {41, _clear_menu_event},
    {42, _get_menu_id},
    {50, _get_local_time},
    {79, _set_exit_event},
    {80, _set_exit_event_text},
    {81, _clear_exit_event},
    {82, _get_exit_value},
    {83, _get_time},
    {84, _wait_until},
    {85, _wait_until_busy},
    {103, _get_key},
    {142, _nonstop_off},
    {143, _nonstop_on},
    {145, _set_timer_event},
    {146, _set_timer_event_text},
    {147, _clear_timer_event},
    {148, _set_timer_interval},
    {168, _set_key_event},
    {169, _set_key_event_text},
    {170, _clear_key_event},
    {171, _get_key_event},
    {172, _set_key_mode},
    {173, _get_key_mode},
    {175, _read_table},
    {214, _input_wait},
};
extern const CommandGroup EventCommandGroup = {EventCommands, BuildsAll};
