// Inside the platform layer only: the seam between the window system and a
// host backend (headless now; a windowing backend plugs in the same way),
// and the few internal entry points the layer's files share.
#pragma once
#include "platform/window.h"
#include <string>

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
  // Shows a box (texts already UTF-8); returns the answer, or 0 when the
  // backend has no box of its own (the scripted answers then decide).
  int (*ShowBox)(HWND owner, const std::string& captionUtf8, const std::string& textUtf8,
                 UINT flags);
  // A window appeared, moved, changed its show state or went away.
  void (*WindowChanged)(HWND hwnd);
};

const PlatformBackend* Backend();
void SetBackend(const PlatformBackend* backend);
extern const PlatformBackend HeadlessBackend;

// Clock (clock.cpp): virtual for headless runs.
void ClockUseVirtual(bool on);
bool ClockIsVirtual();
void ClockAdvanceMicros(uint64_t micros);
void ClockAdvanceTo(DWORD ms);      // never backwards
void ClockCharge();                 // the cost of one query, when virtual
DWORD ClockNow();                   // the time without charging a query
void ClockReset();

// Queue (message.cpp).
void QueueReset();
// Waits up to `realMs` of real time for a post; 1 when one came.
int QueueWaitForPost(int realMs);
void QueueWake();
// Raw host input waits in the queue until the program takes it.
enum RawKind : uint8_t { RawNone = 0, RawMouse = 1, RawKey = 2 };
void QueuePostRaw(RawKind kind, UINT message, WPARAM wParam, LPARAM lParam, POINT pt);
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
void InputReset();
// Runs the hooks for a message taken from input; true when one swallowed it.
bool HooksSwallow(const MSG& msg, bool removing);
void HooksReset();

// Windows (window.cpp).
void WindowsReset();
bool WindowPaintDue(HWND filter, MSG* out);
WNDPROC WindowProcOf(HWND hwnd);
HWND WindowTopLevel(HWND hwnd);
void WindowSetAppActive(bool active);
HWND WindowActivate(HWND hwnd, WORD how);
UINT WindowClassStyle(HWND hwnd);
void WindowStoreText(HWND hwnd, const char* text);
// The system move of a window dragged by its caption (input.cpp).
void InputBeginDrag(HWND hwnd);
void ScreenSetSize(int width, int height);
void ScreenGetSize(int* width, int* height);
// The frame around a client area: left, top, right and bottom widths.
void FrameInsets(DWORD style, DWORD exStyle, bool menu, RECT* insets);
bool WindowIsGuiThread();

// Modal loops (box.cpp): keep dispatching the thread's timers for `ms`.
void ModalPumpTimers(DWORD ms);

// Headless backend state (headless.cpp).
void HeadlessResetState();
DWORD HeadlessBoxDuration();
