// Inside the toolkit: the trackbar control's state and messages, kept apart
// from the other controls' by window handle.
#pragma once
#include "platform/toolkit/dialog.h"

// Handles a trackbar message; 1 with *result set when it was one.
int TrackbarMessage(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// The user drags `bar` of `dlg` to `pos`: moved (kept in range), then the
// dialog hears WM_HSCROLL with TB_THUMBPOSITION and TB_ENDTRACK.
void TrackbarSlide(HWND dlg, HWND bar, long pos);
void TrackbarForget(HWND bar);
