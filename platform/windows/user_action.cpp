// The user's actions on window frames: queued as raw entries and carried out
// when the program takes them, the way a real system runs them inside its
// message loop (the frame commands become WM_SYSCOMMAND, drags become
// position changes with WM_WINDOWPOSCHANGING, focus becomes activation).
#include "platform/windows/user_action.h"

#include "platform/host/backend.h"
#include "platform/windows/input.h"

// Private codes of the raw entries; they never reach a window procedure.
enum : UINT {
  ActSysCommand = 1,
  ActSize = 2,
  ActMove = 3,
  ActApp = 4,
};

// Raw entries carry no window: it travels in the high half of wParam, and
// two 32-bit values share lParam.
static_assert(sizeof(WPARAM) == 8 && sizeof(LPARAM) == 8, "raw window entries pack 64 bits");

static void Queue(UINT action, WPARAM wParam, LPARAM lParam) {
  POINT pt;
  GetCursorPos(&pt);
  QueuePostRaw(RawWindow, action, wParam, lParam, pt);
}

static WPARAM Pack(HWND hwnd, WPARAM value) { return ((WPARAM)hwnd << 32) | (value & 0xFFFFFFFFu); }
static HWND HwndOf(WPARAM w) { return (HWND)(w >> 32); }

void UserCloseWindow(HWND hwnd) { Queue(ActSysCommand, Pack(hwnd, SC_CLOSE), 0); }
void UserMaximiseWindow(HWND hwnd) { Queue(ActSysCommand, Pack(hwnd, SC_MAXIMIZE), 0); }
void UserMinimiseWindow(HWND hwnd) { Queue(ActSysCommand, Pack(hwnd, SC_MINIMIZE), 0); }
void UserRestoreWindow(HWND hwnd) { Queue(ActSysCommand, Pack(hwnd, SC_RESTORE), 0); }

static bool ShowCommandFor(RawKind raw, const MSG& m, HWND hwnd) {
  WPARAM command = (raw == RawWindow ? m.wParam & 0xFFFFFFFFu : m.wParam) & 0xFFF0;
  bool show = command == SC_MINIMIZE || command == SC_RESTORE;
  if (raw == RawWindow) return m.message == ActSysCommand && HwndOf(m.wParam) == hwnd && show;
  return raw == RawNone && m.message == WM_SYSCOMMAND && m.hwnd == hwnd && show;
}

bool UserShowCommandWaiting(HWND hwnd) { return QueueHolds(ShowCommandFor, hwnd); }

void UserSizeWindow(HWND hwnd, int clientWidth, int clientHeight) {
  if (clientWidth < 0) clientWidth = 0;
  if (clientHeight < 0) clientHeight = 0;
  Queue(ActSize, Pack(hwnd, 0), (LPARAM)(((uint64_t)(uint32_t)clientWidth << 32) | (uint32_t)clientHeight));
}

void UserMoveClient(HWND hwnd, int screenX, int screenY) {
  Queue(ActMove, Pack(hwnd, 0), (LPARAM)(((uint64_t)(uint32_t)screenX << 32) | (uint32_t)screenY));
}

void UserActivateApp(BOOL active) { Queue(ActApp, Pack(0, active ? 1 : 0), 0); }

bool UserActionCook(MSG* m) {
  HWND hwnd = HwndOf(m->wParam);
  WPARAM value = m->wParam & 0xFFFFFFFFu;
  switch (m->message) {
    case ActSysCommand:
      if (!IsWindow(hwnd)) return false;
      m->hwnd = hwnd;
      m->message = WM_SYSCOMMAND;
      m->wParam = value;
      m->lParam = (LPARAM)MakeLong((WORD)m->pt.x, (WORD)m->pt.y);
      return true;
    case ActSize: {
      if (!IsWindow(hwnd)) return false;
      int cw = (int)(int32_t)((uint64_t)m->lParam >> 32), ch = (int)(int32_t)(uint32_t)m->lParam;
      RECT r{0, 0, cw, ch};
      AdjustWindowRectEx(&r, (DWORD)GetWindowLong(hwnd, GWL_STYLE), GetMenu(hwnd) != 0,
                         (DWORD)GetWindowLong(hwnd, GWL_EXSTYLE));
      SetWindowPos(hwnd, 0, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return false;
    }
    case ActMove: {
      if (!IsWindow(hwnd)) return false;
      int x = (int)(int32_t)((uint64_t)m->lParam >> 32), y = (int)(int32_t)(uint32_t)m->lParam;
      RECT wr;
      GetWindowRect(hwnd, &wr);
      POINT c{0, 0};
      ClientToScreen(hwnd, &c);
      SetWindowPos(hwnd, 0, wr.left + (x - c.x), wr.top + (y - c.y), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return false;
    }
    case ActApp:
      WindowSetAppActive(value != 0);
      return false;
  }
  return false;
}
