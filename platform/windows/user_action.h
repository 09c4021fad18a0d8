// The user's actions on window frames, as a windowing backend reports them
// and as headless tests inject them: the close box, the maximise and
// minimise boxes, restoring, a sizing or moving drag, and the application
// gaining or losing the focus. Each is queued like input and acts when the
// program takes it from the queue, so nothing runs inside a key-state query.
#pragma once
#include "platform/windows/window.h"

// WM_SYSCOMMAND with SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE or SC_RESTORE.
void UserCloseWindow(HWND hwnd);
void UserMaximiseWindow(HWND hwnd);
void UserMinimiseWindow(HWND hwnd);
void UserRestoreWindow(HWND hwnd);
// Whether a minimise or restore of the window waits in the queue for the
// program to take it: until then the program's window lags the host's.
bool UserShowCommandWaiting(HWND hwnd);
// A sizing drag that leaves the client area `clientWidth` x `clientHeight`:
// the window's outer size follows from its frame, and the procedure sees
// WM_WINDOWPOSCHANGING as with any move.
void UserSizeWindow(HWND hwnd, int clientWidth, int clientHeight);
// A moving drag that leaves the client area's top-left corner at
// (screenX, screenY).
void UserMoveClient(HWND hwnd, int screenX, int screenY);
// The application as a whole gains or loses the focus.
void UserActivateApp(BOOL active);
