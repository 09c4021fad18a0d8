// The system colours: the classic desktop scheme, fixed, as a program that
// asks for a colour by index expects to find it.
#pragma once
#include "platform/wintypes.h"

using COLORREF = DWORD;  // 0x00BBGGRR

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNTEXT = 18;
constexpr int SysColorCount = 31;

// The colour of display element `index`; 0 for an index with no element.
COLORREF GetSysColor(int index);
