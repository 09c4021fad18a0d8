// Pop-up menus tracked at a screen position, the user picking one item or
// none. A queued choice (headless runs and tests) decides first; on a real
// display the pop-up is then drawn and tracked as the menu bar's are, and a
// headless run with none queued dismisses it and logs it.
#pragma once
#include "platform/toolkit/menu.h"

constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// The pick of an enabled command item (searched through the sub-menus)
// reaches `owner` as WM_COMMAND; with TPM_RETURNCMD it is returned instead.
// TRUE when an item was picked (its id with TPM_RETURNCMD), else 0.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// The next tracked menu picks command `id` (0: the user dismisses it).
void PopupMenuQueueChoice(UINT id);
void PopupMenuClearChoices();
