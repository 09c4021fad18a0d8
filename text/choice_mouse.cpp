// The mouse on a running choice screen: the hover look follows the pointer,
// a press shows the pressed look, and the release picks the choice under
// the pointer (which need not be the one pressed).
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/input.h"
#include "text/choices.h"
#include "text/select_keys.h"

static bool InList(int32_t n) { return n >= 0 && n < ChoiceCount; }

static bool Disabled(int32_t n) { return Choices[n].kind == ChoiceArea && Choices[n].pressedX == ChoiceDisabled; }

static bool TargetWindow(HWND hwnd) { return hwnd && hwnd == RecordWindow(SelectState.target); }

// The current choice back to its normal look before `next` takes over.
static void LeaveCurrent(int32_t next) {
  if (SelectState.look != LookNormal && SelectState.current != next && InList(SelectState.current))
    DrawChoiceLook(SelectState.current, LookNormal);
}

void SelectLButtonDown(HWND hwnd, int x, int y) {
  if (!TargetWindow(hwnd) || SelectKeyEnable[VK_LBUTTON]) return;
  int32_t i = ChoiceAt(x, y, false);
  if (i < 0 || Disabled(i)) return;
  LeaveCurrent(i);
  SelectState.current = i;
  DrawChoiceLook(i, LookPressed);
  SelectState.look = LookPressed;
}

void SelectLButtonUp(HWND hwnd, int x, int y) {
  if (SelectKeyEnable[VK_LBUTTON]) {
    EndSelection(SelectKeyValue[VK_LBUTTON]);
    return;
  }
  if (!TargetWindow(hwnd) || SelectState.look != LookPressed) return;
  int32_t i = ChoiceAt(x, y, false);
  if (i < 0 || Disabled(i)) return;
  SelectState.look = LookNormal;
  EndSelection(Choices[i].value);
}

void SelectMouseMove(int record, int x, int y) {
  if (record < 0 || record >= WindowRecordCount || !TargetWindow(RecordWindow(record))) return;
  for (int32_t i = 0; i < ChoiceCount; i++) {
    if (!ChoiceHitTest(i, x, y)) continue;
    bool current = i == SelectState.current;
    if (current && SelectState.look == LookHover) continue;
    // A pressed choice inside a popup's drag band keeps its pressed look.
    if (current && SelectState.look == LookPressed && WindowTable[record].dragLeft != -1) return;
    LeaveCurrent(i);
    SelectState.current = i;
    if (SelectState.look == LookNormal) SelectState.look = LookHover;
    DrawChoiceLook(i, LookHover);
    return;
  }
  // Off every choice a pressed one goes back to hover; a hovered one keeps
  // its look.
  if (SelectState.look == LookPressed) {
    if (InList(SelectState.current)) DrawChoiceLook(SelectState.current, LookHover);
    SelectState.look = LookHover;
  }
}
