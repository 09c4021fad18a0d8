// The main window's procedure: the script's timer pass, the window's
// destruction, menu commands and the close and maximise boxes as the menu
// event, the 1% size snap, activation, the hidden full-screen menu bar and
// the button polling of hit testing, the palette and the media notices.
#include "core/base/build.h"
#include "core/base/error.h"
#include "core/script/events.h"
#include "graphics/frame.h"
#include "core/base/input.h"
#include "app/input_handlers.h"
#include "core/base/pending.h"
#include "app/shutdown.h"
#include "app/timer_pass.h"
#include "core/base/wait_state.h"
#include "core/base/wheel.h"
#include "app/wndproc.h"
#include "dialogs/debug_windows.h"
#include "graphics/display.h"
#include "graphics/display_mode.h"
#include "graphics/palette.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "graphics/zoom.h"
#include "platform/windows/box.h"
#include "platform/windows/input.h"
#include "sound/pending.h"
#include "text/pending.h"

// MainWndProc hands messages to the handlers below, which share a little state kept between
// messages. OnSize turns the client size into percent scales, and ClientToScript uses the scales
// to turn pointer positions back into script coordinates. Button presses and releases are found by
// polling in OnHitTest, not from the button messages, and ButtonOwner carries each press from one
// hit test to the next.
LPARAM LastClientSize = 0;
// Primary, secondary and middle button. 0 is free, a window handle means that window took the
// press, and ButtonOwnerOutside means the pointer was last seen off the script area.
HWND ButtonOwner[3];
RECT PressWindowRect;

// Clearing LastClientSize lets the next WM_SIZE through, even when the new window has the size of
// the last one.
void ResetWindowProcState() {
  ResetEngineMoveCounter();
  ResetWindowState();
  LastClientSize = 0;
  for (HWND& owner : ButtonOwner) owner = 0;
  ResetSubWinDrag();
  PressWindowRect = RECT{};
}


static constexpr UINT WM_APP_DSHOW = WM_APP + 13;
static constexpr WPARAM IMN_OPENSTATUSWINDOW = 2;

// The casts keep the sign: a screen left of or above the primary one has negative coordinates, so
// 0xFFFF must read as -1, not 65535.
POINT PointFromLParam(LPARAM lParam) {
  return POINT{(int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam)};
}

// Undoes the display scale: at 200 percent, client x 300 is script x 150. A scale of zero or less
// counts as 100, which also keeps the division valid.
POINT ClientToScript(POINT client) {
  int sx = DisplayScaleX > 0 ? DisplayScaleX : 100;
  int sy = DisplayScaleY > 0 ? DisplayScaleY : 100;
  return POINT{(LONG)((int64_t)client.x * 100 / sx), (LONG)((int64_t)client.y * 100 / sy)};
}

static WindowRecord* MainRecord() { return &WindowTable[MainWindowRecord]; }

static void ShowRestoreFailure() {
  ErrorBox("window の作り替えに失敗しました(restore_display_setting)", MB_ICONEXCLAMATION);
  QuitProgram();
}

// Spins until each button reads as up. It runs before the active flag is set, so the click that
// activates the window is not polled as a press in the script area.
static void WaitButtonsUp() {
  for (int vk : {PrimaryButtonVk, SecondaryButtonVk, (int)VK_MBUTTON})
    while (GetAsyncKeyState(vk) != 0) {
    }
}

static LRESULT OnActivateApp(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  bool volumes = !CurrentBuild || CurrentBuild->hasVolumeControl;
  // This state uses up one activation message: the engine becomes active whatever wParam says, and
  // volumes and window order stay untouched.
  if (QuitFlag == 2) {
    ClearQuitFlag();
    SetActiveFlag(1);
  } else if (ActiveTracking == 1) {
    if (wParam == 0) {
      SetActiveFlag(0);
      EndEngineMove();
      if (QuitFlag == 0 && restore_display_setting(hwnd, 1) == -1) {
        // The program is ending: nothing more may touch its tables.
        ShowRestoreFailure();
        return 0;
      }
      if (volumes) RestoreVolumesOnDeactivate();
    } else {
      WaitButtonsUp();
      BeginEngineMove();
      SetActiveFlag(1);
      if (volumes) ApplyVolumesOnActivate();
      SortWindowZOrder();
    }
  }
  return DefWindowProc(hwnd, WM_ACTIVATEAPP, wParam, lParam);
}

// One axis of the size snap: the client extent never below the base and in
// whole percent of it.
static int SnapClient(int client, int base) {
  // A base of zero would divide by zero below, so the extent is passed through.
  if (base <= 0) return client;
  if (client < base) client = base;
  // Rounds down to a whole percent: with base 800, client 1003 is 125 percent and becomes 1000.
  if ((int64_t)client * 100 % base != 0) client = (int)((int64_t)base * ((int64_t)client * 100 / base) / 100);
  return client;
}

static LRESULT OnWindowPosChanging(WINDOWPOS* wp) {
  const WindowRecord* rec = MainRecord();
  if (EngineMoveCounter == 0) wp->flags |= SWP_NOZORDER;
  // While the bar is hidden this overrides every requested position, so the flag must change
  // before any move that shows the bar.
  if (FullScreenFlag == 1 && MenuRevealed == 0) {
    wp->x = -GetFrameX(rec);
    wp->y = -GetFrameTop(rec);
  }
  // A zero extent is left alone; snapping would raise it to the base size. Otherwise the frame is
  // taken off first and added back, since only the client area is snapped.
  if (wp->cx != 0 && wp->cy != 0) {
    int frameX = GetFrameX(rec);
    int frameY = GetFrameY(rec) + GetFrameTop(rec);
    wp->cx = SnapClient(wp->cx - 2 * frameX, rec->width) + 2 * frameX;
    wp->cy = SnapClient(wp->cy - frameY, rec->height) + frameY;
  }
  return 0;
}

static LRESULT OnSize(LPARAM lParam) {
  if (lParam == LastClientSize) return 0;
  LastClientSize = lParam;
  const WindowRecord* rec = MainRecord();
  // The scale is cut to whole percent: a client 960 wide over a base of 640 gives 150.
  if (rec->width > 0 && rec->height > 0)
    SetDisplayScale(LoWord((DWORD)lParam) * 100 / rec->width, HiWord((DWORD)lParam) * 100 / rec->height);
  MarkPalettePending();
  return 0;
}

// The hidden menu bar of full screen comes down while the pointer is on the
// top pixel row and goes up again below it.
static void TrackHiddenMenuBar(HWND hwnd, POINT client, POINT screen) {
  const WindowRecord* rec = MainRecord();
  if (FullScreenFlag != 1 || FullScreenMenuMode != 2 || !(rec->style & WS_SYSMENU)) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  if (!MenuRevealed && client.y == 0) {
    // Marked first: the position guard holds the window above the screen
    // only while the bar is hidden.
    SetMenuRevealed(1);
    MoveWindow(hwnd, -GetFrameX(rec), MenuHeight - GetFrameTop(rec), w, h, TRUE);
  } else if (MenuRevealed && client.y > 0) {
    SetMenuRevealed(0);
    MoveWindow(hwnd, -GetFrameX(rec), -GetFrameTop(rec), w, h, TRUE);
  } else if (MenuRevealed && client.y == 0 && screen.y == 0) {
    // The window already stands at the top of the screen, so only the flag is out of step.
    // Clearing it lets the next hit test on this row bring the bar down.
    SetMenuRevealed(0);
  }
}

// Fails while the slot is taken, even by the same window, so a held button reports its press once.
int ClaimButton(int index, HWND hwnd) {
  if (ButtonOwner[index] != 0) return 0;
  ButtonOwner[index] = hwnd;
  return 1;
}

// Frees the slot whoever held it, but returns 1 only to the owner, so a press begun elsewhere
// brings no release here.
int ReleaseButton(int index, HWND hwnd) {
  int owned = ButtonOwner[index] == hwnd;
  ButtonOwner[index] = 0;
  return owned;
}

using ButtonHandler = void (*)(int, int, int);

// The polling of one button during a hit test inside a script area.
static void PollButton(HWND hwnd, int index, int vk, ButtonHandler down, ButtonHandler up, int n, POINT p,
                       bool warp) {
  // A nonzero result can also mean a press since the last query, so a short click between two hit
  // tests is still seen.
  if (GetAsyncKeyState(vk) != 0) {
    if (!ClaimButton(index, hwnd)) return;
    down(n, p.x, p.y);
    // Press and release are delivered together and the slot is freed, so a button still held
    // counts as a new press at the next hit test.
    if (warp) {
      up(n, p.x, p.y);
      ReleaseButton(index, hwnd);
    }
    return;
  }
  if (ReleaseButton(index, hwnd)) up(n, p.x, p.y);
}

static LRESULT OnHitTest(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (ActiveFlag == 0) return DefWindowProc(hwnd, WM_NCHITTEST, wParam, lParam);
  POINT screen = PointFromLParam(lParam);
  POINT client = screen;
  ScreenToClient(hwnd, &client);
  TrackHiddenMenuBar(hwnd, client, screen);
  POINT p = ClientToScript(client);
  const WindowRecord* rec = MainRecord();
  if (p.x >= 0 && p.x < rec->width && p.y >= 0 && p.y < rec->height) {
    PollButton(hwnd, 0, PrimaryButtonVk, OnLButtonDown, OnLButtonUp, 0, p, SelectKeyWarp == 1);
    PollButton(hwnd, 1, SecondaryButtonVk, OnRButtonDown, OnRButtonUp, 0, p, false);
    PollButton(hwnd, 2, VK_MBUTTON, OnMButtonDown, OnMButtonUp, 0, p, false);
    return HTCLIENT;
  }
  LRESULT r = DefWindowProc(hwnd, WM_NCHITTEST, wParam, lParam);
  // The main window is not dragged by its caption unless a script asks.
  if (rec->dragFlag == 0 && r == HTCAPTION) return HTCLIENT;
  // A button held while the pointer slides into the script area finds its slot taken and is
  // ignored. The first poll that sees it up frees the slot without calling the release handler.
  for (HWND& owner : ButtonOwner) owner = ButtonOwnerOutside;
  return r;
}

static LRESULT OnCaptionDoubleClick(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (ActiveFlag == 0) return 0;
  POINT client = PointFromLParam(lParam);
  ScreenToClient(hwnd, &client);
  POINT p = ClientToScript(client);
  MeasureCaptionBand();
  // The horizontal test uses script coordinates, the vertical one unscaled client coordinates.
  if (p.x >= 0 && p.x < MainRecord()->width && client.y >= CaptionBand.top && client.y <= CaptionBand.bottom) {
    PostMessage(hwnd, WM_COMMAND, MenuIdMaximise, (LPARAM)hwnd);
    return 0;
  }
  return DefWindowProc(hwnd, WM_NCLBUTTONDBLCLK, wParam, lParam);
}

static LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  WORD id = LoWord((DWORD)wParam);
  if (id == MenuIdAbout) {
    AboutBox(hwnd);
    AfterDialog(FlushThenWait);
    return 0;
  }
  // Raised before the mode is tested; the default procedure sees the command only while the menu
  // event is off.
  RaiseMenuEvent(id);
  if (MenuEventMode == EventOff) return DefWindowProc(hwnd, WM_COMMAND, wParam, lParam);
  return 0;
}

static LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // Windows uses the low four bits itself, so they are masked off. Close and maximise are posted
  // as menu commands and do not reach the default procedure, so the close box alone does not
  // destroy the window.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      PostMessage(hwnd, WM_COMMAND, MenuIdClose, (LPARAM)hwnd);
      return 0;
    case SC_MAXIMIZE:
      PostMessage(hwnd, WM_COMMAND, MenuIdMaximise, (LPARAM)hwnd);
      return 0;
  }
  return DefWindowProc(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      AttachMainWindow(0);
      ShutdownEngine(hwnd);
      PostQuitMessage(EndStatus());
      return 0;
    case WM_SIZE:
      return OnSize(lParam);
    case WM_PAINT:
      PaintRecord(hwnd, MainWindowRecord);
      return 0;
    case WM_ACTIVATEAPP:
      return OnActivateApp(hwnd, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
      return OnWindowPosChanging((WINDOWPOS*)lParam);
    case WM_DISPLAYCHANGE:
      if (FullScreenFlag == 1 && restore_display_setting(hwnd, 0) == -1) ShowRestoreFailure();
      return 0;
    case WM_NCHITTEST:
      return OnHitTest(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      return OnCaptionDoubleClick(hwnd, wParam, lParam);
    case WM_KEYDOWN:
      OnKeyDown(hwnd, wParam, lParam);
      return 0;
    case WM_KEYUP:
      OnKeyUp(hwnd, wParam, lParam);
      return 0;
    case WM_COMMAND:
      return OnCommand(hwnd, wParam, lParam);
    case WM_SYSCOMMAND:
      return OnSysCommand(hwnd, wParam, lParam);
    case WM_TIMER:
      // A timer message that arrives after the engine ended finds no tables.
      if (!EngineStopped()) TimerPass(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (ActiveFlag == 1) {
        POINT p = ClientToScript(PointFromLParam(lParam));
        OnMouseMove(MainWindowRecord, p.x, p.y);
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // Only skipping a movie is handled here; other presses come from the polling in OnHitTest.
      if (CurrentWaitState == WaitMciMovieSkippable || CurrentWaitState == WaitDShowMovieSkippable) {
        PopWaitState();
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL:
      return OnMouseWheel(hwnd, wParam, lParam);
    case WM_IME_NOTIFY:
      if (ImeAllowed == 0 && wParam == IMN_OPENSTATUSWINDOW) EnableIme(FALSE);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_QUERYNEWPALETTE:
      return QueryNewPalette(hwnd);
    case WM_PALETTECHANGED:
      RepaintWithPalette(MainWindowRecord);
      return 0;
    case MM_MCINOTIFY:
      // All three handlers are offered each notice.
      CdOnNotify(wParam, lParam);
      MidiOnNotify(wParam, lParam);
      MovieOnNotify(wParam, lParam);
      return 0;
    case MM_MIXM_CONTROL_CHANGE:
      // Leaves the switch, so the message ends in the default procedure.
      if (CurrentBuild && !CurrentBuild->hasVolumeControl) break;
      OnMixerChange(wParam, lParam);
      return 0;
    case WM_APP_DSHOW:
      DShowOnEvent();
      return 0;
  }
  // The id is known only at run time, so it cannot be a case label. Zero means none is registered
  // and must not match WM_NULL, which is also 0.
  if (WheelRollMsgId != 0 && msg == WheelRollMsgId) return OnWheelRollMsg(hwnd, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
