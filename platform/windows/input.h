// Keyboard and mouse state: virtual-key codes, the asynchronous key state
// with its pressed-since-last-query latch, the cursor, input hooks, and the
// entry points through which a backend (or a headless test) feeds host input.
#pragma once
#include "platform/windows/window.h"

using SHORT = int16_t;

constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_KANA = 0x15;
constexpr UINT VK_KANJI = 0x19;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_CONVERT = 0x1C;
constexpr UINT VK_NONCONVERT = 0x1D;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
// '0'-'9' and 'A'-'Z' are their ASCII codes.
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD1 = 0x61;
constexpr UINT VK_NUMPAD2 = 0x62;
constexpr UINT VK_NUMPAD3 = 0x63;
constexpr UINT VK_NUMPAD4 = 0x64;
constexpr UINT VK_NUMPAD5 = 0x65;
constexpr UINT VK_NUMPAD6 = 0x66;
constexpr UINT VK_NUMPAD7 = 0x67;
constexpr UINT VK_NUMPAD8 = 0x68;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_LSHIFT = 0xA0;
constexpr UINT VK_RSHIFT = 0xA1;
constexpr UINT VK_LCONTROL = 0xA2;
constexpr UINT VK_RCONTROL = 0xA3;
constexpr UINT VK_LMENU = 0xA4;
constexpr UINT VK_RMENU = 0xA5;

// Bit 0x8000: the key is down now. Bit 1: it was pressed since the last
// query of this key (the query clears it). A query first takes in pending
// host input, without dispatching any message, so a busy-wait ends.
SHORT GetAsyncKeyState(int vk);
// The key state as of the input the program has taken so far: bit 0x8000
// down (the value is negative), bit 1 toggled (Caps Lock, Num Lock).
SHORT GetKeyState(int vk);
BOOL GetCursorPos(POINT* pt);
// Moves the pointer (a windowing backend warps the host pointer).
BOOL SetCursorPos(int x, int y);
// Adds 1 (show) or -1 to the cursor's show count and returns the new count;
// the cursor is visible while the count is 0 or more.
int ShowCursor(BOOL show);
UINT GetDoubleClickTime();

// Hooks: the keyboard hook sees key input and the mouse hook mouse input as
// the program takes it from the queue (code HC_NOREMOVE when it only peeks);
// a hook that returns non-zero swallows the message. Posted messages are
// never hooked.
constexpr int WH_KEYBOARD = 2;
constexpr int WH_MOUSE = 7;
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
struct MOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd;
  UINT wHitTestCode;
  uintptr_t dwExtraInfo;
};
// WH_KEYBOARD: wParam the virtual key, lParam the key message's lParam.
// WH_MOUSE: wParam the message number, lParam a MOUSEHOOKSTRUCT*.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE inst, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// Host input, as a backend delivers it (headless tests call these directly
// or schedule them on the virtual clock, see headless.h). Each updates the
// asynchronous state at once and queues the input. Mouse input is hit
// tested as it arrives (WM_NCHITTEST to the window under the pointer), so
// an event never sees the state of a later one; it becomes a client or
// non-client message of that window when the program takes it. Key input
// goes to the window that has the focus when the program takes it.
void InputKeyEvent(UINT vk, BOOL down);
// The queue took a message that came from host input: GetKeyState follows
// its key.
void InputMessageTaken(const MSG& m);
void InputMouseMoveEvent(int screenX, int screenY);
void InputButtonEvent(UINT vkButton, BOOL down);      // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
void InputWheelEvent(int delta);                      // multiples of 120, forward positive
void InputSetSwapButtons(BOOL swap);                  // reported by SM_SWAPBUTTON
// Text typed through the host's text input (an input method's result
// too), UTF-8: WM_CHAR to the focus window for each Shift-JIS byte (a
// double-byte character as its lead byte, then its trail byte), queued in
// arrival order with the keys. Characters without a Shift-JIS form are
// dropped.
void InputTextEvent(const char* utf8);
// While text mode is on (an edit control has the focus and the backend has
// a text input of its own) the host's text input delivers the characters,
// so TranslateMessage makes WM_CHAR only for Return, Escape, Backspace and
// Tab.
void InputSetTextMode(BOOL on);
BOOL InputTextMode();
// The program is active again: the host's text input is armed again when
// an edit has the focus, and off otherwise.
void InputFocusReturned();

// The virtual key of a key named by its USB HID usage (the key positions a
// windowing backend reports); 0 for keys without a code. The keypad gives
// VK_NUMPAD0-9 and VK_DECIMAL only while Num Lock is on, the navigation
// keys otherwise.
UINT VirtualKeyFromUsage(int usage, BOOL numLock);
