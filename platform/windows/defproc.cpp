// The default window procedure: what a window does with the messages its
// own procedure passes on (hit testing by frame, close and maximise
// commands, focus on activation, the window text, WM_MOVE/WM_SIZE after a
// position change, the system move by the caption).
#include "platform/host/backend.h"
#include "platform/windows/input.h"
#include "platform/windows/nonclient.h"
#include "platform/windows/scroll.h"
#include "platform/toolkit/menu.h"

#include <cstring>
#include <string>

// Messages a window's own procedure passes on end in one switch, where mouse input forms a chain:
// the hit test turns a screen point into a code, and a press on that code starts a drag, a menu, a
// scroll or a system command, which in turn becomes WM_CLOSE or a ShowWindow call. Steps made
// through SendMessage go back to the window's procedure, so it can step in again. The band
// functions derive screen rectangles of the menu bar, caption and close box from the frame insets.
// Rectangles are half-open: right and bottom lie outside.
static bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The band is measured upwards from the top of the client area: with the client at y 60 and a menu
// height of 20 it covers y 40 to 59. On false, `*screen` is left untouched.
bool MenuBarBand(HWND hwnd, RECT* screen) {
  if (!IsWindow(hwnd) || !GetMenu(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return false;
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT in;
  FrameInsets((DWORD)GetWindowLong(hwnd, GWL_STYLE), (DWORD)GetWindowLong(hwnd, GWL_EXSTYLE), false, &in);
  int h = GetSystemMetrics(SM_CYMENU);
  *screen = RECT{wr.left + in.left, o.y - h, wr.right - in.right, o.y};
  return true;
}

bool PopupCaptionBand(HWND hwnd, RECT* screen) {
  DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
  // WS_CAPTION is made of two style bits, so both must be present; a window with just a border has
  // one of them and fails the comparison.
  if (!IsWindow(hwnd) || !(style & WS_POPUP) || (style & WS_CAPTION) != WS_CAPTION) return false;
  RECT wr, in;
  GetWindowRect(hwnd, &wr);
  // The left inset doubles as the thickness of the top frame, since the top inset also spans the
  // caption. With insets of 3 and 22 and the window at y 100, the band runs from 103 up to 122.
  FrameInsets(style, (DWORD)GetWindowLong(hwnd, GWL_EXSTYLE), false, &in);
  *screen = RECT{wr.left + in.left, wr.top + in.left, wr.right - in.right, wr.top + in.top};
  return true;
}

bool PopupCloseBox(HWND hwnd, RECT* screen) {
  RECT band;
  if (!PopupCaptionBand(hwnd, &band) || !(GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)) return false;
  // The box is sized from the band's height: a band 18 high ending at x 300 gives x 281 up to 297,
  // 16 wide and 14 high.
  int h = band.bottom - band.top;
  *screen = RECT{band.right - h - 1, band.top + 2, band.right - 3, band.bottom - 2};
  return true;
}

static LRESULT HitTest(HWND hwnd, POINT pt) {
  RECT wr, cr;
  GetWindowRect(hwnd, &wr);
  if (pt.x < wr.left || pt.x >= wr.right || pt.y < wr.top || pt.y >= wr.bottom) return HTNOWHERE;
  GetClientRect(hwnd, &cr);
  POINT c = pt;
  ScreenToClient(hwnd, &c);
  // The client area is settled first, so everything below deals with points in the non-client
  // part.
  if (c.x >= 0 && c.y >= 0 && c.x < cr.right && c.y < cr.bottom) return HTCLIENT;
  DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
  DWORD exStyle = (DWORD)GetWindowLong(hwnd, GWL_EXSTYLE);
  RECT in;
  // The inner edge styles are masked out so that `frame` is the outer frame alone; otherwise a
  // point on a sunken edge would count as a sizing border.
  FrameInsets(style, exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), false, &in);
  int frame = in.left;
  bool inFrame = pt.x < wr.left + frame || pt.x >= wr.right - frame || pt.y < wr.top + frame ||
                 pt.y >= wr.bottom - frame;
  if (inFrame) {
    // A fixed frame, or that of a maximised window, cannot be pulled, so it gives no sizing code.
    if (!(style & WS_THICKFRAME) || IsZoomed(hwnd)) return HTBORDER;
    bool l = pt.x < wr.left + frame, r = pt.x >= wr.right - frame;
    bool t = pt.y < wr.top + frame, b = pt.y >= wr.bottom - frame;
    // Corners are squares as wide as the frame: with a frame of 4 and the window at 0,0, point 2,2
    // is HTTOPLEFT, 10,2 is HTTOP and 2,50 is HTLEFT.
    if (t) return l ? HTTOPLEFT : r ? HTTOPRIGHT : HTTOP;
    if (b) return l ? HTBOTTOMLEFT : r ? HTBOTTOMRIGHT : HTBOTTOM;
    return l ? HTLEFT : HTRIGHT;
  }
  RECT part;
  if (ScrollBarRect(hwnd, SB_VERT, &part) && Inside(part, pt)) return HTVSCROLL;
  if (ScrollBarRect(hwnd, SB_HORZ, &part) && Inside(part, pt)) return HTHSCROLL;
  // Must come before the caption test, because the close box lies inside the caption and would be
  // reported as HTCAPTION.
  if (PopupCloseBox(hwnd, &part) && Inside(part, pt)) return HTCLOSE;
  if ((style & WS_CAPTION) == WS_CAPTION && pt.y < wr.top + frame + GetSystemMetrics(SM_CYCAPTION))
    return HTCAPTION;
  if (GetMenu(hwnd)) return HTMENU;
  return HTBORDER;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      return 1;
    case WM_NCHITTEST:
      // The halves are sign-extended because screen coordinates can be negative: 0xFFF6 means -10.
      return HitTest(hwnd, POINT{(int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam)});
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system, so 0xF061 still has to
      // match SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 says Alt is held. It has to be checked because CookKey also sends system key
      // messages when no window has the focus, so a plain F4 can arrive here.
      if (wParam == VK_F4 && (lParam & (1L << 29))) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_ACTIVATE:
      if (LoWord((DWORD)wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_NCACTIVATE:
      return 1;
    case WM_NCLBUTTONDOWN: {
      POINT p{(int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam)};
      switch (wParam) {
        case HTCAPTION:
          SetActiveWindow(hwnd);
          // This returns at once; the window then follows the pointer as CookMouse takes later
          // mouse messages, until the left button goes up.
          InputBeginDrag(hwnd, p);
          break;
        case HTMENU: MenuTrackBar(hwnd, p, -1); break;
        case HTVSCROLL: ScrollBarPress(hwnd, SB_VERT, p); break;
        case HTHSCROLL: ScrollBarPress(hwnd, SB_HORZ, p); break;
        case HTCLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam); break;
      }
      return 0;
    }
    case WM_SYSCHAR:
      // Alt and a letter opens the menu bar's item that carries it.
      if (GetMenu(hwnd) && !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        // A negative index means no item matches, and the key is dropped.
        int index = MenuAccessKey(GetMenu(hwnd), (char)wParam);
        if (index >= 0) MenuTrackBar(hwnd, POINT{0, 0}, index);
      }
      return 0;
    case WM_NCLBUTTONDBLCLK:
      // A quick second press on the menu bar opens it as the first did.
      if (wParam == (WPARAM)HTMENU)
        MenuTrackBar(hwnd, POINT{(int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam)}, -1);
      if (wParam == (WPARAM)HTCAPTION && (GetWindowLong(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
        SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* wp = (const WINDOWPOS*)lParam;
      // WM_MOVE carries the origin of the client area, not the window's corner: in the parent's
      // client coordinates for a child, in screen coordinates otherwise.
      if (!(wp->flags & SWP_NOCLIENTMOVE)) {
        POINT o{0, 0};
        ClientToScreen(hwnd, &o);
        HWND parent = (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : 0;
        if (parent) ScreenToClient(parent, &o);
        SendMessage(hwnd, WM_MOVE, 0, (LPARAM)MakeLong((WORD)o.x, (WORD)o.y));
      }
      // The window is checked again because its WM_MOVE handler may have destroyed it.
      if (!(wp->flags & SWP_NOCLIENTSIZE) && IsWindow(hwnd)) {
        RECT c;
        GetClientRect(hwnd, &c);
        WPARAM kind = IsZoomed(hwnd) ? SIZE_MAXIMIZED : IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, kind, (LPARAM)MakeLong((WORD)c.right, (WORD)c.bottom));
      }
      return 0;
    }
    case WM_SETTEXT: {
      // The window text lives in the window record; WM_SETTEXT is the way
      // in so that a procedure can see and refuse the change.
      WindowStoreText(hwnd, (const char*)lParam);
      return 1;
    }
    case WM_GETTEXT: {
      // A buffer of size 0 has no room even for the terminator, so lParam is not used.
      if (wParam == 0) return 0;
      return GetWindowText(hwnd, (char*)lParam, (int)wParam);
    }
    case WM_GETTEXTLENGTH: return GetWindowTextLength(hwnd);
    case WM_PAINT:
      // Without this the update region would stay pending and WM_PAINT would keep coming back.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
  }
  return 0;
}
