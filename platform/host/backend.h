// Inside the platform layer only: the seam between the window system and a
// host backend (headless now; a windowing backend plugs in the same way),
// and the few internal entry points the layer's files share.
#pragma once
#include "platform/kernel/clock.h"
#include "platform/pixels/display_mode.h"
#include "platform/windows/window.h"
#include <string>
#include <vector>

struct PlatformBackend {
  const char* name;
  // Hands host input that is due to the Input*Event entries.
  void (*PumpInput)();
  // Blocks until something may have arrived (a post, host input) or
  // `timeoutMs` has passed (INFINITE: no limit). The headless backend moves
  // its virtual clock instead of sleeping.
  void (*WaitForEvents)(DWORD timeoutMs);
  // Another thread posted a message: end a WaitForEvents.
  void (*Wake)();
  // Shows a box (texts already UTF-8); returns the answer, 0 when the
  // backend has no box of its own (the scripted answers then decide), or -1
  // when it has one but could not show it.
  int (*ShowBox)(HWND owner, const std::string& captionUtf8, const std::string& textUtf8,
                 UINT flags);
  // A window appeared, moved, changed its show state or went away.
  void (*WindowChanged)(HWND hwnd);
  // A rectangle of a window's screen image (client coordinates) was drawn.
  void (*Present)(HWND hwnd, const RECT& rect);
  // The cursor's visibility (the show count crossed zero) and a warp of the
  // pointer to a point of the virtual screen.
  void (*ShowCursor)(bool visible);
  void (*WarpCursor)(int screenX, int screenY);
  // Display modes: entry `index` of the modes the host offers (false past
  // the last), the mode in force at start, and the answer to a switch (a
  // DISP_CHANGE_* value) without (`test`) or with its effect on the host.
  bool (*EnumMode)(DWORD index, DisplayModeInfo* out);
  void (*DesktopMode)(DisplayModeInfo* out);
  LONG (*SwitchMode)(const DisplayModeInfo& mode, bool test);
  // Shows the rectangles presented so far now, when the backend gathers
  // them until the program waits (null: they are shown as presented).
  void (*FlushPresents)();
  // Starts or stops the host's text input (an edit control took or lost
  // the focus); null when the backend has none.
  void (*TextInput)(bool on);
  // The desktop clipboard's text (UTF-8); null when the backend has none
  // (the layer then keeps one of its own).
  bool (*GetClipboardText)(std::string* utf8);
  void (*SetClipboardText)(const std::string& utf8);
};

const PlatformBackend* Backend();
void SetBackend(const PlatformBackend* backend);
extern const PlatformBackend HeadlessBackend;
// Starts the host's video and selects the SDL backend; false (with the
// reason on stderr) when there is no display to open. Stop goes back to
// headless and closes every real window. These live in the real-display
// module; the rest of the layer calls them through display_module.h.
bool SdlBackendStart();
void SdlBackendStop();

// A placement the headless backend was told to refuse (headless.cpp);
// consumes one refusal.
bool WindowMoveRefused();

// The mode in force now (display_mode.cpp) and whether it is the mode the
// program started with.
DisplayModeInfo DisplayCurrentMode();
bool DisplayIsSwitched();
void DisplayReset();

// Clock (clock.cpp): virtual for headless runs.
void ClockUseVirtual(bool on);
void ClockAdvanceMicros(uint64_t micros);
void ClockAdvanceTo(DWORD ms);      // never backwards
void ClockCharge();                 // the cost of one query, when virtual
DWORD ClockNow();                   // the time without charging a query
void ClockReset();
// Called when a move of the virtual clock reaches the time last set with
// ClockSetDue (the mixer follows the clock by blocks); each call forgets
// that time, so the hook sets the next one. Never due: not called at all.
void ClockSetAdvanceHook(void (*hook)());
void ClockSetDue(DWORD ms);
void ClockSetNeverDue();

// Queue (message.cpp).
void QueueReset();
// Waits up to `realMs` of real time for a post; 1 when one came.
int QueueWaitForPost(int realMs);
void QueueWake();
// A service the queue runs whenever the program looks for a message (the
// movie clips); it says when it next needs a turn, so a wait ends in time.
void QueueSetPump(bool (*pump)(DWORD* due));
// Raw host input waits in the queue until the program takes it (mouse
// input with the window and hit code its hit test found on arrival).
// RawWindow entries are the user's actions on a window frame (close,
// maximise, size, move, activation); they act when taken, like input.
enum RawKind : uint8_t { RawNone = 0, RawMouse = 1, RawKey = 2, RawWindow = 3 };
void QueuePostRaw(RawKind kind, UINT message, WPARAM wParam, LPARAM lParam, POINT pt);
// Whether the queue holds an entry the program has not taken that `match`
// accepts (a raw entry as it was queued, any other as its message).
bool QueueHolds(bool (*match)(RawKind raw, const MSG& msg, HWND hwnd), HWND hwnd);
void QueueWindowAlive(HWND hwnd, bool alive);

// Timers (timer.cpp).
// Finds the earliest due timer of `filter` (0: any window); fills `out` and,
// when `remove`, schedules its next period.
bool TimerTakeDue(HWND filter, DWORD now, bool remove, MSG* out);
// The earliest time a timer of `filter` falls due; false when none runs.
bool TimerNextDue(HWND filter, DWORD* due);
void TimerKillWindow(HWND hwnd);
void TimersReset();

// Input (input.cpp): turns a raw queue entry into the message it becomes;
// false when it is dropped (no window takes it).
bool InputCook(RawKind kind, MSG* msg, bool* hooked);
// The user's window actions (user_action.cpp): what a RawWindow entry does
// when taken; true when it becomes the message in `msg`.
bool UserActionCook(MSG* msg);
void CursorReset();
void InputReset();
// Sets a key's down state without queueing a message (a button that a
// window manager's drag takes, which the program never sees released).
void InputSetKeyState(UINT vk, bool down);
// Runs the hooks for a message taken from input; true when one swallowed it.
bool HooksSwallow(const MSG& msg, bool removing);
void HooksReset();

// Windows (window.cpp).
void WindowsReset();
bool WindowPaintDue(HWND filter, MSG* out);
WNDPROC WindowProcOf(HWND hwnd);
HWND WindowTopLevel(HWND hwnd);
// The top-level windows, top of the z-order first.
std::vector<HWND> WindowTopLevels();
void WindowSetAppActive(bool active);
bool WindowAppIsActive();
HWND WindowActivate(HWND hwnd, WORD how);
UINT WindowClassStyle(HWND hwnd);
void WindowStoreText(HWND hwnd, const char* text);
// The system move of a window dragged by its caption (input.cpp), from the
// screen point of the press that started it; the window it moves (0: none).
void InputBeginDrag(HWND hwnd, POINT from);
HWND InputDragWindow();
void ScreenSetSize(int width, int height);
void ScreenGetSize(int* width, int* height);
// The frame around a client area: left, top, right and bottom widths.
void FrameInsets(DWORD style, DWORD exStyle, bool menu, RECT* insets);
bool WindowIsGuiThread();

// The screen image of a window's client area (0x00RRGGBB, rows top-down,
// `*width` pixels per row); false when it has none.
bool ScreenImageOf(HWND hwnd, int* width, int* height, const DWORD** pixels);

// Modal loops (box.cpp): keep dispatching the thread's timers for `ms`.
void ModalPumpTimers(DWORD ms);

// Headless backend state (headless.cpp).
void HeadlessResetState();
DWORD HeadlessBoxDuration();
