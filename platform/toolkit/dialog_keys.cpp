// The keys a dialog handles whichever control has the focus: Tab and
// Shift+Tab through the tab stops (WS_TABSTOP) of the dialog and the page
// it shows, a group of radio buttons being one stop, Ctrl+Tab between the
// pages of a tab control, Alt and a label's underlined letter, Return and
// Escape.
#include <algorithm>
#include <string>

#include "platform/kernel/sjis.h"
#include "platform/toolkit/dialog_state.h"
#include "platform/toolkit/tab_control.h"
#include "platform/windows/box.h"
#include "platform/windows/input.h"

namespace {

bool Shown(HWND h) { return (GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) != 0; }

// Every control in the order Tab visits them: the dialog's own in template
// order, the shown pages' controls right after the tab control (at the end
// when there is none).
void Chain(HWND dlg, std::vector<HWND>* out) {
  const DialogState* d = DialogStateOf(dlg);
  if (!d) return;
  bool pagesIn = false;
  auto pages = [&] {
    pagesIn = true;
    for (HWND page : DialogPages(dlg))
      if (Shown(page)) Chain(page, out);
  };
  for (auto& [id, h] : d->controls) {
    out->push_back(h);
    const ControlState* s = ControlStateOf(h);
    if (s && s->kind == ItemTab && !pagesIn) pages();
  }
  if (!pagesIn) pages();
}

std::vector<HWND> ChainOf(HWND top) {
  std::vector<HWND> all;
  Chain(top, &all);
  return all;
}

// A group of radio buttons is one tab stop when any of its buttons has
// WS_TABSTOP: Tab lands on its checked button, else on its first, of those
// that take the focus. 0 when the group is no stop.
HWND GroupLanding(HWND radio) {
  std::vector<HWND> group = RadioGroup(radio);
  bool stop = false;
  for (HWND h : group) stop = stop || (ControlStateOf(h)->style & WS_TABSTOP);
  if (!stop) return 0;
  for (HWND h : group)
    if (ControlStateOf(h)->check && ControlFocusable(h)) return h;
  for (HWND h : group)
    if (ControlFocusable(h)) return h;
  return 0;
}

bool TabStop(HWND h) {
  const ControlState* s = ControlStateOf(h);
  if (!s || !ControlFocusable(h)) return false;
  if (s->kind == ItemRadio) return GroupLanding(h) == h;
  return (s->style & WS_TABSTOP) != 0;
}

// The next tab stop from `at` on (step 1 or -1, round the chain); 0 when
// there is none. Leaving a radio button leaves its whole group.
HWND Next(const std::vector<HWND>& chain, int at, int step) {
  int n = (int)chain.size();
  std::vector<HWND> left;
  if (at >= 0 && at < n && ControlStateOf(chain[(size_t)at]) && ControlStateOf(chain[(size_t)at])->kind == ItemRadio)
    left = RadioGroup(chain[(size_t)at]);
  if (at < 0) at = step > 0 ? -1 : n;
  for (int k = 1; k <= n; k++) {
    HWND h = chain[(size_t)(((at + step * k) % n + n) % n)];
    if (std::find(left.begin(), left.end(), h) != left.end()) continue;
    if (TabStop(h)) return h;
  }
  return 0;
}

int IndexOf(const std::vector<HWND>& chain, HWND h) {
  auto it = std::find(chain.begin(), chain.end(), h);
  return it == chain.end() ? -1 : (int)(it - chain.begin());
}

int DefaultButton(HWND dlg) {
  const DialogState* d = DialogStateOf(dlg);
  if (!d) return IDOK;
  for (auto& [id, h] : d->controls) {
    const ControlState* s = ControlStateOf(h);
    if (s && s->kind == ItemButton && (s->style & BS_DEFPUSHBUTTON)) return id;
  }
  return IDOK;
}

// The letter after a label's single "&" in upper case, 0 for none.
char Mnemonic(HWND h) {
  char buf[512];
  GetWindowText(h, buf, sizeof buf);
  for (size_t i = 0; buf[i]; i++) {
    unsigned char c = (unsigned char)buf[i];
    if (IsSjisLead(c) && buf[i + 1]) {
      i++;
      continue;
    }
    if (c != '&') continue;
    if (buf[i + 1] == '&') {
      i++;
      continue;
    }
    char m = buf[i + 1];
    return m >= 'a' && m <= 'z' ? (char)(m - 32) : m;
  }
  return 0;
}

// Alt and a letter: the next control after the focus whose label carries
// it. A button, check box or radio button is clicked; a label or group box
// hands the focus to the control after it.
bool Access(HWND top, HWND focus, char letter) {
  std::vector<HWND> chain = ChainOf(top);
  int n = (int)chain.size(), at = IndexOf(chain, focus);
  for (int k = 1; k <= n; k++) {
    int i = ((at + k) % n + n) % n;
    HWND h = chain[(size_t)i];
    const ControlState* s = ControlStateOf(h);
    if (!s || !ControlTakesInput(h) || Mnemonic(h) != letter) continue;
    if (s->kind == ItemStatic || s->kind == ItemGroup) {
      HWND to = Next(chain, i, 1);
      if (to) SetFocus(to);
    } else if (s->kind == ItemButton || s->kind == ItemCheckBox || s->kind == ItemRadio) {
      SetFocus(h);
      ButtonClick(h);
    } else {
      SetFocus(h);
    }
    ControlRepaint(top);
    return true;
  }
  return false;
}

// Ctrl+Tab (Shift: backwards) shows the next page of the tab control, round.
bool NextPage(HWND top, bool back) {
  const DialogState* d = DialogStateOf(top);
  if (!d) return false;
  for (auto& [id, h] : d->controls) {
    const ControlState* s = ControlStateOf(h);
    if (!s || s->kind != ItemTab || s->items.empty() || !ControlTakesInput(h)) continue;
    int n = (int)s->items.size();
    TabChoose(h, ((s->selection + (back ? -1 : 1)) % n + n) % n);
    // The focus may have been on the page just hidden.
    HWND focus = GetFocus();
    if (!focus || !ControlFocusable(focus)) SetFocus(h);
    ControlRepaint(top);
    return true;
  }
  return false;
}

}  // namespace

HWND DialogFirstFocus(HWND top) { return Next(ChainOf(top), -1, 1); }

bool DialogKey(HWND dlg, HWND focus, UINT msg, UINT vk) {
  HWND top = DialogTopOf(dlg);
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  if (msg == WM_SYSKEYDOWN) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return Access(top, focus, (char)vk);
    return false;
  }
  switch (vk) {
    case VK_TAB: {
      if (ctrl) return NextPage(top, shift);
      std::vector<HWND> chain = ChainOf(top);
      HWND to = Next(chain, IndexOf(chain, focus), shift ? -1 : 1);
      if (to) SetFocus(to);
      ControlRepaint(top);
      return true;
    }
    case VK_PRIOR:
    case VK_NEXT:
      // Ctrl+Page Up/Down turn the pages too.
      return ctrl && NextPage(top, vk == VK_PRIOR);
    case VK_RETURN: {
      // A page's own push button, else the default one of the dialog round it.
      const ControlState* s = ControlStateOf(focus);
      if (s && s->kind == ItemButton)
        ControlNotify(s->dialog, s->id, BN_CLICKED);
      else
        ControlNotify(top, DefaultButton(top), BN_CLICKED);
      return true;
    }
    case VK_ESCAPE: ControlNotify(top, IDCANCEL, BN_CLICKED); return true;
  }
  return false;
}
