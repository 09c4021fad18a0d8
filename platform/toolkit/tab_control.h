// Inside the toolkit: the tab control's layout, messages and clicks. Its
// tabs are the control's entries and its selection the selected tab.
#pragma once
#include <vector>

#include "platform/toolkit/dialog.h"

// The tabs' rectangles in the control's client coordinates, in rows as
// wide as the control allows, the selected tab's row at the bottom next to
// the display area, and the height of the strip.
void TabLayout(HWND tab, std::vector<RECT>* tabs, int* strip);
// Handles a tab control message; 1 with *result set when it was one.
int TabMessage(HWND tab, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// The user picks tab `index` (by click, key or scripted answer): asked,
// selected and told to the dialog. 1 when the selection moved.
int TabChoose(HWND tab, int index);
// The tab under a client point, -1 for none.
int TabAt(HWND tab, POINT p);
