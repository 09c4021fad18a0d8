// List boxes: a click selects a row (twice: LBN_DBLCLK), the bar at the
// right pages, the wheel scrolls, and the arrows, Page Up/Down, Home and
// End move the selection.
#include <algorithm>

#include "platform/toolkit/dialog_state.h"
#include "platform/windows/input.h"

namespace {

// Mouse and key messages arrive at ListMessage and change two separate things in the ControlState:
// the selected row and the first visible row. Clicks and keys go through ListSelect, which clamps
// the index, scrolls a list box just far enough, repaints and notifies. The bar and the wheel move
// only `top`, so the selection may end up out of view.
void Click(HWND h, ControlState* s, POINT p, bool twice) {
  RECT rc;
  GetClientRect(h, &rc);
  int rows = std::max(1, ListVisibleRows(h));
  int count = (int)s->items.size();
  // The bar at the right of a list with more rows than it shows.
  if ((s->style & WS_VSCROLL) && count > rows && p.x >= rc.right - 16) {
    // With 20 items, 8 rows and `top` at 8, a click in the lower half gives 16, clamped to 12 so
    // that the last page stays full.
    int top = p.y < rc.bottom / 2 ? s->top - rows : s->top + rows;
    s->top = std::clamp(top, 0, std::max(0, count - rows));
    ControlRepaint(s->dialog);
    return;
  }
  int row = s->top + (p.y - 2) / std::max(1, ListRowHeight(s->dialog));
  if (row < 0 || row >= count) return;
  ListSelect(h, row, true);
  if (twice && (s->style & LBS_NOTIFY)) ControlNotify(s->dialog, s->id, LBN_DBLCLK);
}

}  // namespace

void ListSelect(HWND h, int index, bool notify) {
  ControlState* s = ControlStateOf(h);
  if (!s || s->items.empty()) return;
  index = std::clamp(index, 0, (int)s->items.size() - 1);
  // Choosing the selected row again neither scrolls, repaints nor notifies; Click sends LBN_DBLCLK
  // on its own, so a double click still arrives.
  if (index == s->selection) return;
  s->selection = index;
  if (s->kind == ItemList) {
    int rows = std::max(1, ListVisibleRows(h));
    if (index < s->top) s->top = index;
    if (index >= s->top + rows) s->top = index - rows + 1;
  }
  ControlRepaint(s->dialog);
  if (notify && (s->kind == ItemCombo || (s->style & LBS_NOTIFY)))
    ControlNotify(s->dialog, s->id, s->kind == ItemList ? LBN_SELCHANGE : CBN_SELCHANGE);
}

int ListStepKey(HWND h, ControlState* s, WPARAM key, int page) {
  int n = (int)s->items.size(), sel = s->selection;
  switch (key) {
    // From no selection (-1) an arrow picks row 0. Steps past either end are left for ListSelect
    // to clamp.
    case VK_UP: case VK_LEFT: sel = sel < 0 ? 0 : sel - 1; break;
    case VK_DOWN: case VK_RIGHT: sel = sel < 0 ? 0 : sel + 1; break;
    case VK_PRIOR: sel -= page; break;
    case VK_NEXT: sel += page; break;
    case VK_HOME: sel = 0; break;
    case VK_END: sel = n - 1; break;
    default: return 0;
  }
  ListSelect(h, sel, true);
  return 1;
}

int ListMessage(HWND h, ControlState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      Click(h, s, POINT{(int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam)}, msg == WM_LBUTTONDBLCLK);
      return 1;
    case WM_MOUSEWHEEL: {
      int rows = std::max(1, ListVisibleRows(h));
      int turn = (int16_t)HiWord((DWORD)wParam) / 120;
      s->top = std::clamp(s->top - 3 * turn, 0, std::max(0, (int)s->items.size() - rows));
      ControlRepaint(s->dialog);
      return 1;
    }
    case WM_KEYDOWN:
      // One row less than the visible ones, so a page step keeps a row of context.
      return ListStepKey(h, s, wParam, std::max(1, ListVisibleRows(h) - 1));
  }
  return 0;
}
