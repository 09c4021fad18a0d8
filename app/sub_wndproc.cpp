// The popups' procedure (class "TARVI_SubWin"): button polling per window,
// the drag band along a popup's edges, activation handed back to the main
// window, and the painting and palette handling both procedures share.
#include <cstdlib>

#include "core/base/input.h"
#include "app/input_handlers.h"
#include "core/base/wheel.h"
#include "app/wndproc.h"
#include "graphics/palette.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "graphics/zoom.h"
#include "platform/windows/input.h"

// The record number a window keeps in its window long 0; -1 when it names
// no record.
int32_t SubWinDragFlag = 0;

void ResetSubWinDrag() { SubWinDragFlag = 0; }

static int RecordOf(HWND hwnd) {
  LONG n = GetWindowLong(hwnd, 0);
  return n >= 0 && n < WindowRecordCount ? (int)n : -1;
}

void PaintRecord(HWND hwnd, int n) {
  const WindowSurface* surface = RecordSurface(n);
  if (!surface) return;
  const WindowRecord& rec = WindowTable[n];
  SelectEnginePalette(hwnd);
  // Drawn at the zoom, so an uncovered zoomed window shows its whole picture.
  ScaledBitBlt(hwnd, 0, 0, rec.width, rec.height, surface->bitmap, 0, 0, SRCCOPY);
  RestorePalette(hwnd);
}

LRESULT QueryNewPalette(HWND hwnd) {
  HWND focus = GetFocus();
  if (focus) {
    for (int i = 0; i < WindowRecordCount; i++) {
      WindowRecord& rec = WindowTable[i];
      if (RecordWindow(i) != focus) continue;
      if (rec.paletteRealised == 1) return 0;
      rec.paletteRealised = 1;
      RepaintWithPalette(i);
      return 1;
    }
  }
  for (WindowRecord& rec : WindowTable) rec.paletteRealised = 0;
  int n = RecordOf(hwnd);
  if (n < 0) return 0;
  WindowTable[n].paletteRealised = 1;
  RepaintWithPalette(n);
  return 1;
}

static bool HasDragBand(const WindowRecord& rec) { return rec.dragLeft != -1; }

// Outside the band's inner rectangle; bands wider than half the window
// shrink to a quarter of it on both sides.
static bool InDragBand(const WindowRecord& rec, POINT p) {
  int left = rec.dragLeft, top = rec.dragTop, right = rec.dragRight, bottom = rec.dragBottom;
  if ((int64_t)left + right > rec.width / 2) left = right = rec.width / 4;
  if ((int64_t)top + bottom > rec.height / 2) top = bottom = rec.height / 4;
  bool inside = p.x >= left && p.x <= rec.width - right && p.y >= top && p.y <= rec.height - bottom;
  return !inside;
}

static LRESULT StartDrag() {
  SubWinDragFlag = 1;
  SortWindowZOrder();
  return HTCAPTION;
}

using ButtonHandler = void (*)(int, int, int);

static void PollOtherButton(HWND hwnd, int index, int vk, ButtonHandler down, ButtonHandler up, int n, POINT p) {
  if (GetAsyncKeyState(vk) != 0) {
    if (!ClaimButton(index, hwnd)) return;
    down(n, p.x, p.y);
    GetWindowRect(hwnd, &PressWindowRect);
    return;
  }
  if (ReleaseButton(index, hwnd)) up(n, p.x, p.y);
}

static LRESULT OnHitTest(HWND hwnd, int n, WPARAM wParam, LPARAM lParam) {
  if (ActiveFlag == 0) return DefWindowProc(hwnd, WM_NCHITTEST, wParam, lParam);
  const WindowRecord& rec = WindowTable[n];
  POINT client = PointFromLParam(lParam);
  ScreenToClient(hwnd, &client);
  POINT p = ClientToScript(client);
  if (GetAsyncKeyState(PrimaryButtonVk) != 0) {
    if (ButtonOwner[0] == 0) {
      if (HasDragBand(rec) && InDragBand(rec, p) && rec.dragFlag == 1) return StartDrag();
      ClaimButton(0, hwnd);
      OnLButtonDown(n, p.x, p.y);
      GetWindowRect(hwnd, &PressWindowRect);
    }
  } else {
    if (ReleaseButton(0, hwnd)) OnLButtonUp(n, p.x, p.y);
  }
  PollOtherButton(hwnd, 1, SecondaryButtonVk, OnRButtonDown, OnRButtonUp, n, p);
  PollOtherButton(hwnd, 2, VK_MBUTTON, OnMButtonDown, OnMButtonUp, n, p);
  if (!HasDragBand(rec) && rec.dragFlag == 1) return StartDrag();
  return HTCLIENT;
}

LRESULT SubWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  int n = RecordOf(hwnd);
  if (n < 0) return DefWindowProc(hwnd, msg, wParam, lParam);
  WindowRecord& rec = WindowTable[n];
  switch (msg) {
    case WM_DESTROY:
      if (RecordWindow(n) == hwnd) SetRecordWindow(n, 0, 0);
      break;
    case WM_MOVE: {
      POINT at = PointFromLParam(lParam);
      // In 64 bits: a script may set any slop.
      if (!HasDragBand(rec) && (std::llabs((int64_t)at.x - PressWindowRect.left) > ClickMoveSlopX ||
                                std::llabs((int64_t)at.y - PressWindowRect.top) > ClickMoveSlopY))
        ReleaseButton(0, hwnd);  // a press in a moved window is no click
      break;
    }
    case WM_ACTIVATE:
      if (LoWord((DWORD)wParam) != WA_INACTIVE && SubWinDragFlag == 0) {
        SetActiveWindow(MainWindowHandle());
        return 0;
      }
      break;
    case WM_PAINT:
      PaintRecord(hwnd, n);
      return 0;
    case WM_WINDOWPOSCHANGING:
      if (EngineMoveCounter == 0 && rec.zOrder != 0) ((WINDOWPOS*)lParam)->flags |= SWP_NOZORDER;
      return 0;
    case WM_NCHITTEST:
      return OnHitTest(hwnd, n, wParam, lParam);
    case WM_NCMOUSEMOVE:
      if (ActiveFlag == 1 && !HasDragBand(rec)) {
        POINT client = PointFromLParam(lParam);
        ScreenToClient(hwnd, &client);
        POINT p = ClientToScript(client);
        OnMouseMove(n, p.x, p.y);
        ReleaseButton(0, hwnd);
      }
      break;
    case WM_KEYDOWN:
      OnKeyDown(hwnd, wParam, lParam);
      return 0;
    case WM_KEYUP:
      OnKeyUp(hwnd, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      SetFocus(MainWindowHandle());
      SendMessage(MainWindowHandle(), WM_SYSKEYDOWN, wParam, lParam);
      return 0;
    case WM_SYSCOMMAND:
      // A close from outside (the host's, a popup has no close box) is the
      // program's close, as Alt+F4 in a popup is: the record and its
      // window stay, and the script hears the close box's menu id.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        SendMessage(MainWindowHandle(), WM_SYSCOMMAND, wParam, lParam);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (ActiveFlag == 1) {
        if (SubWinDragFlag == 1 && GetKeyState(PrimaryButtonVk) >= 0) {
          SetActiveWindow(MainWindowHandle());
          SubWinDragFlag = 0;
        }
        POINT p = ClientToScript(PointFromLParam(lParam));
        OnMouseMove(n, p.x, p.y);
      }
      break;
    case WM_MOUSEWHEEL:
      return OnMouseWheel(hwnd, wParam, lParam);
    case WM_QUERYNEWPALETTE:
      return QueryNewPalette(hwnd);
    case WM_PALETTECHANGED:
      RepaintWithPalette(n);
      return 0;
    default:
      if (WheelRollMsgId != 0 && msg == WheelRollMsgId) return OnWheelRollMsg(hwnd, wParam, lParam);
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
