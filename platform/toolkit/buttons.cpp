// Push buttons, check boxes and radio buttons: a click taken when the
// mouse is let go over the control it went down on, Space, and the arrows
// moving through a run of radio buttons.
#include <algorithm>

#include "platform/toolkit/dialog_state.h"
#include "platform/windows/input.h"

namespace {

// The radio buttons that run on together with `h` in template order.
std::vector<HWND> RadioRun(HWND dlg, HWND h) {
  const DialogState* d = DialogStateOf(dlg);
  std::vector<HWND> run;
  if (!d) return run;
  for (auto& [id, other] : d->controls) {
    const ControlState* s = ControlStateOf(other);
    if (s && s->kind == ItemRadio) {
      run.push_back(other);
    } else {
      if (std::find(run.begin(), run.end(), h) != run.end()) return run;
      run.clear();
    }
  }
  return run;
}

// An arrow moves to the next radio button of the run that takes input,
// round, and clicks it.
void RadioStep(HWND h, ControlState* s, int step) {
  std::vector<HWND> run = RadioRun(s->dialog, h);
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

void RadioSet(HWND dlg, HWND h) {
  for (HWND other : RadioRun(dlg, h)) ControlStateOf(other)->check = other == h ? 1 : 0;
}

void ButtonClick(HWND h) {
  ControlState* s = ControlStateOf(h);
  if (!s) return;
  HWND dlg = s->dialog;
  DWORD type = s->style & 0x0F;
  if (s->kind == ItemCheckBox && type == BS_AUTOCHECKBOX) s->check = s->check ? 0 : 1;
  if (s->kind == ItemRadio && type == BS_AUTORADIOBUTTON) RadioSet(dlg, h);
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
        RadioStep(h, s, wParam == VK_UP || wParam == VK_LEFT ? -1 : 1);
        return 1;
      }
      return 0;
  }
  return 0;
}
