// Keyboard and mouse input: the asynchronous key state with its latch, the
// cursor, and the turning of queued host input into window messages at the
// moment the program takes it (mouse activation, double clicks, the system
// move of a window dragged by its caption); mouse input is hit tested as it
// arrives.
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
static bool HostTextOn = false;  // what the backend was last told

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
  HostTextOn = false;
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

static void PostMouse(UINT message, bool hitTestNow);

// The pointer moves at once for the program; a windowing backend moves the
// host pointer too (its own motion report then repeats the position). The
// move the program made is hit tested when it takes it, not inside the
// command that moved the pointer.
BOOL SetCursorPos(int x, int y) {
  CursorX = x;
  CursorY = y;
  PostMouse(WM_MOUSEMOVE, false);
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

// The backend follows the text mode, except that it is not switched off
// while the program is inactive: the focus leaves the edit then only
// because the program lost the keyboard, and the keys typed the moment it
// comes back are translated by the host before the program hears that it
// is active again. Text typed into the restored game would lose them.
static void SyncHostText() {
  if (!Backend()->TextInput) return;
  if (!TextMode && !WindowAppIsActive()) return;
  if (HostTextOn == TextMode) return;
  HostTextOn = TextMode;
  Backend()->TextInput(HostTextOn);
}

void InputSetTextMode(BOOL on) {
  // A backend without text input of its own keeps the translated keys.
  TextMode = on && Backend()->TextInput;
  SyncHostText();
}

void InputFocusReturned() {
  // Whatever happened to the host's text input meanwhile, it is armed
  // again exactly when an edit has the focus.
  if (!Backend()->TextInput) return;
  HostTextOn = TextMode;
  Backend()->TextInput(HostTextOn);
}

BOOL InputTextMode() { return TextMode ? 1 : 0; }

// The window a mouse event at `pt` goes to and its hit code, asked as the
// event arrives (WM_NCHITTEST to the window under the pointer); false when
// no window takes it. A captured pointer goes to the capture window.
static bool HitTestAt(POINT pt, HWND* target, LRESULT* hit) {
  *target = GetCapture();
  *hit = HTCLIENT;
  if (*target) return true;
  *target = WindowFromPoint(pt);
  if (!*target || !IsWindowEnabled(*target)) return false;
  *hit = SendMessage(*target, WM_NCHITTEST, 0, (LPARAM)MakeLong((WORD)pt.x, (WORD)pt.y));
  return IsWindow(*target) && *hit != HTNOWHERE && *hit != HTTRANSPARENT && *hit != HTERROR;
}

// Mouse input in the order every mouse event takes: the state is updated
// (by the caller), the window under the pointer is hit tested, then the
// event is queued with the window and hit code it found, so a later event
// never shapes an earlier one's hit test. During a caption drag the move
// loop takes the pointer without hit tests.
static void PostMouse(UINT message, bool hitTestNow) {
  POINT pt{CursorX, CursorY};
  HWND target = 0;
  LRESULT hit = 0;
  if (hitTestNow && !DragWnd && !HitTestAt(pt, &target, &hit)) return;
  QueuePostRaw(RawMouse, message, (WPARAM)hit, (LPARAM)target, pt);
}

void InputMouseMoveEvent(int x, int y) {
  CursorX = x;
  CursorY = y;
  PostMouse(WM_MOUSEMOVE, true);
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
  PostMouse(down ? msg : msg + 1, true);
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

// The drag is measured from the press that started it, not from where the
// pointer is by the time the press is handled: moves queued after the press
// then carry the window exactly with the pointer.
void InputBeginDrag(HWND hwnd, POINT from) {
  if (!IsWindow(hwnd) || IsZoomed(hwnd)) return;
  DragWnd = hwnd;
  DragStart = from;
  GetWindowRect(hwnd, &DragRect);
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
}

HWND InputDragWindow() { return IsWindow(DragWnd) ? DragWnd : 0; }

static void DragTo(POINT pt) {
  SetWindowPos(DragWnd, 0, DragRect.left + pt.x - DragStart.x, DragRect.top + pt.y - DragStart.y,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static bool CookDrag(MSG* m) {
  if (!IsWindow(DragWnd)) {
    DragWnd = 0;
    return false;
  }
  if (m->message == WM_MOUSEMOVE) {
    DragTo(m->pt);
  } else if (m->message == WM_LBUTTONUP) {
    DragTo(m->pt);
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
  // The hit test ran when the event arrived; a move the program made, or
  // one queued during a drag that has ended since, is hit tested now. A
  // capture taken since wins.
  HWND target = (HWND)m->lParam;
  LRESULT hit = (LRESULT)m->wParam;
  if (GetCapture()) {
    target = GetCapture();
    hit = HTCLIENT;
  } else if (!target) {
    if (!HitTestAt(m->pt, &target, &hit)) return false;
  } else if (!IsWindow(target) || !IsWindowEnabled(target)) {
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
