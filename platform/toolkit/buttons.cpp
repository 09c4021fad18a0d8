// Push buttons, check boxes and radio buttons: a click taken when the
// mouse is let go over the control it went down on, Space, and the arrows
// moving through a group of radio buttons (from one with WS_GROUP up to the
// next control that has it), checking the one they reach.
#include <algorithm>

#include "platform/toolkit/dialog_state.h"
#include "platform/windows/input.h"

namespace {

bool GroupStart(HWND h) {
  const ControlState* s = ControlStateOf(h);
  return s && (s->style & WS_GROUP);
}

}  // namespace

std::vector<HWND> RadioGroup(HWND h) {
  const ControlState* me = ControlStateOf(h);
  const DialogState* d = me ? DialogStateOf(me->dialog) : nullptr;
  std::vector<HWND> group;
  if (!d) return group;
  auto at = std::find_if(d->controls.begin(), d->controls.end(), [h](auto& c) { return c.second == h; });
  if (at == d->controls.end()) return group;
  auto first = at;
  while (first != d->controls.begin() && !GroupStart(first->second)) --first;
  for (auto it = first; it != d->controls.end(); ++it) {
    if (it != first && GroupStart(it->second)) break;
    const ControlState* s = ControlStateOf(it->second);
    if (s && s->kind == ItemRadio) group.push_back(it->second);
  }
  return group;
}

namespace {

// An arrow moves to the next radio button of the group that takes input,
// round, and clicks it.
void RadioStep(HWND h, int step) {
  std::vector<HWND> run = RadioGroup(h);
  auto at = std::find(run.begin(), run.end(), h);
  if (at == run.end()) return;
  int i = (int)(at - run.begin()), n = (int)run.size();
  for (int k = 1; k < n; k++) {
    HWND to = run[(size_t)(((i + step * k) % n + n) % n)];
    if (!ControlTakesInput(to)) continue;
    SetFocus(to);
    ButtonClick(to);
    return;
  }
}

}  // namespace

void RadioSet(HWND h) {
  for (HWND other : RadioGroup(h)) ControlStateOf(other)->check = other == h ? 1 : 0;
}

void ButtonClick(HWND h) {
  ControlState* s = ControlStateOf(h);
  if (!s) return;
  HWND dlg = s->dialog;
  DWORD type = s->style & 0x0F;
  if (s->kind == ItemCheckBox && type == BS_AUTOCHECKBOX) s->check = s->check ? 0 : 1;
  if (s->kind == ItemRadio && type == BS_AUTORADIOBUTTON) RadioSet(h);
  ControlRepaint(dlg);
  ControlNotify(dlg, s->id, BN_CLICKED);
}

int ButtonMessage(HWND h, ControlState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT p{(int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam)};
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      s->pressed = s->hover = true;
      SetCapture(h);
      ControlRepaint(s->dialog);
      return 1;
    case WM_MOUSEMOVE:
      if (s->pressed) {
        RECT rc;
        GetClientRect(h, &rc);
        bool in = p.x >= 0 && p.y >= 0 && p.x < rc.right && p.y < rc.bottom;
        if (in != s->hover) {
          s->hover = in;
          ControlRepaint(s->dialog);
        }
      }
      return 1;
    case WM_LBUTTONUP:
      if (s->pressed) {
        bool take = s->hover;
        s->pressed = s->hover = false;
        if (GetCapture() == h) ReleaseCapture();
        ControlRepaint(s->dialog);
        if (take) ButtonClick(h);
      }
      return 1;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        ButtonClick(h);
        return 1;
      }
      if (s->kind == ItemRadio && (wParam == VK_UP || wParam == VK_LEFT || wParam == VK_DOWN || wParam == VK_RIGHT)) {
        RadioStep(h, wParam == VK_UP || wParam == VK_LEFT ? -1 : 1);
        return 1;
      }
      return 0;
  }
  return 0;
}
