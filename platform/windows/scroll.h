// Scroll bars of windows with WS_VSCROLL or WS_HSCROLL: they sit in the
// non-client area (right of and below the client area), keep a range and a
// position per bar, and turn clicks into WM_VSCROLL and WM_HSCROLL.
#pragma once
#include "platform/windows/window.h"

constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr int SB_HORZ = 0, SB_VERT = 1;
constexpr WORD SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
               SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
               SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
constexpr LRESULT HTHSCROLL = 6, HTVSCROLL = 7;
constexpr int ScrollBarSize = 16;  // SM_CXVSCROLL and SM_CYHSCROLL

int SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
// The previous position; the new one is kept within the range.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
// The client area's contents moved: everything is drawn again.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

// The bar's rectangle on the screen; false when the window has no such bar.
bool ScrollBarRect(HWND hwnd, int bar, RECT* screen);
// The thumb's rectangle on the screen.
bool ScrollThumbRect(HWND hwnd, int bar, RECT* screen);
// The part of the bar under a screen point: SB_LINEUP/SB_LINEDOWN for the
// arrows, SB_PAGEUP/SB_PAGEDOWN for the track, SB_THUMBTRACK for the thumb,
// -1 off the bar.
int ScrollBarPart(HWND hwnd, int bar, POINT screen);
// What a press on a bar does (the default procedure calls it): one step
// for an arrow or the track, a drag for the thumb, each ended by
// SB_ENDSCROLL.
void ScrollBarPress(HWND hwnd, int bar, POINT screen);
// The client area's insets for the bars a style carries.
void ScrollInsets(DWORD style, RECT* insets);
void ScrollReset();
