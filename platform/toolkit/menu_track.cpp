// The menu bar's layout and the tracking of a menu: pop-up windows drawn
// by the toolkit, the pointer and the keys moving through them, and the
// command a release or Return chooses.
#include <algorithm>
#include <vector>

#include "platform/fonts/font.h"
#include "platform/host/backend.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/canvas.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/menu.h"
#include "platform/windows/input.h"
#include "platform/windows/nonclient.h"

namespace {

const char* const PopupClass = "TarviMenuPopup";
const char* const Face = "ＭＳ Ｐゴシック";
// A pop-up row keeps LeftPad free for the check mark and RightPad for the submenu arrow. KeyGap is
// the least space between the longest text and the key names.
constexpr int FontPx = 12, BarPad = 7, RowH = MenuRowHeight, SepH = MenuSeparatorHeight, LeftPad = 22, RightPad = 26,
              KeyGap = 20, Pad = MenuPopupPad;
// The timer is set on the owner's window, so a timer of the owner with this same id would be
// replaced by it.
constexpr UINT_PTR TickId = 0x7E11;
// At 1000 ms a tick, 600 ticks give up after ten minutes without a key or mouse message, and only
// on a virtual clock.
constexpr UINT TickMs = 1000, VirtualGiveUpTicks = 600;
constexpr DWORD HotFill = 0x0A246A, HotText = 0xFFFFFF, GreyText = 0x808080;

// One open pop-up. `rows` has an entry for each menu item, separators included, so a row index is
// also the item's position in `menu`.
struct Level {
  HMENU menu = 0;
  HWND wnd = 0;
  // The highlighted row, -1 for none. Keys can land it on a greyed item, so code that chooses must
  // test Enabled itself.
  int hot = -1;
  std::vector<RECT> rows;  // client coordinates
  int width = 0, height = 0;
};

// The state of one tracking run. `levels` is a stack: entry 0 is the first pop-up and each later
// entry is the submenu opened from the one before. It can be empty while a bar is tracked, when
// the current bar item has no pop-up.
struct Tracking {
  bool active = false;
  bool popup = false;  // a tracked pop-up: the owner's bar takes no part
  HWND owner = 0;
  int barItem = -1;
  std::vector<Level> levels;
  // 0 stands for no choice, so `done` is kept apart: a cancel sets `done` with `chosen` at 0.
  UINT chosen = 0;
  bool done = false;
  UINT ticks = 0;
};

// The one tracking run of the program. The pop-up window procedure and the public queries read it,
// and `active` makes a second run started during the first return 0 at once.
Tracking T;

struct ItemInfo {
  UINT flags = 0;
  UINT id = 0;
  HMENU sub = 0;
  std::string text, key;
  size_t mark = std::string::npos;  // the "&" letter's byte in `text`
  char letter = 0;  // the "&" key
};

// Reads the item afresh from the menu at each call, so a state changed during tracking shows at
// the next paint or choice. For an item that opens a pop-up, test `sub` before using `id`.
ItemInfo Item(HMENU menu, int i) {
  ItemInfo it;
  it.flags = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
  it.sub = GetSubMenu(menu, i);
  it.id = GetMenuItemID(menu, i);
  char text[512];
  GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
  it.text = MenuShownText(text, &it.key, &it.mark);
  it.letter = MenuItemKey(text);
  return it;
}

bool Enabled(const ItemInfo& it) { return !(it.flags & (MF_GRAYED | MF_DISABLED)); }
bool IsSeparator(const ItemInfo& it) { return (it.flags & MF_SEPARATOR) != 0; }

// Without a font a width of 8 pixels per UTF-8 byte is assumed, so the layout still gets usable
// sizes.
int TextWidth(int font, const std::string& utf8) { return font ? FontTextWidth(font, utf8.c_str(), true) : 8 * (int)utf8.size(); }

// ---- the pop-up windows ----

Level* LevelOf(HWND hwnd) {
  for (Level& l : T.levels)
    if (l.wnd == hwnd) return &l;
  return nullptr;
}

void DrawCheck(Canvas* c, int x, int y, DWORD rgb) {
  // A tick seven pixels wide, two pixels thick.
  static const int Ys[7] = {2, 3, 4, 3, 2, 1, 0};
  // Each column is one pixel wide and three high, starting at its offset: column 2 covers y + 4 to
  // y + 6, the lowest point of the tick.
  for (int i = 0; i < 7; i++) CanvasFill(c, RECT{x + i, y + Ys[i], x + i + 1, y + Ys[i] + 3}, rgb);
}

void DrawArrow(Canvas* c, int x, int y, DWORD rgb) {
  // Four columns 7, 5, 3 and 1 pixels high make a triangle pointing right.
  for (int i = 0; i < 4; i++) CanvasFill(c, RECT{x + i, y + i, x + i + 1, y + 7 - i}, rgb);
}

// Draws the whole pop-up on a canvas made for this paint and then shows it. It is called directly
// after a change of highlight as well as from WM_PAINT.
void PaintLevel(Level* l) {
  if (!l->wnd || !IsWindow(l->wnd)) return;
  Canvas c;
  if (!CanvasOpen(&c, l->width, l->height)) return;
  CanvasFill(&c, RECT{0, 0, l->width, l->height}, ToolkitFace);
  CanvasEdge(&c, RECT{0, 0, l->width, l->height}, false);
  int font = FontOpen(Face, FontPx);
  FontMetrics m{};
  if (font) FontGetMetrics(font, &m);
  for (int i = 0; i < (int)l->rows.size(); i++) {
    ItemInfo it = Item(l->menu, i);
    const RECT& r = l->rows[(size_t)i];
    if (IsSeparator(it)) {
      // A grey line with a white one right below it gives the engraved look.
      int y = (r.top + r.bottom) / 2 - 1;
      CanvasFill(&c, RECT{r.left + 1, y, r.right - 1, y + 1}, 0x808080);
      CanvasFill(&c, RECT{r.left + 1, y + 1, r.right - 1, y + 2}, 0xFFFFFF);
      continue;
    }
    bool hot = i == l->hot;
    if (hot) CanvasFill(&c, r, HotFill);
    // A disabled item stays grey under the highlight, so the bar never
    // shows it as one that can be chosen.
    DWORD ink = !Enabled(it) ? GreyText : hot ? HotText : ToolkitText;
    int ty = (r.top + r.bottom - m.height) / 2;
    // The white copy one pixel down and right is drawn first, so the grey text lies over it as an
    // engraved label. Under the highlight it is left out.
    if (!Enabled(it) && !hot && font) CanvasText(&c, font, r.left + LeftPad + 1, ty + 1, it.text.c_str(), 0xFFFFFF);
    if (font) CanvasText(&c, font, r.left + LeftPad, ty, it.text.c_str(), ink);
    UnderlineKeyLetter(&c, font, r.left + LeftPad, ty, it.text, it.mark, ink);
    if (!it.key.empty() && font)
      CanvasText(&c, font, r.right - RightPad + 8 - TextWidth(font, it.key), ty, it.key.c_str(), ink);
    if (it.flags & MF_CHECKED) DrawCheck(&c, r.left + 7, (r.top + r.bottom) / 2 - 3, ink);
    if (it.sub) DrawArrow(&c, r.right - 12, (r.top + r.bottom) / 2 - 3, ink);
  }
  if (font) FontClose(font);
  CanvasShow(&c, l->wnd);
  CanvasClose(&c);
}

// Handles only painting and activation; pointer and keys are taken by RunTracking before they are
// dispatched here.
LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      if (Level* l = LevelOf(hwnd)) PaintLevel(l);
      // Done even when no level owns the window, since an area left invalid would bring WM_PAINT
      // again and again.
      ValidateRect(hwnd, nullptr);
      return 0;
    // A click on the pop-up must not take the activation from the owner.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Opens `menu` as level `depth` with its top-left at the screen point, kept
// on the screen (flipped above `avoidTop` or left of `avoidLeft` when it
// would run off).
void OpenLevel(HMENU menu, POINT at, int avoidTop, int avoidLeft) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = PopupClass;
  RegisterClass(&wc);
  Level l;
  l.menu = menu;
  int font = FontOpen(Face, FontPx);
  int n = std::max(0, GetMenuItemCount(menu));
  int textW = 0, keyW = 0, y = Pad;
  for (int i = 0; i < n; i++) {
    ItemInfo it = Item(menu, i);
    textW = std::max(textW, TextWidth(font, it.text));
    if (!it.key.empty()) keyW = std::max(keyW, TextWidth(font, it.key) + KeyGap);
    int h = IsSeparator(it) ? SepH : RowH;
    // The right edge is not known until all texts are measured, so it is filled in after the loop.
    // An item, a separator and an item give rows 3..23, 23..31 and 31..51, and a height of 54.
    l.rows.push_back(RECT{Pad, y, 0, y + h});
    y += h;
  }
  if (font) FontClose(font);
  // A longest text of 60 and a longest key name of 30 pixels give 22 + 60 + (30 + 20) + 26 + 6 =
  // 164.
  l.width = std::max(80, LeftPad + textW + keyW + RightPad + 6);
  l.height = y + Pad;
  for (RECT& r : l.rows) r.right = l.width - Pad;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // On a screen 640 wide, a pop-up 164 wide asked for at x = 600 moves to 450 - 164 = 286 when
  // `avoidLeft` is 450, or to 640 - 164 = 476 when it is -1.
  if (at.x + l.width > sw) at.x = std::max(0, (avoidLeft >= 0 ? avoidLeft : sw) - l.width);
  if (at.y + l.height > sh) at.y = std::max(0, (avoidTop >= 0 ? avoidTop : sh) - l.height);
  l.wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, PopupClass, "", WS_POPUP, at.x, at.y, l.width, l.height,
                         WindowTopLevel(T.owner), 0, 0, nullptr);
  // Pushed even when the window could not be made, so callers must check `wnd` and not just the
  // size of the stack. The push may also move the vector, ending every Level reference held from
  // before.
  T.levels.push_back(l);
  if (!T.levels.back().wnd) return;
  // Shown without activation, so the owner keeps the focus and its look as the active window.
  SetWindowPos(T.levels.back().wnd, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  PaintLevel(&T.levels.back());
}

// Closes level `depth` and all deeper ones, the deepest first; 0 closes everything.
void CloseLevelsFrom(size_t depth) {
  while (T.levels.size() > depth) {
    HWND w = T.levels.back().wnd;
    // The level leaves the stack before its window goes, so messages sent while it is destroyed
    // find no level to paint.
    T.levels.pop_back();
    if (w && IsWindow(w)) DestroyWindow(w);
  }
}

// Searches from `from` in direction `step`, wrapping at both ends, and returns -1 when the menu is
// empty or holds only separators. Greyed items count as selectable here.
int FirstSelectable(HMENU menu, int from, int step) {
  int n = GetMenuItemCount(menu);
  for (int k = 0; k < n; k++) {
    // The double modulo brings a negative index into range: with 5 items, -1 becomes 4, the last.
    int i = ((from + step * k) % n + n) % n;
    if (!IsSeparator(Item(menu, i))) return i;
  }
  return -1;
}

void OpenBarItem(int index, bool keyboard) {
  CloseLevelsFrom(0);
  // Set before the frame is repainted, so that MenuBarOpenItem already names the new item.
  T.barItem = index;
  WindowFrameChanged(T.owner);
  HMENU bar = GetMenu(T.owner);
  HMENU sub = GetSubMenu(bar, index);
  RECT r;
  // An item without a pop-up stays the current bar item with no level open; a release on it or
  // Return then chooses it.
  if (!sub || !MenuBarItemRect(T.owner, index, &r)) return;
  OpenLevel(sub, POINT{r.left, r.bottom}, r.top, -1);
  // The keyboard needs a starting row, while the pointer sets its own when it moves. OpenLevel has
  // painted already, hence the second paint below.
  if (keyboard && !T.levels.empty()) T.levels.back().hot = FirstSelectable(sub, 0, 1);
  if (!T.levels.empty()) PaintLevel(&T.levels.back());
}

void OpenSubOf(size_t depth) {
  Level& l = T.levels[depth];
  if (l.hot < 0) return;
  ItemInfo it = Item(l.menu, l.hot);
  if (!it.sub || !Enabled(it)) return;
  if (T.levels.size() > depth + 1 && T.levels[depth + 1].menu == it.sub) return;
  CloseLevelsFrom(depth + 1);
  RECT wr;
  GetWindowRect(l.wnd, &wr);
  const RECT& row = T.levels[depth].rows[(size_t)l.hot];
  // The submenu overlaps its parent by 3 pixels, and starting 3 above the row cancels its own top
  // padding, so its first row lines up with the row that opens it. If it runs off the right edge
  // it goes to the left of the parent.
  OpenLevel(it.sub, POINT{wr.right - 3, wr.top + row.top - 3}, -1, wr.left);
}

// Only marks the end; RunTracking closes the windows once the current message is handled. An id of
// 0 cancels.
void Choose(UINT id) {
  T.chosen = id;
  T.done = true;
}

// The level and row under a screen point; false when on no pop-up.
bool RowAt(POINT p, size_t* depth, int* row) {
  // Deepest first, because a submenu lies over the edge of its parent and must win there.
  for (size_t d = T.levels.size(); d-- > 0;) {
    Level& l = T.levels[d];
    RECT wr;
    if (!l.wnd || !GetWindowRect(l.wnd, &wr)) continue;
    if (p.x < wr.left || p.x >= wr.right || p.y < wr.top || p.y >= wr.bottom) continue;
    *depth = d;
    *row = -1;
    // Separators and the padding leave the row at -1 although the point is on the pop-up, so a
    // press there does not count as one outside.
    for (int i = 0; i < (int)l.rows.size(); i++) {
      const RECT& r = l.rows[(size_t)i];
      if (p.y - wr.top >= r.top && p.y - wr.top < r.bottom && !IsSeparator(Item(l.menu, i))) *row = i;
    }
    return true;
  }
  return false;
}

void SetHot(size_t depth, int row) {
  Level& l = T.levels[depth];
  if (l.hot == row) return;
  l.hot = row;
  PaintLevel(&l);
}

void OnMouse(const MSG& m) {
  // `pt` is in screen coordinates whichever window the message was for, so it can be compared with
  // pop-ups and bar alike.
  POINT p = m.pt;
  size_t depth;
  int row;
  bool onPopup = RowAt(p, &depth, &row);
  // With -1 for a tracked pop-up, a press outside the levels falls through to the cancel below.
  int barAt = T.popup ? -1 : MenuBarItemAt(T.owner, p);
  switch (m.message) {
    case WM_MOUSEMOVE:
      if (onPopup) {
        SetHot(depth, row);
        CloseLevelsFrom(depth + 1);
        if (row >= 0) OpenSubOf(depth);
      } else if (barAt >= 0 && barAt != T.barItem) {
        OpenBarItem(barAt, false);
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press on a pop-up does nothing by itself; the release chooses. This lets one drag from
      // the bar down to an item work as well as two clicks.
      if (onPopup) return;
      if (barAt == T.barItem && barAt >= 0) {
        Choose(0);  // a second press on the open item closes it
      } else if (barAt >= 0) {
        OpenBarItem(barAt, false);
      } else {
        Choose(0);
      }
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (onPopup && row >= 0) {
        ItemInfo it = Item(T.levels[depth].menu, row);
        if (!it.sub && Enabled(it)) Choose(it.id);
      } else if (!onPopup && barAt >= 0 && barAt == T.barItem && T.levels.empty()) {
        ItemInfo it = Item(GetMenu(T.owner), barAt);
        if (!it.sub && Enabled(it)) Choose(it.id);
      }
      return;
  }
}

void OnKey(UINT vk);

// A letter or digit: the items of the open level (the bar's, when none is
// open) that it marks. One such item is chosen (or opened) at once; among
// several, each press moves to the next.
void OnLetter(char letter) {
  HMENU menu = T.levels.empty() ? GetMenu(T.owner) : T.levels.back().menu;
  int n = GetMenuItemCount(menu);
  int hot = T.levels.empty() ? T.barItem : T.levels.back().hot;
  std::vector<int> matches;
  for (int i = 0; i < n; i++) {
    ItemInfo it = Item(menu, i);
    if (it.letter == letter && !IsSeparator(it)) matches.push_back(i);
  }
  if (matches.empty()) return;
  int next = matches[0];
  // Takes the first match after the highlight, else the first of all: with matches 1 and 4, a
  // highlight on 1 goes to 4, and one on 4 goes back to 1.
  for (int i : matches)
    if (i > hot) {
      next = i;
      break;
    }
  if (T.levels.empty()) {
    if (matches.size() == 1) {
      ItemInfo it = Item(menu, next);
      if (it.sub) OpenBarItem(next, true);
      else if (Enabled(it)) Choose(it.id);
    } else {
      T.barItem = next;
      WindowFrameChanged(T.owner);
    }
    return;
  }
  size_t deepest = T.levels.size() - 1;
  // The highlight must be moved first, since the Return below acts on the highlighted row.
  SetHot(deepest, next);
  CloseLevelsFrom(deepest + 1);
  if (matches.size() == 1) OnKey(VK_RETURN);
}

void OnKey(UINT vk) {
  // The virtual-key codes of letters and digits equal their ASCII capitals and digits, the form
  // MenuItemKey returns.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    OnLetter((char)vk);
    return;
  }
  HMENU bar = GetMenu(T.owner);
  // At least 1, so the modulo for the left and right arrows cannot divide by zero.
  int barCount = std::max(1, GetMenuItemCount(bar));
  size_t deepest = T.levels.empty() ? 0 : T.levels.size() - 1;
  switch (vk) {
    case VK_ESCAPE:
      // Escape goes back one submenu at a time and cancels the tracking at the last one.
      if (T.levels.size() > 1) CloseLevelsFrom(deepest);
      else Choose(0);
      return;
    case VK_MENU: Choose(0); return;
    case VK_DOWN:
    case VK_UP: {
      if (T.levels.empty()) {
        if (T.popup) return;
        OpenBarItem(T.barItem, true);
        return;
      }
      Level& l = T.levels[deepest];
      int step = vk == VK_DOWN ? 1 : -1;
      // With no highlight, Down starts at the first row and Up at -1, which wraps to the last.
      int from = l.hot < 0 ? (step > 0 ? 0 : -1) : l.hot + step;
      SetHot(deepest, FirstSelectable(l.menu, from, step));
      CloseLevelsFrom(deepest + 1);
      return;
    }
    case VK_RIGHT:
      if (!T.levels.empty()) {
        Level& l = T.levels[deepest];
        if (l.hot >= 0 && Item(l.menu, l.hot).sub) {
          OpenSubOf(deepest);
          // OpenSubOf opens nothing for a greyed item, so the new level is checked for. `l` must
          // not be used after that call, as the stack may have moved.
          if (T.levels.size() > deepest + 1) SetHot(deepest + 1, FirstSelectable(T.levels.back().menu, 0, 1));
          return;
        }
      }
      if (!T.popup) OpenBarItem((T.barItem + 1) % barCount, true);
      return;
    case VK_LEFT:
      if (T.levels.size() > 1) {
        CloseLevelsFrom(deepest);
        return;
      }
      // Adding barCount - 1 steps left without going negative: from item 0 of 4, (0 + 3) % 4 is 3.
      if (!T.popup) OpenBarItem((T.barItem + barCount - 1) % barCount, true);
      return;
    case VK_RETURN:
    case VK_SPACE: {
      if (T.levels.empty()) {
        if (T.popup) return;
        ItemInfo it = Item(bar, T.barItem);
        if (!it.sub && Enabled(it)) Choose(it.id);
        return;
      }
      Level& l = T.levels[deepest];
      if (l.hot < 0) return;
      ItemInfo it = Item(l.menu, l.hot);
      if (it.sub) {
        OnKey(VK_RIGHT);
      } else if (Enabled(it)) {
        Choose(it.id);
      }
      return;
    }
  }
}

// The items' rectangles in screen coordinates, worked out anew at each call so that changed texts
// count at once. Empty when the window has no menu band.
std::vector<RECT> BarLayout(HWND hwnd) {
  std::vector<RECT> out;
  RECT band;
  if (!MenuBarBand(hwnd, &band)) return out;
  HMENU bar = GetMenu(hwnd);
  int font = FontOpen(Face, FontPx);
  int x = band.left + 2;
  for (int i = 0, n = GetMenuItemCount(bar); i < n; i++) {
    ItemInfo it = Item(bar, i);
    int w = TextWidth(font, it.text) + 2 * BarPad;
    out.push_back(RECT{x, band.top + 1, x + w, band.bottom - 1});
    x += w;
  }
  if (font) FontClose(font);
  return out;
}

}  // namespace

std::string MenuShownText(const char* sjis, std::string* keyName, size_t* mark) {
  std::string shown, key;
  size_t marked = std::string::npos;
  bool afterTab = false;
  for (const unsigned char* s = (const unsigned char*)(sjis ? sjis : ""); *s; s++) {
    std::string& to = afterTab ? key : shown;
    // A double-byte character is taken whole. Its second byte can look like a lead byte, and would
    // then swallow the character after it, perhaps the "&". The test of s[1] keeps a cut-off lead
    // byte from stepping over the terminator.
    if (IsSjisLead(*s) && s[1]) {
      to += (char)s[0];
      to += (char)s[1];
      s++;
    } else if (*s == '\t') {
      afterTab = true;
    } else if (*s == '&') {
      // "&&" shows one "&" and marks nothing. A single "&" is dropped, and the first one before
      // the tab sets the mark: "&Open\tCtrl+O" gives "Open", key name "Ctrl+O" and mark 0.
      if (s[1] == '&') {
        to += '&';
        s++;
      } else if (!afterTab && s[1] && marked == std::string::npos) {
        marked = shown.size();
      }
    } else {
      to += (char)*s;
    }
  }
  if (keyName) *keyName = SjisToUtf8Lossy(key.c_str());
  // `marked` counts Shift-JIS bytes, so the part before it is converted to get the UTF-8 offset:
  // two kana and a "(" are 5 bytes before and 7 after.
  if (mark)
    *mark = marked == std::string::npos ? marked : SjisToUtf8Lossy(shown.substr(0, marked).c_str()).size();
  return SjisToUtf8Lossy(shown.c_str());
}

char MenuItemKey(const char* sjis) {
  for (const unsigned char* s = (const unsigned char*)(sjis ? sjis : ""); *s && *s != '\t'; s++) {
    if (IsSjisLead(*s) && s[1]) {
      s++;
    } else if (*s == '&') {
      // The first single "&" decides: if no ASCII letter or digit follows it, the result is 0
      // without looking further.
      if (s[1] == '&') {
        s++;
        continue;
      }
      unsigned char k = s[1];
      if (k >= 'a' && k <= 'z') k = (unsigned char)(k - 32);
      return (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') ? (char)k : 0;
    }
  }
  return 0;
}

int MenuBarItemAt(HWND hwnd, POINT p) {
  std::vector<RECT> rects = BarLayout(hwnd);
  for (size_t i = 0; i < rects.size(); i++) {
    const RECT& r = rects[i];
    // The rectangles are one pixel short of the band at top and bottom; the test adds those rows
    // back, so the bar has no dead edge.
    if (p.x >= r.left && p.x < r.right && p.y >= r.top - 1 && p.y < r.bottom + 1) return (int)i;
  }
  return -1;
}

bool MenuBarItemRect(HWND hwnd, int index, RECT* screen) {
  std::vector<RECT> rects = BarLayout(hwnd);
  if (index < 0 || (size_t)index >= rects.size()) return false;
  *screen = rects[(size_t)index];
  return true;
}

// During a tracked pop-up this gives -1 too, as `barItem` is left at its default.
int MenuBarOpenItem(HWND hwnd) { return T.active && T.owner == hwnd ? T.barItem : -1; }

HWND MenuPopupWindow(int level) {
  return T.active && level >= 0 && (size_t)level < T.levels.size() ? T.levels[(size_t)level].wnd : 0;
}

bool MenuPopupItemRect(int level, int index, RECT* screen) {
  HWND w = MenuPopupWindow(level);
  // A window handle other than 0 means `level` was in range, so the index is good.
  const Level* l = w ? &T.levels[(size_t)level] : nullptr;
  if (!l || index < 0 || (size_t)index >= l->rows.size()) return false;
  RECT wr;
  GetWindowRect(w, &wr);
  const RECT& r = l->rows[(size_t)index];
  *screen = RECT{wr.left + r.left, wr.top + r.top, wr.left + r.right, wr.top + r.bottom};
  return true;
}

namespace {

// Runs the tracking loop of what T holds, the owner keeping the capture;
// returns the id chosen and leaves T empty.
UINT RunTracking(HWND hwnd, bool* quit, WPARAM* quitCode) {
  // Capture brings the mouse messages to the owner even when the pointer is outside its windows,
  // which is how a press elsewhere can cancel.
  SetCapture(hwnd);
  SetTimer(hwnd, TickId, TickMs, nullptr);
  // The owner may be destroyed by a message dispatched below, so it is checked at each turn and
  // again before the clean-up uses it.
  while (!T.done && IsWindow(hwnd) && !(T.popup && T.levels.empty())) {
    if (ClockIsVirtual() && T.ticks >= VirtualGiveUpTicks) break;
    MSG m;
    if (!GetMessage(&m, 0, 0, 0)) {
      *quit = true;
      *quitCode = m.wParam;
      break;
    }
    if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == TickId) {
      T.ticks++;
      continue;
    }
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) {
      // WM_NCLBUTTONDOWN, 0x00A1, becomes 0x00A1 + (0x0200 - 0x00A0) = 0x0201, WM_LBUTTONDOWN, so
      // OnMouse needs one set of cases.
      MSG screen = m;
      // Non-client messages carry the button as its client twin.
      if (screen.message >= WM_NCMOUSEMOVE && screen.message <= WM_NCMBUTTONDBLCLK)
        screen.message += WM_MOUSEMOVE - WM_NCMOUSEMOVE;
      OnMouse(screen);
      T.ticks = 0;
      continue;
    }
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      OnKey((UINT)m.wParam);
      T.ticks = 0;
      continue;
    }
    // Key releases and characters are dropped, so the owner does not react to keys meant for the
    // menu.
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) continue;
    DispatchMessage(&m);
    // A handler run by the dispatch may have taken or released the capture; without it the menu
    // would miss presses elsewhere.
    if (GetCapture() != hwnd && IsWindow(hwnd)) SetCapture(hwnd);
  }
  // Copied out before T is reset. The levels are closed first as well, since T holds the only list
  // of their windows.
  UINT chosen = T.chosen;
  CloseLevelsFrom(0);
  if (IsWindow(hwnd)) KillTimer(hwnd, TickId);
  if (GetCapture() == hwnd) ReleaseCapture();
  T = Tracking{};
  return chosen;
}

}  // namespace

UINT MenuTrackBar(HWND hwnd, POINT at, int index) {
  HMENU bar = GetMenu(hwnd);
  if (T.active || !bar || !IsWindow(hwnd)) return 0;
  // Noted before `index` is replaced by the item under the pointer: only an index given by the
  // caller highlights the first row.
  bool keyboard = index >= 0;
  if (index < 0) index = MenuBarItemAt(hwnd, at);
  if (index < 0 || index >= GetMenuItemCount(bar)) return 0;
  T = Tracking{};
  T.active = true;
  T.owner = hwnd;
  OpenBarItem(index, keyboard);
  bool quit = false;
  WPARAM quitCode = 0;
  UINT chosen = RunTracking(hwnd, &quit, &quitCode);
  // T is empty by now, so the repaint shows no bar item as open.
  if (IsWindow(hwnd)) WindowFrameChanged(hwnd);
  // The id goes in the low word and the high word stays 0, which marks WM_COMMAND as coming from a
  // menu. An id of 0x12345 is posted as 0x2345 but returned whole.
  if (chosen && IsWindow(hwnd)) PostMessage(hwnd, WM_COMMAND, (WPARAM)(chosen & 0xFFFF), 0);
  // RunTracking took WM_QUIT off the queue, so it is posted again for the caller's own message
  // loop to end.
  if (quit) PostQuitMessage((int)quitCode);
  return chosen;
}

UINT MenuTrackPopup(HMENU menu, HWND owner, POINT at) {
  if (T.active || !IsMenu(menu) || GetMenuItemCount(menu) <= 0 || !owner || !IsWindow(owner)) return 0;
  T = Tracking{};
  T.active = true;
  T.popup = true;
  T.owner = owner;
  OpenLevel(menu, at, -1, -1);
  // OpenLevel pushes a level even when its window fails, so `wnd` decides. T must be reset here,
  // or `active` would block every later menu.
  if (T.levels.empty() || !T.levels.back().wnd) {
    CloseLevelsFrom(0);
    T = Tracking{};
    return 0;
  }
  bool quit = false;
  WPARAM quitCode = 0;
  UINT chosen = RunTracking(owner, &quit, &quitCode);
  if (quit) PostQuitMessage((int)quitCode);
  return chosen;
}
