// The two window procedures: the main window's, which runs the script on its
// timer, turns menu commands, the close box and the maximise box into script
// events, keeps the client area a whole percentage of the script area and
// polls the mouse buttons while hit testing; and the popups', which polls the
// buttons per window and lets the user drag a popup by its band.
#pragma once
#include <cstdint>

#include "core/base/window_state.h"
#include "platform/windows/window.h"

// The client size WM_SIZE last reported (its lParam).
extern LPARAM LastClientSize;

// Per button (primary, secondary, middle): 0 none, the window in which hit
// testing saw it go down, or ButtonOwnerOutside after a hit test outside the
// main script area (a button already down when the pointer comes back then
// raises nothing until released).
constexpr HWND ButtonOwnerOutside = 0xFFFFFFFFu;
extern HWND ButtonOwner[3];
// Button `index` went down in `hwnd`: 1 when no window owned it (hwnd owns
// it now), 0 when one did.
int ClaimButton(int index, HWND hwnd);
// Button `index` is up or its press no longer counts: 1 when `hwnd` owned
// it; no window owns it afterwards.
int ReleaseButton(int index, HWND hwnd);
// 1 while a popup is dragged by its band; the window rectangle of the popup
// in which a button went down (how far it may move for the press still to
// count as a click is in core/base/window_state.h).
extern int32_t SubWinDragFlag;
void ResetSubWinDrag();
extern RECT PressWindowRect;

// The main menu's id for the About box, and the ids that the close box and
// the maximise box (or a double click on the caption) reach the script as.
constexpr WORD MenuIdAbout = 0xFFFF;
constexpr WORD MenuIdClose = 0xFFFE;
constexpr WORD MenuIdMaximise = 0xFFFD;

// The procedures' own state as a fresh program has it.
void ResetWindowProcState();

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SubWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A point in lParam as two signed 16-bit halves.
POINT PointFromLParam(LPARAM lParam);
// A client point of record n's window in script coordinates (the zoom
// taken out, signed division).
POINT ClientToScript(POINT client);
// WM_QUERYNEWPALETTE of both procedures: the palette goes to the record
// whose window has the focus, else to record n.
LRESULT QueryNewPalette(HWND hwnd);
// WM_PAINT of both procedures: record n's surface copied to its window.
void PaintRecord(HWND hwnd, int n);
