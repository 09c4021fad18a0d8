// The tab control (see tab_control.h): tabs as wide as their titles in the
// dialog's font, wrapped into rows, over a framed display area.
#include "platform/toolkit/tab_control.h"

#include <algorithm>
#include <string>

#include "platform/fonts/font.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/dialog_state.h"

namespace {

constexpr int Pad = 6, Lift = 2, Border = 2;

// Keeps the dialog's font open for as long as the object lives. Don't copy one: both destructors
// would close the same font. With no control or dialog state, the font stays 0 and the height 12.
struct Measure {
  int font = 0;
  int height = 12;
  explicit Measure(HWND tab) {
    const ControlState* s = ControlStateOf(tab);
    const DialogState* d = s ? DialogStateOf(s->dialog) : nullptr;
    if (!d) return;
    font = FontOpen(d->face.c_str(), d->fontPx);
    FontMetrics m{};
    height = font && FontGetMetrics(font, &m) && m.height > 0 ? m.height : d->fontPx;
  }
  ~Measure() {
    if (font) FontClose(font);
  }
  int Width(const std::string& sjis) const {
    std::string utf8 = SjisToUtf8Lossy(sjis.c_str());
    // Without a font, each Shift-JIS byte counts as half the height, so a two-byte character is as
    // wide as it is high: 4 bytes at height 12 give 24 pixels.
    return font ? FontTextWidth(font, utf8.c_str(), true) : (int)sjis.size() * height / 2;
  }
};

void Notify(HWND tab, UINT code, LRESULT* answer) {
  const ControlState* s = ControlStateOf(tab);
  if (!s) return;
  NMHDR h{tab, (UINT_PTR)(uint32_t)s->id, code};
  // The dialog's handler runs inside this call and may destroy the control, so `s` isn't used
  // after it. `h` can live on the stack because the send waits for the answer.
  LRESULT r = SendMessage(s->dialog, WM_NOTIFY, (WPARAM)(uint32_t)s->id, (LPARAM)&h);
  if (answer) *answer = r;
}

void Repaint(HWND tab) {
  const ControlState* s = ControlStateOf(tab);
  if (s && IsWindow(s->dialog)) InvalidateRect(s->dialog, nullptr, FALSE);
}

}  // namespace

void TabLayout(HWND tab, std::vector<RECT>* tabs, int* strip) {
  tabs->clear();
  const ControlState* s = ControlStateOf(tab);
  RECT rc{};
  GetClientRect(tab, &rc);
  Measure m(tab);
  int rowH = m.height + 6;
  // A control without tabs still reserves the height of one row.
  if (!s || s->items.empty()) {
    *strip = rowH + Lift;
    return;
  }
  int right = std::max<int>(rc.right - Border, Border + 1);
  int x = Border, row = 0;
  std::vector<int> rowOf;
  for (const std::string& title : s->items) {
    int w = m.Width(title) + 2 * Pad;
    // A tab that would pass the right edge starts a new row, unless it is the first in its row. A
    // title wider than the control therefore gets a row to itself and leaves no empty row before
    // it.
    if (x > Border && x + w > right) {
      x = Border;
      row++;
    }
    // Top and bottom are filled in later, as they depend on the total number of rows.
    tabs->push_back(RECT{x, 0, x + w, 0});
    rowOf.push_back(row);
    x += w;
  }
  // The rows turn round so that the selected tab's row is the one next to
  // the display area, the others keeping their order above it.
  int rows = row + 1;
  // With no valid selection the last row counts as selected, which leaves the rows in their order.
  int selected = s->selection >= 0 && s->selection < (int)rowOf.size() ? rowOf[(size_t)s->selection] : rows - 1;
  for (size_t i = 0; i < tabs->size(); i++) {
    // With three rows and the selected tab in row 0, row 0 is shown at 2, row 1 at 0 and row 2 at
    // 1.
    int shown = (rowOf[i] + rows - 1 - selected) % rows;
    (*tabs)[i].top = Lift + shown * rowH;
    (*tabs)[i].bottom = Lift + (shown + 1) * rowH;
  }
  *strip = Lift + rows * rowH;
}

int TabAt(HWND tab, POINT p) {
  std::vector<RECT> tabs;
  int strip;
  TabLayout(tab, &tabs, &strip);
  for (size_t i = 0; i < tabs.size(); i++) {
    const RECT& r = tabs[i];
    // Right and bottom edges are exclusive, so neighbours in a row don't share a column. Taking
    // off Lift lets the top row answer from y = 0.
    if (p.x >= r.left && p.x < r.right && p.y >= r.top - Lift && p.y < r.bottom) return (int)i;
  }
  return -1;
}

int TabChoose(HWND tab, int index) {
  ControlState* s = ControlStateOf(tab);
  // Picking the tab already selected sends no notification.
  if (!s || index < 0 || index >= (int)s->items.size() || index == s->selection) return 0;
  LRESULT refuse = 0;
  Notify(tab, TCN_SELCHANGING, &refuse);
  // The state is looked up again because the handler may have removed the control. A nonzero
  // answer refuses the change.
  s = ControlStateOf(tab);
  if (!s || refuse) return 0;
  s->selection = index;
  Repaint(tab);
  Notify(tab, TCN_SELCHANGE, nullptr);
  return 1;
}

int TabMessage(HWND tab, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  ControlState* s = ControlStateOf(tab);
  if (!s) return 0;
  switch (msg) {
    case TCM_GETITEMCOUNT: *result = (LRESULT)s->items.size(); return 1;
    case TCM_GETCURSEL: *result = s->selection; return 1;
    // Unlike TabChoose, this moves the selection without asking or telling the dialog.
    case TCM_SETCURSEL: {
      LRESULT old = s->selection;
      if ((intptr_t)wParam < 0 || (size_t)wParam >= s->items.size()) {
        *result = -1;
        return 1;
      }
      s->selection = (int)wParam;
      Repaint(tab);
      *result = old;
      return 1;
    }
    case TCM_INSERTITEM: {
      const TCITEM* item = (const TCITEM*)lParam;
      if (!item || (intptr_t)wParam < 0) {
        *result = -1;
        return 1;
      }
      // An index past the end appends.
      size_t at = std::min((size_t)wParam, s->items.size());
      s->items.insert(s->items.begin() + (long)at, (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : "");
      // The first tab inserted becomes the selected one. Later, a tab put in at or before the
      // selected one pushes its index up, so the same tab stays selected: with selection 2,
      // inserting at 1 makes it 3.
      if (s->selection < 0) s->selection = 0;
      else if ((size_t)s->selection >= at && s->items.size() > 1) s->selection++;
      Repaint(tab);
      *result = (LRESULT)at;
      return 1;
    }
    case TCM_DELETEALLITEMS:
      s->items.clear();
      // Back to -1, so that the next insertion selects its tab.
      s->selection = -1;
      Repaint(tab);
      *result = 1;
      return 1;
    case TCM_GETITEMRECT: {
      std::vector<RECT> tabs;
      int strip;
      TabLayout(tab, &tabs, &strip);
      RECT* out = (RECT*)lParam;
      *result = out && wParam < tabs.size() ? (*out = tabs[wParam], 1) : 0;
      return 1;
    }
    case TCM_ADJUSTRECT: {
      RECT* r = (RECT*)lParam;
      std::vector<RECT> tabs;
      int strip;
      TabLayout(tab, &tabs, &strip);
      // A zero wParam goes from control to display area, any other value back again. With a strip
      // of 20, (0, 0, 200, 100) becomes (4, 22, 196, 96).
      if (r && !wParam) {
        // The control's rectangle to its display area.
        *r = RECT{r->left + Border + 2, r->top + strip + 2, r->right - Border - 2, r->bottom - Border - 2};
      } else if (r) {
        *r = RECT{r->left - Border - 2, r->top - strip - 2, r->right + Border + 2, r->bottom + Border + 2};
      }
      *result = 0;
      return 1;
    }
  }
  return 0;
}
