// Menus: menu bars and pop-up menus as handles into the toolkit's table,
// their items with ids, states and checks, and the choosing of an item,
// which reaches the owner window as WM_COMMAND. Item texts are Shift-JIS.
#pragma once
#include <string>

#include "platform/windows/window.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr DWORD MenuFailed = 0xFFFFFFFFu;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL IsMenu(HMENU menu);
// Destroys the menu and the pop-ups it holds.
BOOL DestroyMenu(HMENU menu);
// `id` is the pop-up's handle when `flags` has MF_POPUP. A position past the
// end (or -1) appends.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text);
// An item showing a bitmap (MF_BITMAP is added to `flags`) instead of a text.
BOOL InsertMenuBitmap(HMENU menu, UINT position, UINT flags, UINT_PTR id, HANDLE bitmap);
// The bitmap of an MF_BITMAP item, 0 for any other item.
HANDLE GetMenuItemBitmap(HMENU menu, UINT item, UINT flags);
// Removes the item; a pop-up it opens is destroyed with it.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// The previous check (MF_CHECKED or 0), MenuFailed when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The previous state (MF_GRAYED/MF_DISABLED bits), MenuFailed without the item.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// Shows changes of the window's menu bar (repaints the non-client band).
BOOL DrawMenuBar(HWND hwnd);
// Chooses item `id` of the window's menu bar as a click on it would: an
// enabled command item anywhere in the bar's tree posts WM_COMMAND(id) to
// the window. 0 when there is no such enabled item.
int MenuChooseCommand(HWND hwnd, UINT id);
// Keyboard access: the bar item whose text carries "&c" for `key`; its
// index, or -1.
int MenuAccessKey(HMENU menu, char key);

// Menus on the screen: the window's menu bar drawn in its non-client band
// (see nonclient_paint.h) and the pop-ups that drop from it, each a popup
// window drawn by the toolkit.
//
// Runs the menu bar of `hwnd` as a press or a key opens it: bar item
// `index`, or when it is -1 the item under the screen point `at`. The
// pointer moves between bar items and into cascading pop-ups, a release on
// an enabled command chooses it, a press elsewhere or Escape cancels; the
// arrows, Return and Escape work the keyboard. A chosen command posts
// WM_COMMAND (its id) to the window. Returns the id chosen, 0 for none.
UINT MenuTrackBar(HWND hwnd, POINT at, int index);
// Tracks `menu` as a pop-up with its top-left at the screen point `at`
// (kept on the screen), for `owner`: the same pointer and keys, a press
// outside it closes it with no choice. Returns the id chosen, 0 for none;
// it posts nothing.
UINT MenuTrackPopup(HMENU menu, HWND owner, POINT at);
// The bar item under a screen point (-1: none) and the items' rectangles.
int MenuBarItemAt(HWND hwnd, POINT screen);
bool MenuBarItemRect(HWND hwnd, int index, RECT* screen);
// A pop-up's rows: RowHeight pixels each (separators SeparatorHeight),
// starting PopupPad pixels below its top, which lies at the bottom-left of
// its bar item (where the screen leaves room).
constexpr int MenuRowHeight = 20, MenuSeparatorHeight = 8, MenuPopupPad = 3;
// While a bar is tracked: the bar item shown open (-1: none), the pop-up
// window of each open level (0: none), and the screen rectangle of a
// pop-up's row.
int MenuBarOpenItem(HWND hwnd);
HWND MenuPopupWindow(int level);
bool MenuPopupItemRect(int level, int index, RECT* screen);
// An item's text as shown: UTF-8, without the "&" that marks its key;
// the text after a tab (a key's name) in `*keyName`, and the byte offset
// of the marked letter in `*mark` (npos: none).
std::string MenuShownText(const char* sjis, std::string* keyName, size_t* mark = nullptr);
// The upper-case letter or digit an item's "&" marks (0: none).
char MenuItemKey(const char* sjis);
