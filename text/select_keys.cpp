// The select key tables, the logical keys, and the keyboard on a running
// choice screen: fixed values end the selection at once; otherwise the keys
// move the current choice along its links or the tab order, and Enter
// presses and picks it.
#include "text/select_keys.h"

#include "platform/windows/input.h"
#include "text/choices.h"

// Maps keys to selection results and moves the current choice by keyboard. A key's fixed value
// takes precedence: EndByKey ends the selection with it, and the handler does nothing further.
// Otherwise arrows follow the links of the current choice, Tab follows tabOrder and Enter picks.
// The handlers share SelectState, whose look tells them whether a highlight has to be undone
// before another choice is drawn.
int32_t SelectKeyEnable[256];
int32_t SelectKeyValue[256];

UINT LogicalKeyCode(int32_t key) {
  static const UINT First[] = {VK_LBUTTON, VK_RBUTTON, VK_RETURN, VK_ESCAPE, VK_UP,
                               VK_DOWN,    VK_LEFT,    VK_RIGHT,  VK_PRIOR,  VK_NEXT};
  // The result 0 means no key, and SetSelectKey ignores it. Keys 10 to 19 are keypad digits and
  // those from 20 on are function keys: 13 gives VK_NUMPAD3 and 20 gives VK_F1.
  if (key < 0 || key >= LogicalKeyCount) return 0;
  if (key < 10) return First[key];
  if (key < 20) return VK_NUMPAD0 + (UINT)(key - 10);
  return VK_F1 + (UINT)(key - 20);
}

void ClearSelectKeys() {
  for (int i = 0; i < 256; i++) SelectKeyEnable[i] = SelectKeyValue[i] = 0;
}

void ResetSelectKeys() { ClearSelectKeys(); }

void SetSelectVKey(int32_t code, int32_t enable, int32_t value) {
  if (code < 0 || code > 255) return;
  SelectKeyEnable[code] = enable;
  SelectKeyValue[code] = value;
}

void SetSelectKey(int32_t key, int32_t enable, int32_t value) {
  UINT vk = LogicalKeyCode(key);
  if (vk) SetSelectVKey((int32_t)vk, enable, value);
}

void SetSelectDecideKeys(int32_t enable, int32_t value) {
  SetSelectVKey(VK_LBUTTON, enable, value);
  SetSelectVKey(VK_RETURN, enable, value);
}

void SetSelectCancelKeys(int32_t enable, int32_t value) {
  SetSelectVKey(VK_RBUTTON, enable, value);
  SetSelectVKey(VK_ESCAPE, enable, value);
}

// The unsigned code needs just the upper bound to stay inside the table.
int IsSelectVKeyAssigned(UINT vk) { return vk < 256 && SelectKeyEnable[vk] != 0; }

// Ends the selection with the key's fixed value; false when it has none.
static bool EndByKey(UINT vk) {
  // Enablement is separate from the value, so a key can end the selection with 0.
  if (!IsSelectVKeyAssigned(vk)) return false;
  EndSelection(SelectKeyValue[vk]);
  return true;
}

static bool InList(int32_t n) { return n >= 0 && n < ChoiceCount; }

static bool CurrentEnabled() {
  int32_t c = SelectState.current;
  // A disabled choice is marked through pressedX. It can still become current, but Enter has no
  // effect on it.
  return InList(c) && Choices[c].pressedX != ChoiceDisabled;
}

void MoveSelectCursor(int32_t n) {
  // A link outside the list leaves the cursor where it is, so such a value serves as "no
  // neighbour".
  if (!InList(n) || n == SelectState.current) return;
  if (SelectState.look != LookNormal && InList(SelectState.current)) DrawChoiceLook(SelectState.current, LookNormal);
  SelectState.current = n;
  DrawChoiceLook(n, LookHover);
  // A look other than LookNormal records that this choice is highlighted, which makes the next
  // move redraw it as normal.
  SelectState.look = LookPressed;
}

// The link of the current choice that an arrow follows; with no current
// choice the arrows bring the first one.
static void Follow(int32_t ChoiceItem::*link) {
  int32_t c = SelectState.current;
  // In an empty list index 0 fails the range check as well, so nothing is drawn.
  MoveSelectCursor(InList(c) ? Choices[c].*link : 0);
}

void SelectVKeyDown(HWND, UINT vk) { EndByKey(vk); }

void SelectEnterDown(HWND) {
  if (EndByKey(VK_RETURN) || !CurrentEnabled()) return;
  DrawChoiceLook(SelectState.current, LookPressed);
  SelectState.look = LookPressed;
}

void SelectEnterUp(HWND) {
  // An assigned Enter has already acted on the press, so its release must not pick a choice too.
  if (IsSelectVKeyAssigned(VK_RETURN) || !CurrentEnabled()) return;
  SelectState.look = LookNormal;
  EndSelection(Choices[SelectState.current].value);
}

void SelectLeft(HWND) {
  if (!EndByKey(VK_LEFT)) Follow(&ChoiceItem::linkLeft);
}
void SelectRight(HWND) {
  if (!EndByKey(VK_RIGHT)) Follow(&ChoiceItem::linkRight);
}
void SelectUp(HWND) {
  if (!EndByKey(VK_UP)) Follow(&ChoiceItem::linkUp);
}
void SelectDown(HWND) {
  if (!EndByKey(VK_DOWN)) Follow(&ChoiceItem::linkDown);
}

void SelectCancel(HWND) {
  // Keypad 0 is tried before Escape; if neither has a value, the selection goes on.
  if (!EndByKey(VK_NUMPAD0)) EndByKey(VK_ESCAPE);
}

// A keypad arrow: its own fixed value, then the arrow's, then the link.
static void KeypadArrow(UINT pad, UINT arrow, int32_t ChoiceItem::*link) {
  // The short circuit matters: once one key has ended the selection, neither the other value nor
  // the link is used.
  if (!EndByKey(pad) && !EndByKey(arrow)) Follow(link);
}
void SelectNumpad2(HWND) { KeypadArrow(VK_NUMPAD2, VK_DOWN, &ChoiceItem::linkDown); }
void SelectNumpad4(HWND) { KeypadArrow(VK_NUMPAD4, VK_LEFT, &ChoiceItem::linkLeft); }
void SelectNumpad6(HWND) { KeypadArrow(VK_NUMPAD6, VK_RIGHT, &ChoiceItem::linkRight); }
void SelectNumpad8(HWND) { KeypadArrow(VK_NUMPAD8, VK_UP, &ChoiceItem::linkUp); }

void SelectTab(HWND) {
  // GetKeyState sets the high bit while the key is down, which makes the result negative.
  bool back = GetKeyState(VK_SHIFT) < 0;
  bool haveCurrent = SelectState.look != LookNormal && InList(SelectState.current);
  // With no highlighted choice, going forward starts from -1 so that order 0 can be found; going
  // back starts from 1 and takes the largest order below it.
  int32_t ref = haveCurrent ? Choices[SelectState.current].tabOrder : back ? 1 : -1;
  // One pass finds both the nearest choice in the direction of travel and the far end to wrap to.
  // With orders 0, 2 and 5, Tab goes from 2 to 5; from 5 nothing is higher, so it wraps to 0.
  // Among equal orders the lowest index wins.
  int32_t found = -1, wrap = -1;
  for (int32_t i = 0; i < ChoiceCount; i++) {
    int32_t t = Choices[i].tabOrder;
    if (back) {
      if (t < ref && (found < 0 || t > Choices[found].tabOrder)) found = i;
      if (wrap < 0 || t > Choices[wrap].tabOrder) wrap = i;
    } else {
      if (t > ref && (found < 0 || t < Choices[found].tabOrder)) found = i;
      if (wrap < 0 || t < Choices[wrap].tabOrder) wrap = i;
    }
  }
  if (found < 0) found = wrap;
  // Still negative when there are no choices at all.
  if (found < 0) return;
  // With a single choice the search wraps back to it, and it is just redrawn as hovered.
  if (found != SelectState.current) {
    if (SelectState.look != LookNormal && InList(SelectState.current))
      DrawChoiceLook(SelectState.current, LookNormal);
    SelectState.current = found;
  }
  DrawChoiceLook(found, LookHover);
  SelectState.look = LookPressed;
}

void SelectRButtonUp(HWND, int, int) { EndByKey(VK_RBUTTON); }
void SelectMButtonUp(HWND, int, int) { EndByKey(VK_MBUTTON); }
