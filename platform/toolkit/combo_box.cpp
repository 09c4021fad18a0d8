// Drop-down list combo boxes: closed, the arrows step the selection; a
// click or Alt+Down drops the list over the dialog, where the pointer or
// the arrows mark a row, a click or Return takes it, and Escape or a click
// elsewhere closes the list with the selection as it was. A list longer
// than its room scrolls, with a bar at its right.
#include <algorithm>

#include "platform/toolkit/dialog_state.h"
#include "platform/windows/input.h"

namespace {

constexpr int BarW = 16;

HWND Dropped = 0;  // the combo box whose list is down

// The list's place in the top dialog's client area: below the box for as
// many rows as the template's height gives (above it when there is more
// room there), cut to the dialog.
bool Geometry(HWND h, ComboDrop* g) {
  const ControlState* s = ControlStateOf(h);
  if (!s) return false;
  HWND top = DialogTopOf(s->dialog);
  RECT wr, client;
  if (!GetWindowRect(h, &wr) || !GetClientRect(top, &client)) return false;
  POINT o{wr.left, wr.top};
  ScreenToClient(top, &o);
  int width = wr.right - wr.left, height = std::max<int>(s->dropHeight, wr.bottom - wr.top);
  int field = ComboFieldHeight(s->dialog);
  g->combo = h;
  g->rowH = std::max(1, ListRowHeight(s->dialog));
  int count = std::max(1, (int)s->items.size());
  int want = std::max(1, (height - field - 2) / g->rowH);
  int below = (client.bottom - (o.y + field) - 2) / g->rowH, above = (o.y - 2) / g->rowH;
  bool up = below < std::min(want, count) && above > below;
  g->rows = std::max(1, std::min({want, count, std::max(1, up ? above : below)}));
  int listH = g->rows * g->rowH + 2;
  int y = up ? o.y - listH : o.y + field;
  g->rect = RECT{o.x, y, o.x + width, y + listH};
  return true;
}

// A point of the combo box's client area in its top dialog's.
POINT InTop(HWND h, const ControlState* s, LPARAM lParam) {
  POINT p{(int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam)};
  ClientToScreen(h, &p);
  ScreenToClient(DialogTopOf(s->dialog), &p);
  return p;
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void Show(ControlState* s, int rows) {
  int count = (int)s->items.size();
  if (s->hot >= 0 && s->hot < s->dropTop) s->dropTop = s->hot;
  if (s->hot >= s->dropTop + rows) s->dropTop = s->hot - rows + 1;
  s->dropTop = std::clamp(s->dropTop, 0, std::max(0, count - rows));
  ControlRepaint(s->dialog);
}

void Open(HWND h, ControlState* s) {
  if (s->items.empty()) return;
  ComboDrop g;
  if (!Geometry(h, &g)) return;
  if (Dropped && Dropped != h) ComboClose(Dropped, false);
  s->dropped = true;
  s->hot = std::max(0, s->selection);
  s->dropTop = 0;
  Dropped = h;
  SetCapture(h);
  Show(s, g.rows);
}

// The row of the dropped list under a point of the top dialog, -1 for none.
int RowAt(const ComboDrop& g, const ControlState* s, POINT p) {
  if (!Inside(g.rect, p)) return -1;
  bool bar = (int)s->items.size() > g.rows;
  if (bar && p.x >= g.rect.right - 1 - BarW) return -1;
  int row = s->dropTop + (p.y - g.rect.top - 1) / g.rowH;
  return row >= 0 && row < (int)s->items.size() ? row : -1;
}

int DroppedMouse(HWND h, ControlState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  ComboDrop g;
  if (!Geometry(h, &g)) return 0;
  POINT p = InTop(h, s, lParam);
  int row = RowAt(g, s, p);
  switch (msg) {
    case WM_MOUSEMOVE:
      if (row >= 0 && row != s->hot) {
        s->hot = row;
        ControlRepaint(s->dialog);
      }
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      s->pressed = false;
      if (row >= 0) {
        s->hot = row;
        ComboClose(h, true);
      } else if (Inside(g.rect, p)) {
        // The bar: a page up or down.
        int count = (int)s->items.size();
        int to = p.y < (g.rect.top + g.rect.bottom) / 2 ? s->dropTop - g.rows : s->dropTop + g.rows;
        s->dropTop = std::clamp(to, 0, std::max(0, count - g.rows));
        ControlRepaint(s->dialog);
      } else {
        ComboClose(h, false);
      }
      return 1;
    case WM_LBUTTONUP:
      // A press on the box dragged onto a row and let go there takes it.
      if (s->pressed && row >= 0) {
        s->hot = row;
        ComboClose(h, true);
      }
      s->pressed = false;
      return 1;
    case WM_MOUSEWHEEL: {
      int count = (int)s->items.size();
      int turn = (int16_t)HiWord((DWORD)wParam) / 120;
      s->dropTop = std::clamp(s->dropTop - 3 * turn, 0, std::max(0, count - g.rows));
      ControlRepaint(s->dialog);
      return 1;
    }
  }
  return 0;
}

int DroppedKey(HWND h, ControlState* s, UINT msg, UINT vk) {
  ComboDrop g;
  if (!Geometry(h, &g)) return 0;
  int n = (int)s->items.size();
  if (n == 0) {
    // Nothing to step through (the list was emptied while down).
    ComboClose(h, false);
    return 1;
  }
  bool alt = msg == WM_SYSKEYDOWN;
  switch (vk) {
    case VK_UP:
    case VK_DOWN:
      if (alt) {
        ComboClose(h, true);
        return 1;
      }
      s->hot = std::clamp(s->hot + (vk == VK_UP ? -1 : 1), 0, n - 1);
      break;
    case VK_PRIOR: s->hot = std::max(0, s->hot - (g.rows - 1)); break;
    case VK_NEXT: s->hot = std::min(n - 1, s->hot + (g.rows - 1)); break;
    case VK_HOME: s->hot = 0; break;
    case VK_END: s->hot = n - 1; break;
    case VK_F4:
    case VK_RETURN: ComboClose(h, true); return 1;
    case VK_ESCAPE: ComboClose(h, false); return 1;
    case VK_TAB:
      ComboClose(h, true);
      DialogKey(s->dialog, h, msg, vk);
      return 1;
    default: return 1;  // the list holds the keys while it is down
  }
  Show(s, g.rows);
  return 1;
}

}  // namespace

void ComboClose(HWND h, bool take) {
  ControlState* s = ControlStateOf(h);
  if (Dropped == h) Dropped = 0;
  if (!s || !s->dropped) return;
  s->dropped = false;
  s->pressed = false;
  if (GetCapture() == h) ReleaseCapture();
  ControlRepaint(s->dialog);
  if (take && s->hot >= 0) ListSelect(h, s->hot, true);
}

bool ComboDroppedIn(HWND top, ComboDrop* drop) {
  const ControlState* s = Dropped ? ControlStateOf(Dropped) : nullptr;
  if (!s || !s->dropped || DialogTopOf(s->dialog) != top) return false;
  return Geometry(Dropped, drop);
}

int ComboMessage(HWND h, ControlState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (s->dropped) {
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) return DroppedKey(h, s, msg, (UINT)wParam);
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) return DroppedMouse(h, s, msg, wParam, lParam);
    if (msg == WM_KILLFOCUS) ComboClose(h, false);
    return 0;
  }
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      Open(h, s);
      s->pressed = s->dropped;
      return 1;
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) {
        Open(h, s);
        return 1;
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F4) {
        Open(h, s);
        return 1;
      }
      return ListStepKey(h, s, wParam, 4);
  }
  return 0;
}
