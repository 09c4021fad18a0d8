// The input hooks (see input_hooks.h). The replacements are posted to the
// focus window: posted messages never pass the hooks again.
#include "core/base/input_hooks.h"

#include "core/base/instance.h"
#include "platform/windows/input.h"
#include "platform/kernel/system.h"

// Turns chosen mouse and keyboard input of one thread into other keys by posting replacements to
// the focus window. Each handle is kept for passing events down the hook chain and for unhooking,
// and installing removes earlier hooks first.
static HHOOK MouseHook = 0;
static HHOOK KeyboardHook = 0;

static LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  // HC_NOREMOVE marks a message that was only peeked at and stays queued, so acting on it could
  // post the key twice.
  if (code >= 0 && code != HC_NOREMOVE) {
    if (wParam == WM_RBUTTONDOWN) PostMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    if (wParam == WM_RBUTTONUP) PostMessage(GetFocus(), WM_KEYUP, VK_ESCAPE, (LPARAM)0x80000000u);
  }
  return CallNextHookEx(MouseHook, code, wParam, lParam);
}

static const struct {
  UINT from, to;
} KeyRemaps[] = {
    {VK_NUMPAD2, VK_DOWN}, {VK_NUMPAD8, VK_UP},     {VK_NUMPAD4, VK_LEFT},
    {VK_NUMPAD6, VK_RIGHT}, {VK_NUMPAD0, VK_ESCAPE}, {VK_SPACE, VK_RETURN},
};

static LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && code != HC_NOREMOVE) {
    for (const auto& r : KeyRemaps) {
      if (wParam != r.from) continue;
      // Bit 31 of lParam is set when the key is being released.
      UINT msg = (lParam & (LPARAM)0x80000000u) ? WM_KEYUP : WM_KEYDOWN;
      PostMessage(GetFocus(), msg, r.to, lParam);
      // A nonzero result swallows the original key, so Space arrives only as Return.
      return 1;
    }
  }
  return CallNextHookEx(KeyboardHook, code, wParam, lParam);
}

void RemoveInputHooks() {
  if (MouseHook) UnhookWindowsHookEx(MouseHook);
  if (KeyboardHook) UnhookWindowsHookEx(KeyboardHook);
  MouseHook = 0;
  KeyboardHook = 0;
}

void InstallInputHooks() {
  RemoveInputHooks();
  DWORD thread = GetCurrentThreadId();
  MouseHook = SetWindowsHookEx(WH_MOUSE, MouseHookProc, (HINSTANCE)AppInstance, thread);
  KeyboardHook = SetWindowsHookEx(WH_KEYBOARD, KeyboardHookProc, (HINSTANCE)AppInstance, thread);
}

// One hook alone counts as not installed.
int InputHooksInstalled() { return MouseHook && KeyboardHook ? 1 : 0; }
