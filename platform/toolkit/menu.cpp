// Menus as records in a table of handles: items in order, each a command or
// a pop-up, with its state bits and text.
#include "platform/toolkit/menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Keeps menus in one table keyed by handle, where a pop-up item holds the handle of another menu
// in the same table, so a menu bar is a tree linked by handles and not by pointers. Most calls
// turn a handle into its record with M, or reach an item through Find, and then read or change the
// item in place. A handle that is not in the table makes the call fail with its own failure value.
// Destroying a menu also destroys the pop-ups its items name.
struct MenuItem {
  UINT flags;   // MF_POPUP, MF_SEPARATOR, MF_BITMAP, MF_GRAYED, MF_DISABLED, MF_CHECKED
  UINT_PTR id;  // the command, or the pop-up's handle
  std::string text;
  HANDLE bitmap = 0;  // what an MF_BITMAP item shows
};

struct Menu {
  bool popup;
  std::vector<MenuItem> items;
};

// A map keeps its other records in place when one is added or erased, so a Menu pointer from M
// stays good until that menu itself is destroyed.
std::map<HMENU, Menu> Menus;
// Counts up with each new menu, so the handle of a destroyed menu is not handed to the next one.
HMENU NextHandle = 0x100;

Menu* M(HMENU h) {
  auto it = Menus.find(h);
  return it == Menus.end() ? nullptr : &it->second;
}

HMENU Make(bool popup) {
  HMENU h = NextHandle++;
  Menus[h] = Menu{popup, {}};
  return h;
}

// The item named by position or by command (searched through pop-ups).
MenuItem* Find(HMENU menu, UINT item, UINT flags, int depth = 0) {
  Menu* m = M(menu);
  // The depth limit ends the search even if pop-ups come to contain each other.
  if (!m || depth > 16) return nullptr;
  // A position counts in this menu alone; only a search by command goes down into pop-ups.
  if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
  for (MenuItem& i : m->items) {
    if (i.flags & MF_POPUP) {
      // A pop-up item answers to its own handle, before its contents are searched.
      if (i.id == item) return &i;
      if (MenuItem* sub = Find((HMENU)i.id, item, flags, depth + 1)) return sub;
    } else if (!(i.flags & MF_SEPARATOR) && i.id == item) {
      return &i;
    }
  }
  return nullptr;
}

// Removes item `index` from `menu`, by position.
bool EraseAt(Menu* m, size_t index, bool destroyPopup) {
  if (index >= m->items.size()) return false;
  // Copied first, because the erase ends the item's life while its pop-up handle is still needed
  // below.
  MenuItem it = m->items[index];
  m->items.erase(m->items.begin() + (long)index);
  if (destroyPopup && (it.flags & MF_POPUP)) DestroyMenu((HMENU)it.id);
  return true;
}

bool Enabled(const MenuItem& i) { return !(i.flags & (MF_GRAYED | MF_DISABLED)); }

bool HasEnabledCommand(HMENU menu, UINT id, int depth) {
  Menu* m = M(menu);
  if (!m || depth > 16) return false;
  for (MenuItem& i : m->items) {
    // A disabled pop-up is passed over with everything in it, so an enabled command inside it does
    // not count.
    if (!Enabled(i) || (i.flags & MF_SEPARATOR)) continue;
    if (i.flags & MF_POPUP) {
      if (HasEnabledCommand((HMENU)i.id, id, depth + 1)) return true;
    } else if (i.id == id) {
      return true;
    }
  }
  return false;
}

}  // namespace

HMENU CreateMenu() { return Make(false); }
HMENU CreatePopupMenu() { return Make(true); }
BOOL IsMenu(HMENU menu) { return M(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu) {
  Menu* m = M(menu);
  if (!m) return FALSE;
  // The items are moved out because erasing the menu frees its record. With the handle gone before
  // the recursion, a pop-up that leads back here finds nothing and stops.
  std::vector<MenuItem> items = std::move(m->items);
  Menus.erase(menu);
  for (MenuItem& i : items)
    if (i.flags & MF_POPUP) DestroyMenu((HMENU)i.id);
  return TRUE;
}

static BOOL InsertItem(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text, HANDLE bitmap) {
  Menu* m = M(menu);
  if (!m) return FALSE;
  // A pop-up item needs a live menu other than the one it goes into.
  if ((flags & MF_POPUP) && (!M((HMENU)id) || (HMENU)id == menu)) return FALSE;
  // Only kind and state bits are stored; MF_BYPOSITION just tells how to read `position`.
  MenuItem item{flags & (MF_POPUP | MF_SEPARATOR | MF_BITMAP | MF_GRAYED | MF_DISABLED | MF_CHECKED), id,
                text ? text : "", bitmap};
  // The end is the default, for a position past the last item as well as for a command this menu
  // does not hold itself.
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    if (position < at) at = position;
  } else {
    for (size_t i = 0; i < m->items.size(); i++)
      if (!(m->items[i].flags & MF_POPUP) && m->items[i].id == position) at = i;
  }
  m->items.insert(m->items.begin() + (long)at, item);
  return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text) {
  return InsertItem(menu, position, flags & ~MF_BITMAP, id, text, 0);
}

BOOL InsertMenuBitmap(HMENU menu, UINT position, UINT flags, UINT_PTR id, HANDLE bitmap) {
  return InsertItem(menu, position, (flags | MF_BITMAP) & ~(MF_POPUP | MF_SEPARATOR), id, nullptr, bitmap);
}

HANDLE GetMenuItemBitmap(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = Find(menu, item, flags);
  return i && (i->flags & MF_BITMAP) ? i->bitmap : 0;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text) {
  // The largest position lies past any item count, so the item lands at the end.
  return InsertMenuA(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, id, text);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  Menu* m = M(menu);
  if (!m) return FALSE;
  if (flags & MF_BYPOSITION) return EraseAt(m, position, true) ? TRUE : FALSE;
  // This menu's own items are tried before those of its pop-ups. A pop-up matches by its handle,
  // and deleting it destroys its menu too.
  for (size_t i = 0; i < m->items.size(); i++)
    if (m->items[i].id == position) return EraseAt(m, i, true) ? TRUE : FALSE;
  for (MenuItem& i : m->items)
    if ((i.flags & MF_POPUP) && DeleteMenu((HMENU)i.id, position, flags)) return TRUE;
  return FALSE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = Find(menu, item, flags);
  if (!i) return MenuFailed;
  DWORD was = i->flags & MF_CHECKED;
  // Replaces the check bit alone; flags without MF_CHECKED clear it.
  i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return was;
}

DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = Find(menu, item, flags);
  if (!i) return MenuFailed;
  DWORD was = i->flags & (MF_GRAYED | MF_DISABLED);
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return was;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = M(menu);
  return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = M(menu);
  if (!m || position < 0 || (size_t)position >= m->items.size()) return 0xFFFFFFFFu;
  const MenuItem& i = m->items[(size_t)position];
  // A pop-up has no command, so it gives the same value as a bad position.
  return (i.flags & MF_POPUP) ? 0xFFFFFFFFu : (UINT)i.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = Find(menu, item, flags);
  return i ? i->flags : 0xFFFFFFFFu;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = M(menu);
  if (!m || position < 0 || (size_t)position >= m->items.size()) return 0;
  const MenuItem& i = m->items[(size_t)position];
  return (i.flags & MF_POPUP) ? (HMENU)i.id : 0;
}

int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  MenuItem* i = Find(menu, item, flags);
  if (!i || !buffer || size <= 0) return 0;
  // Leaves room for the closing null: a 10-byte text in a buffer of 8 is cut to 7 bytes, and 7 is
  // returned.
  int n = (int)std::min(i->text.size(), (size_t)size - 1);
  memcpy(buffer, i->text.data(), (size_t)n);
  buffer[n] = 0;
  return n;
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  InvalidateRect(hwnd, nullptr, FALSE);
  WindowFrameChanged(hwnd);
  return TRUE;
}

int MenuChooseCommand(HWND hwnd, UINT id) {
  HMENU bar = GetMenu(hwnd);
  if (!bar || !HasEnabledCommand(bar, id, 0)) return 0;
  // Posted, not sent, so the window handles it later from its queue. The high word stays 0, as in
  // a command chosen from a menu.
  return PostMessage(hwnd, WM_COMMAND, (WPARAM)(id & 0xFFFF), 0) ? 1 : 0;
}

int MenuAccessKey(HMENU menu, char key) {
  Menu* m = M(menu);
  if (!m) return -1;
  for (size_t i = 0; i < m->items.size(); i++) {
    // Only the first '&' of a text counts: "&File" answers to both 'f' and 'F'. When items share a
    // letter, the first one wins.
    const std::string& t = m->items[i].text;
    size_t amp = t.find('&');
    if (amp != std::string::npos && amp + 1 < t.size() &&
        tolower((unsigned char)t[amp + 1]) == tolower((unsigned char)key))
      return (int)i;
  }
  return -1;
}
