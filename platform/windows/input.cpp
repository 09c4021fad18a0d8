// Keyboard and mouse input: the asynchronous key state with its latch, the
// cursor, and the turning of queued host input into window messages at the
// moment the program takes it (hit test, mouse activation, double clicks,
// the system move of a window dragged by its caption).
#include "platform/windows/input.h"
#include "platform/host/backend.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/sjis.h"

#include <atomic>
#include <cstdlib>
#include <string>

static std::atomic<uint8_t> KeyDown[256];
static std::atomic<uint8_t> KeyLatch[256];
static std::atomic<uint8_t> KeyToggle[256];
// The keys as the messages taken so far left them: what GetKeyState answers,
// so a program that reads its queue late still sees the Shift that was down
// when the key it modifies was pressed. Only the program's thread uses it.
static uint8_t TakenDown[256];
static uint8_t TakenToggle[256];
static std::atomic<int> CursorX{0}, CursorY{0};

struct LastClick {
  HWND hwnd;
  UINT message;
  DWORD time;
  POINT pt;
};
static LastClick Last{};
static HWND DragWnd = 0;
static POINT DragStart;
static RECT DragRect;

static bool TextMode = false;  // an edit has the focus

void InputReset() {
  for (int i = 0; i < 256; i++) {
    KeyDown[i] = 0;
    KeyLatch[i] = 0;
    KeyToggle[i] = 0;
    TakenDown[i] = 0;
    TakenToggle[i] = 0;
  }
  CursorX = 0;
  CursorY = 0;
  Last = LastClick{};
  DragWnd = 0;
  InputSetSwapButtons(0);
  CursorReset();
  TextMode = false;
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  ClockCharge();
  if (Backend()->PumpInput) Backend()->PumpInput();
  int r = (KeyDown[vk] ? 0x8000 : 0) | (KeyLatch[vk].exchange(0) ? 1 : 0);
  return (SHORT)r;
}

static bool IsButton(int vk) { return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON; }

// Keys follow the key messages taken; the buttons, whose messages may be
// swapped or become non-client ones, keep the state of the moment.
SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  if (IsButton(vk)) return (SHORT)((KeyDown[vk] ? 0x8000 : 0) | (KeyToggle[vk] ? 1 : 0));
  return (SHORT)((TakenDown[vk] ? 0x8000 : 0) | (TakenToggle[vk] ? 1 : 0));
}

static void SetTaken(UINT vk, bool down) {
  if (down && !TakenDown[vk]) TakenToggle[vk] ^= 1;
  TakenDown[vk] = down ? 1 : 0;
}

void InputMessageTaken(const MSG& m) {
  bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
  if ((down || up) && m.wParam > 0 && m.wParam < 256) SetTaken((UINT)m.wParam, down);
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return 0;
  pt->x = CursorX;
  pt->y = CursorY;
  return 1;
}

// The pointer moves at once for the program; a windowing backend moves the
// host pointer too (its own motion report then repeats the position).
BOOL SetCursorPos(int x, int y) {
  InputMouseMoveEvent(x, y);
  if (Backend()->WarpCursor) Backend()->WarpCursor(x, y);
  return 1;
}

// The cursor shows while the count is 0 or more.
static int CursorShowCount = 0;

int ShowCursor(BOOL show) {
  bool wasVisible = CursorShowCount >= 0;
  CursorShowCount += show ? 1 : -1;
  bool visible = CursorShowCount >= 0;
  if (visible != wasVisible && Backend()->ShowCursor) Backend()->ShowCursor(visible);
  return CursorShowCount;
}

void CursorReset() { CursorShowCount = 0; }

UINT GetDoubleClickTime() { return 500; }

static void SetKey(UINT vk, bool down) {
  if (down) {
    if (!KeyDown[vk]) KeyToggle[vk] = KeyToggle[vk] ? 0 : 1;
    KeyLatch[vk] = 1;
  }
  KeyDown[vk] = down ? 1 : 0;
}

void InputSetKeyState(UINT vk, bool down) {
  if (vk == 0 || vk > 255) return;
  SetKey(vk, down);
  SetTaken(vk, down);
}

void InputKeyEvent(UINT vk, BOOL down) {
  if (vk == 0 || vk > 255) return;
  bool wasDown = KeyDown[vk] != 0;
  SetKey(vk, down);
  UINT msgVk = vk;
  // Left and right modifier keys also drive the generic key.
  static const UINT Sided[][3] = {{VK_LSHIFT, VK_RSHIFT, VK_SHIFT},
                                  {VK_LCONTROL, VK_RCONTROL, VK_CONTROL},
                                  {VK_LMENU, VK_RMENU, VK_MENU}};
  for (const auto& s : Sided) {
    if (vk == s[0] || vk == s[1]) {
      wasDown = KeyDown[s[2]] != 0;
      SetKey(s[2], KeyDown[s[0]] || KeyDown[s[1]]);
      msgVk = s[2];
    }
  }
  LPARAM lParam = 1;
  if (KeyDown[VK_MENU]) lParam |= 1L << 29;
  if (wasDown) lParam |= 1L << 30;
  if (!down) lParam |= (LPARAM)(1UL << 31) | (1L << 30);
  POINT pt{CursorX, CursorY};
  QueuePostRaw(RawKey, down ? WM_KEYDOWN : WM_KEYUP, msgVk, lParam, pt);
}

void InputTextEvent(const char* utf8) {
  if (!utf8) return;
  HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
  const unsigned char* s = (const unsigned char*)utf8;
  while (*s) {
    size_t len = *s < 0x80 ? 1 : (*s >> 5) == 6 ? 2 : (*s >> 4) == 14 ? 3 : (*s >> 3) == 30 ? 4 : 1;
    size_t have = 1;
    while (have < len && s[have] && (s[have] & 0xC0) == 0x80) have++;
    std::string sjis;
    if (have == len && Utf8ToSjis((const char*)s, len, &sjis) && target)
      for (unsigned char b : sjis) PostMessage(target, WM_CHAR, (WPARAM)b, 1);
    s += have;
  }
}

void InputSetTextMode(BOOL on) {
  // A backend without text input of its own keeps the translated keys.
  bool want = on && Backend()->TextInput;
  if (TextMode == want) return;
  TextMode = want;
  if (Backend()->TextInput) Backend()->TextInput(TextMode);
}

BOOL InputTextMode() { return TextMode ? 1 : 0; }

void InputMouseMoveEvent(int x, int y) {
  CursorX = x;
  CursorY = y;
  QueuePostRaw(RawMouse, WM_MOUSEMOVE, 0, 0, POINT{x, y});
}

void InputButtonEvent(UINT vkButton, BOOL down) {
  UINT msg;
  bool swap = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  // The key state follows the physical buttons; messages the logical ones.
  switch (vkButton) {
    case VK_LBUTTON: msg = swap ? WM_RBUTTONDOWN : WM_LBUTTONDOWN; break;
    case VK_RBUTTON: msg = swap ? WM_LBUTTONDOWN : WM_RBUTTONDOWN; break;
    case VK_MBUTTON: msg = WM_MBUTTONDOWN; break;
    default: return;
  }
  SetKey(vkButton, down);
  QueuePostRaw(RawMouse, down ? msg : msg + 1, 0, 0, POINT{CursorX, CursorY});
}

void InputWheelEvent(int delta) {
  QueuePostRaw(RawMouse, WM_MOUSEWHEEL, (WPARAM)(uint32_t)(delta << 16), 0,
               POINT{CursorX, CursorY});
}

static WPARAM MouseKeyFlags() {
  bool swap = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  WPARAM f = 0;
  if (KeyDown[swap ? VK_RBUTTON : VK_LBUTTON]) f |= MK_LBUTTON;
  if (KeyDown[swap ? VK_LBUTTON : VK_RBUTTON]) f |= MK_RBUTTON;
  if (KeyDown[VK_MBUTTON]) f |= MK_MBUTTON;
  if (KeyDown[VK_SHIFT]) f |= MK_SHIFT;
  if (KeyDown[VK_CONTROL]) f |= MK_CONTROL;
  return f;
}

static LPARAM PackPoint(POINT p) { return (LPARAM)MakeLong((WORD)p.x, (WORD)p.y); }

void InputBeginDrag(HWND hwnd) {
  if (!IsWindow(hwnd) || IsZoomed(hwnd)) return;
  DragWnd = hwnd;
  DragStart = POINT{CursorX, CursorY};
  GetWindowRect(hwnd, &DragRect);
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
}

static bool CookDrag(MSG* m) {
  if (!IsWindow(DragWnd)) {
    DragWnd = 0;
    return false;
  }
  if (m->message == WM_MOUSEMOVE) {
    SetWindowPos(DragWnd, 0, DragRect.left + m->pt.x - DragStart.x,
                 DragRect.top + m->pt.y - DragStart.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (m->message == WM_LBUTTONUP) {
    HWND h = DragWnd;
    DragWnd = 0;
    SendMessage(h, WM_EXITSIZEMOVE, 0, 0);
  }
  return false;
}

static bool CookKey(MSG* m) {
  HWND target = GetFocus();
  bool sys = (m->lParam & (1L << 29)) || m->wParam == VK_F10 || m->wParam == VK_MENU;
  if (!target) {
    target = GetActiveWindow();
    sys = true;
  }
  if (!target) return false;
  m->hwnd = target;
  if (sys) m->message = m->message == WM_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  return true;
}

static bool CookMouse(MSG* m) {
  if (DragWnd) return CookDrag(m);
  if (m->message == WM_MOUSEWHEEL) {
    HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
    if (!target) return false;
    m->hwnd = target;
    m->wParam = (m->wParam & 0xFFFF0000u) | MouseKeyFlags();
    m->lParam = PackPoint(m->pt);
    return true;
  }
  HWND target = GetCapture();
  LRESULT hit = HTCLIENT;
  if (!target) {
    target = WindowFromPoint(m->pt);
    if (!target || !IsWindowEnabled(target)) return false;
    hit = SendMessage(target, WM_NCHITTEST, 0, PackPoint(m->pt));
    if (!IsWindow(target) || hit == HTNOWHERE || hit == HTTRANSPARENT || hit == HTERROR)
      return false;
  }
  bool down = m->message == WM_LBUTTONDOWN || m->message == WM_RBUTTONDOWN ||
              m->message == WM_MBUTTONDOWN;
  if (down) {
    HWND top = WindowTopLevel(target);
    if (top && top != GetActiveWindow()) {
      LRESULT r = SendMessage(top, WM_MOUSEACTIVATE, top, (LPARAM)MakeLong((WORD)hit, (WORD)m->message));
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) WindowActivate(top, WA_CLICKACTIVE);
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
      if (!IsWindow(target)) return false;
    }
  }
  bool client = hit == HTCLIENT;
  UINT msg = m->message;
  if (down) {
    int slopX = GetSystemMetrics(SM_CXDOUBLECLK) / 2, slopY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    bool dbl = Last.hwnd == target && Last.message == (client ? msg : msg + 0x10000) &&
               m->time - Last.time <= GetDoubleClickTime() && abs(m->pt.x - Last.pt.x) <= slopX &&
               abs(m->pt.y - Last.pt.y) <= slopY;
    if (dbl && (!client || (WindowClassStyle(target) & CS_DBLCLKS))) {
      msg += 2;  // WM_xBUTTONDBLCLK
      Last = LastClick{};
    } else {
      Last = LastClick{target, client ? msg : msg + 0x10000, m->time, m->pt};
    }
  }
  m->hwnd = target;
  if (client) {
    POINT p = m->pt;
    ScreenToClient(target, &p);
    m->message = msg;
    m->wParam = MouseKeyFlags();
    m->lParam = PackPoint(p);
  } else {
    m->message = msg - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
    m->wParam = (WPARAM)hit;
    m->lParam = PackPoint(m->pt);
  }
  return true;
}

bool InputCook(RawKind kind, MSG* m, bool* hooked) {
  *hooked = false;
  if (kind == RawKey) return CookKey(m);
  if (kind == RawMouse) return CookMouse(m);
  if (kind == RawWindow) return UserActionCook(m);
  return false;
}
