// The keys of a running choice screen: the select key tables (a key or
// button with a fixed value ends the selection with that value, whatever
// choice is current), the 36 logical keys most commands name them by, and
// the keyboard handlers the input handlers call in the choice wait state:
// moving along the links and the tab order, Enter's press and release.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

constexpr int LogicalKeyCount = 36;

extern int32_t SelectKeyEnable[256];  // by virtual-key code; non-zero: fixed value
extern int32_t SelectKeyValue[256];

// The virtual key of logical key 0-35 (buttons, Enter, Escape, arrows,
// Page Up/Down, keypad 0-9, F1-F16); 0 for any other number.
UINT LogicalKeyCode(int32_t key);

void ClearSelectKeys();
void ResetSelectKeys();
// Codes outside 0-255 are ignored.
void SetSelectVKey(int32_t code, int32_t enable, int32_t value);
// Logical keys outside 0-35 are ignored.
void SetSelectKey(int32_t key, int32_t enable, int32_t value);
void SetSelectDecideKeys(int32_t enable, int32_t value);  // left button and Enter
void SetSelectCancelKeys(int32_t enable, int32_t value);  // right button and Escape
int IsSelectVKeyAssigned(UINT vk);

// Makes choice n current in its hover look (look state 2); nothing for the
// current one or a number outside the list.
void MoveSelectCursor(int32_t n);

void SelectVKeyDown(HWND hwnd, UINT vk);
void SelectEnterDown(HWND hwnd);
void SelectEnterUp(HWND hwnd);
void SelectLeft(HWND hwnd);
void SelectRight(HWND hwnd);
void SelectUp(HWND hwnd);
void SelectDown(HWND hwnd);
void SelectCancel(HWND hwnd);
void SelectNumpad2(HWND hwnd);
void SelectNumpad4(HWND hwnd);
void SelectNumpad6(HWND hwnd);
void SelectNumpad8(HWND hwnd);
void SelectTab(HWND hwnd);
void SelectRButtonUp(HWND hwnd, int x, int y);
void SelectMButtonUp(HWND hwnd, int x, int y);
