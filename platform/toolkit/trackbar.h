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
// The user's mouse and keys on a trackbar that takes input: the thumb
// dragged (TB_THUMBTRACK while it moves, TB_THUMBPOSITION where it is let
// go), the channel clicked beside it (a page toward the click), the arrows
// (a line), Page Up/Down and Home/End; each move is followed by
// TB_ENDTRACK. 1 when the message was one of those.
int TrackbarInput(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam);
// The thumb's centre in the control's client coordinates.
int TrackbarThumbX(HWND bar);
