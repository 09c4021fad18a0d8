// Keyboard and mouse hooks of the GUI thread. They see input messages as the
// program takes them from the queue; the newest hook runs first and passes
// on with CallNextHookEx.
#include "platform/host/backend.h"
#include "platform/windows/input.h"

#include <vector>

// Hooks sit in one list, and HooksSwallow hands an input message to the first entry of the
// matching kind. Older hooks of that kind run only if this procedure calls CallNextHookEx, which
// finds the caller by its handle and goes on behind it. The first procedure's result decides
// whether the message is swallowed.
struct Hook {
  HHOOK handle;
  int kind;
  HOOKPROC proc;
};

static std::vector<Hook> Hooks;  // newest first
// Starts at 1 because SetWindowsHookEx returns 0 for failure.
static HHOOK NextHook = 1;

void HooksReset() {
  Hooks.clear();
  NextHook = 1;
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  if ((idHook != WH_KEYBOARD && idHook != WH_MOUSE) || !proc) return 0;
  Hooks.insert(Hooks.begin(), Hook{NextHook, idHook, proc});
  return NextHook++;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  for (size_t i = 0; i < Hooks.size(); i++) {
    if (Hooks[i].handle == hook) {
      Hooks.erase(Hooks.begin() + (ptrdiff_t)i);
      return 1;
    }
  }
  return 0;
}

// The list is not touched after the procedure returns, so a hook may remove itself while it runs.
static LRESULT CallFrom(size_t start, int kind, int code, WPARAM wParam, LPARAM lParam) {
  for (size_t i = start; i < Hooks.size(); i++)
    if (Hooks[i].kind == kind) return Hooks[i].proc(code, wParam, lParam);
  return 0;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  // An unknown handle ends the chain with 0, so a procedure that unhooks itself must pass the
  // message on first.
  for (size_t i = 0; i < Hooks.size(); i++)
    if (Hooks[i].handle == hook) return CallFrom(i + 1, Hooks[i].kind, code, wParam, lParam);
  return 0;
}

bool HooksSwallow(const MSG& msg, bool removing) {
  if (Hooks.empty()) return false;
  int code = removing ? HC_ACTION : HC_NOREMOVE;
  if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
    return CallFrom(0, WH_KEYBOARD, code, msg.wParam, msg.lParam) != 0;
  bool mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
               (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK);
  if (!mouse) return false;
  // Lives on the stack for the length of the call; a hook must copy what it wants to keep.
  MOUSEHOOKSTRUCT mh{msg.pt, msg.hwnd, HTCLIENT, 0};
  if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)
    mh.wHitTestCode = (UINT)msg.wParam;
  return CallFrom(0, WH_MOUSE, code, msg.message, (LPARAM)&mh) != 0;
}
