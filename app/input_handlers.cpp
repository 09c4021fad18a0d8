// Key and button handlers by wait state (see input_handlers.h). The key
// event comes first: a key registered in the key-mode table raises it and
// does nothing else. Otherwise the key's row in the table below says what
// the click wait, the any-input wait, the skippable movies and the choice
// screen do with it.
#include "app/input_handlers.h"

#include "core/script/events.h"
#include "app/startup.h"
#include "app/timer_pass.h"
#include "core/base/wait_state.h"
#include "app/wndproc.h"
#include "dialogs/debug_windows.h"
#include "graphics/palette_window.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/input.h"
#include "text/pending.h"


// What a key does in a click wait.
enum ClickRule : uint8_t {
  ClickNever,     // Tab
  ClickAlways,    // Return and Space, whatever the wait-key table holds
  ClickIfListed,  // the key or one of its stand-ins is in the wait-key table
  ClickOrHotKey,  // as ClickIfListed, else the developer's hot key
};

// What a key does in a skippable movie and in the states no column names.
enum OtherRule : uint8_t { OtherNothing, OtherPop, OtherHotKey };

struct KeyRow {
  UINT vk;
  ClickRule click;
  UINT standIn;     // a further wait-key entry that lets the key end a click wait
  OtherRule movie;  // skippable movies (the any-input wait always pops)
  void (*select)(HWND);  // the choice screen; null: SelectVKeyDown
  bool hotKeyElsewhere;  // the hot key in the states no column names
};

static const KeyRow KeyRows[] = {
    {VK_TAB, ClickNever, 0, OtherNothing, SelectTab, false},
    {VK_RETURN, ClickAlways, 0, OtherPop, SelectEnterDown, false},
    {VK_SPACE, ClickAlways, 0, OtherPop, SelectEnterDown, false},
    {VK_LEFT, ClickIfListed, 0, OtherNothing, SelectLeft, false},
    {VK_UP, ClickIfListed, 0, OtherNothing, SelectUp, false},
    {VK_RIGHT, ClickIfListed, 0, OtherNothing, SelectRight, false},
    {VK_DOWN, ClickIfListed, 0, OtherNothing, SelectDown, false},
    {VK_NUMPAD0, ClickIfListed, VK_ESCAPE, OtherPop, SelectCancel, false},
    {VK_NUMPAD2, ClickIfListed, VK_DOWN, OtherNothing, SelectNumpad2, false},
    {VK_NUMPAD4, ClickIfListed, VK_LEFT, OtherNothing, SelectNumpad4, false},
    {VK_NUMPAD6, ClickIfListed, VK_RIGHT, OtherNothing, SelectNumpad6, false},
    {VK_NUMPAD8, ClickIfListed, VK_UP, OtherNothing, SelectNumpad8, false},
    {'D', ClickOrHotKey, 0, OtherHotKey, nullptr, true},
    {'F', ClickOrHotKey, 0, OtherHotKey, nullptr, true},
    {'P', ClickOrHotKey, 0, OtherHotKey, nullptr, true},
    {'R', ClickOrHotKey, 0, OtherHotKey, nullptr, true},
    {'W', ClickOrHotKey, 0, OtherHotKey, nullptr, true},
    {VK_ESCAPE, ClickIfListed, 0, OtherPop, nullptr, false},
};

// Every other key.
static const KeyRow OtherKey = {0, ClickIfListed, 0, OtherNothing, nullptr, false};

static const KeyRow& RowOf(UINT vk) {
  for (const KeyRow& row : KeyRows)
    if (row.vk == vk) return row;
  return OtherKey;
}

static bool WaitKeyListed(UINT vk) { return vk < 256 && WaitKeyTable[vk] == 1; }

static uint8_t KeyMode(UINT vk) { return vk < 256 ? KeyModeTable[vk] : 0; }

static bool IsSkippableMovie(int32_t state) {
  return state == WaitMciMovieSkippable || state == WaitDShowMovieSkippable;
}

static bool IsReleaseWait(int32_t state) { return state == WaitRelease || state == WaitReleaseTick; }

void AcceptClickWait(int32_t code) {
  SetWaitClickKey(code);
  PopWaitState();
  if (WaitMarkMode != -1) EndWaitMark();
  if (MesPageFull) ClearTextPage(MesWindowIndex);
}

void DebugHotKey(UINT vk, HWND hwnd) {
  if (GetKeyState(VK_SHIFT) >= 0) return;
  switch (vk) {
    case 'D': ToggleDebWin(AppInstance); break;
    case 'F': ToggleFileWin(AppInstance); break;
    case 'R': ToggleRegWin(AppInstance); break;
    case 'W': ToggleWinWin(AppInstance); break;
    case 'P': PaletteWindow(hwnd); break;
  }
}

// The key event takes a press registered as 1 or 3; a key registered for its
// release only does nothing on its press. True when the press is taken.
static bool KeyEventTakesPress(UINT vk) {
  if (KeyEventMode == EventOff) return false;
  uint8_t mode = KeyMode(vk);
  if (mode == 1 || mode == 3) {
    RaiseKeyEvent((int32_t)vk, 1);
    return true;
  }
  return mode == 2;
}

void OnKeyDown(HWND hwnd, WPARAM wParam, LPARAM) {
  UINT vk = (UINT)wParam;
  if (KeyEventTakesPress(vk)) return;
  const KeyRow& row = RowOf(vk);
  int32_t state = CurrentWaitState;
  switch (state) {
    case WaitClick: {
      bool listed = WaitKeyListed(vk) || (row.standIn && WaitKeyListed(row.standIn));
      if (row.click == ClickAlways || (row.click != ClickNever && listed))
        AcceptClickWait((int32_t)vk);
      else if (row.click == ClickOrHotKey)
        DebugHotKey(vk, hwnd);
      return;
    }
    case WaitAnyInput:
      if (row.click != ClickNever) PopWaitState();
      return;
    case WaitSelect:
      if (row.select) {
        SetLastSelectKey((int32_t)vk);
        row.select(hwnd);
      } else if (row.hotKeyElsewhere && !IsSelectVKeyAssigned(vk)) {
        DebugHotKey(vk, hwnd);
      } else {
        SetLastSelectKey((int32_t)vk);
        SelectVKeyDown(hwnd, vk);
      }
      return;
  }
  if (IsSkippableMovie(state)) {
    if (row.movie == OtherPop) PopWaitState();
    if (row.movie == OtherHotKey) DebugHotKey(vk, hwnd);
    return;
  }
  if (row.hotKeyElsewhere) DebugHotKey(vk, hwnd);
}

void OnKeyUp(HWND hwnd, WPARAM wParam, LPARAM) {
  UINT vk = (UINT)wParam;
  if (KeyEventMode != EventOff) {
    uint8_t mode = KeyMode(vk);
    if (mode == 1) return;
    if (mode == 2 || mode == 3) {
      RaiseKeyEvent((int32_t)vk, 2);
      return;
    }
  }
  if (vk != VK_RETURN && vk != VK_SPACE) return;
  // By the state the release found: a skip that ends the message drawing
  // does not also reach a choice screen below it.
  switch (CurrentWaitState) {
    case WaitMesDraw: SkipMesIfDue(); break;
    case WaitSelect: SelectEnterUp(hwnd); break;
  }
}

// A button registered in the key-mode table: bit 0 its press, bit 1 its
// release raises the key event.
static bool KeyEventTakesButton(int32_t code, int kind) {
  if (KeyEventMode == EventOff || !(KeyModeTable[code] & (kind == 1 ? 1 : 2))) return false;
  RaiseKeyEvent(code, kind);
  return true;
}

void OnLButtonDown(int n, int x, int y) {
  if (IsReleaseWait(CurrentWaitState) || KeyEventTakesButton(1, 1)) return;
  if (ClickAreaLButtonDown(n, x, y) == 1) return;
  if (CurrentWaitState == WaitSelect) SelectLButtonDown(RecordWindow(n), x, y);
}

void OnLButtonUp(int n, int x, int y) {
  if (IsReleaseWait(CurrentWaitState) || KeyEventTakesButton(1, 2)) return;
  if (ClickAreaLButtonUp(n, x, y) == 1) return;
  int32_t state = CurrentWaitState;
  if (state == WaitMesDraw) {
    SkipMesIfArmed();
  } else if (state == WaitClick) {
    AcceptClickWait(1);
  } else if (state == WaitAnyInput || IsSkippableMovie(state)) {
    PopWaitState();
  } else if (state == WaitSelect) {
    SetLastSelectKey(1);
    SelectLButtonUp(RecordWindow(n), x, y);
  }
}

void OnRButtonDown(int, int, int) {
  if (!IsReleaseWait(CurrentWaitState)) KeyEventTakesButton(2, 1);
}

void OnMButtonDown(int, int, int) {
  if (!IsReleaseWait(CurrentWaitState)) KeyEventTakesButton(4, 1);
}

// The secondary (code 2) and middle (code 4) buttons' release.
static void OtherButtonUp(int32_t code, void (*select)(HWND, int, int), int n, int x, int y) {
  if (IsReleaseWait(CurrentWaitState) || KeyEventTakesButton(code, 2)) return;
  int32_t state = CurrentWaitState;
  if (state == WaitClick) {
    if (WaitKeyTable[code] == 1) AcceptClickWait(code);
  } else if (state == WaitAnyInput || IsSkippableMovie(state)) {
    PopWaitState();
  } else if (state == WaitSelect) {
    SetLastSelectKey(code);
    select(RecordWindow(n), x, y);
  }
}

void OnRButtonUp(int n, int x, int y) { OtherButtonUp(2, SelectRButtonUp, n, x, y); }
void OnMButtonUp(int n, int x, int y) { OtherButtonUp(4, SelectMButtonUp, n, x, y); }

void OnMouseMove(int n, int x, int y) {
  if (ClickAreaMouseMove(n, x, y) == 1) return;
  if (CurrentWaitState == WaitSelect) SelectMouseMove(n, x, y);
}

