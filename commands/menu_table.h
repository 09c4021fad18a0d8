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
// A menu number a script gave: 1 inside the table; otherwise the box
// "menu 番号 ... は使えません (command)" ends the program and the result is 0.
int CheckMenuNumber(int32_t m, const char* command);
// Entry m (inside the table), made as a pop-up when empty; 0 after Cancel in
// the retry box.
int EnsureMenu(int32_t m);
// Entry m := `menu` (numbers outside the table are ignored).
void SetMenuTableEntry(int32_t m, HMENU menu);

// The main window class's menu resource: an empty menu bar.
uint32_t LoadMenuResource(uint32_t instance, int resource);
