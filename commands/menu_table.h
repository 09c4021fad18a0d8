// The script's menus: 256 handles, entry 0 the main window's menu bar and
// entries 1-255 pop-up menus made on demand.
#pragma once
#include <cstdint>

#include "platform/toolkit/menu.h"

constexpr int MenuTableSize = 256;
extern HMENU MenuTable[MenuTableSize];

void ClearMenuTable();
// Keeps the main window's menu as entry 0.
void KeepMainMenu(HWND hwnd);
// Destroys pop-ups 1-255, then the main menu.
void DestroyMenus();
// The main window class's menu resource: an empty menu bar.
uint32_t LoadMenuResource(uint32_t instance, int resource);
