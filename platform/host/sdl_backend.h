// Inside the platform layer only: the pieces of the SDL backend (events and
// waiting, real windows and presenting, keys, boxes, display modes) and the
// few entries they share. No other file includes SDL.
#pragma once
#include <SDL.h>

#include <string>

#include "platform/host/backend.h"

extern const PlatformBackend SdlBackend;

// Keys (host_keys.cpp): the virtual key of a key event; 0 for keys the
// engine has no code for. The keypad gives VK_NUMPAD0-9 and VK_DECIMAL only
// while Num Lock is on, and the navigation keys otherwise.
UINT SdlVirtualKey(SDL_Scancode code, bool numLock);

// Windows (sdl_windows.cpp).
// Brings the real window of `hwnd` in line with the virtual one: created,
// placed, sized, titled, shown, hidden, full screen or gone.
void SdlSyncWindow(HWND hwnd);
// Restacks the real windows in the virtual z-order when it changed.
void SdlSyncZOrder();
void SdlDestroyAllWindows();
// After the window with the keyboard went away, gives the keyboard to the
// real window of the engine's active window (a closed box's owner).
void SdlRestoreFocus();
// Some real window of ours (null: none), to learn the display connection.
SDL_Window* SdlAnyWindow();
// The engine window of a real window (0: none of ours).
HWND SdlWindowOwner(Uint32 windowId);
// A point of a real window, in its own pixels, to the virtual screen.
POINT SdlWindowPointToScreen(HWND hwnd, int x, int y);
// The host pointer where it is now, as a point of the virtual screen.
POINT SdlGlobalPointer();
// The real window's client size and position as the virtual screen sees
// them; false when `hwnd` has no real window.
bool SdlReportedClient(HWND hwnd, int* x, int* y, int* w, int* h);
// The host moved a window just shown: true when that was the window
// manager framing it away from the place it was made at; the window is
// then put back there, and the report is no move of the user's.
bool SdlKeepAskedPlace(HWND hwnd);
// The host gave the keyboard to `hwnd`: true when the report is not to be
// followed, no press of the user's (`lastPress`, 0 for none) having come
// since: the engine's activation is on a window the host is yet to show
// (it gets the keyboard then), or `hwnd` was shown together with the window
// the engine activated and the manager picked it a moment later (the
// keyboard is handed back to that one).
bool SdlKeepKeyboardOnActive(HWND hwnd, Uint32 lastPress);
// The host minimised or restored a real window (a window manager, or a
// bare display taking it off the screen and showing it again): the engine
// follows in queue order, however many reports one pump brings.
void SdlHostMinimised(HWND hwnd);
void SdlHostRestored(HWND hwnd);
// The host maximised a real window: the engine hears the request, and the
// host window is put back; its moves and sizes until then are not the
// user's (SdlReportedClient says none).
void SdlHostMaximised(HWND hwnd);
// Presenting: a drawn rectangle is remembered and shown at the next flush:
// at once when the last flush is a few milliseconds old, else before the
// program waits or at the next input pump. A window the engine shows is
// mapped by a flush too: before the program waits, or by any flush once it
// has waited 100 ms.
void SdlPresent(HWND hwnd, const RECT& rect);
void SdlRepaintWindow(HWND hwnd);
void SdlFlushPresents(bool force);
void SdlShowCursor(bool visible);
void SdlWarpCursor(int screenX, int screenY);
// While a popup is dragged by the window manager the button's release is
// not reported; the pump watches the button and ends the drag.
void SdlCheckDragEnd();

// Waiting on X (sdl_wait.cpp), outside SDL's own wait. Start is true when
// the video driver is X11 and these then do the waiting and waking.
bool SdlWaitStart();
void SdlWaitStop();
bool SdlWaitOwnsWaking();
// Returns when host input may have arrived, another thread called
// SdlWakeWaiter, or `timeoutMs` passed (INFINITE: no limit).
void SdlWaitForInput(DWORD timeoutMs);
void SdlWakeWaiter();

// Display modes (sdl_modes.cpp).
bool SdlEnumMode(DWORD index, DisplayModeInfo* out);
void SdlDesktopMode(DisplayModeInfo* out);
LONG SdlSwitchMode(const DisplayModeInfo& mode, bool test);
// The desktop's bounds on the host, which a switched mode is scaled into.
SDL_Rect SdlDesktopBounds();

// Audio (platform/audio/sdl_audio_device.cpp): the device the mixer feeds.
int SdlAudioOpen();
void SdlAudioClose();

// Boxes (sdl_box.cpp).
int SdlShowBox(HWND owner, const std::string& captionUtf8, const std::string& textUtf8,
               UINT flags);
SDL_Window* SdlRealWindow(HWND hwnd);
