// System metrics of the virtual screen and the frame widths that follow
// from a window's style. Window rectangles, client rectangles and
// GetSystemMetrics all come from these numbers, so a program that sizes a
// window from the metrics gets exactly the client area it asked for.
#include "platform/host/backend.h"
#include "platform/windows/input.h"

static constexpr int CaptionHeight = 19;
static constexpr int MenuBarHeight = 19;
static constexpr int BorderWidth = 1;
static constexpr int DlgFrameWidth = 3;
static constexpr int ThickFrameWidth = 4;
static constexpr int EdgeWidth = 2;
static constexpr int TaskBar = 30;

static int SwapButtons = 0;

void InputSetSwapButtons(BOOL swap) { SwapButtons = swap ? 1 : 0; }

void FrameInsets(DWORD style, DWORD exStyle, bool menu, RECT* in) {
  int frame = 0;
  if (style & WS_THICKFRAME)
    frame = ThickFrameWidth;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = DlgFrameWidth;
  else if (style & WS_BORDER)
    frame = BorderWidth;
  if (exStyle & WS_EX_CLIENTEDGE) frame += EdgeWidth;
  if (exStyle & WS_EX_STATICEDGE) frame += BorderWidth;
  *in = RECT{frame, frame, frame, frame};
  if ((style & WS_CAPTION) == WS_CAPTION) in->top += CaptionHeight;
  if (menu) in->top += MenuBarHeight;
}

int GetSystemMetrics(int index) {
  int w, h;
  ScreenGetSize(&w, &h);
  switch (index) {
    case SM_CXSCREEN: return w;
    case SM_CYSCREEN: return h;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYCAPTION: return CaptionHeight;
    case SM_CXBORDER: case SM_CYBORDER: return BorderWidth;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return DlgFrameWidth;
    case SM_CXFRAME: case SM_CYFRAME: return ThickFrameWidth;
    case SM_CXEDGE: case SM_CYEDGE: return EdgeWidth;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return MenuBarHeight;
    // The client area of a maximised captioned window: the work area less
    // the caption.
    case SM_CXFULLSCREEN: return w;
    case SM_CYFULLSCREEN: return h - TaskBar - CaptionHeight;
    case SM_CXMAXIMIZED: return w + 2 * ThickFrameWidth;
    case SM_CYMAXIMIZED: return h - TaskBar + 2 * ThickFrameWidth;
    case SM_MOUSEPRESENT: return 1;
    case SM_SWAPBUTTON: return SwapButtons;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_DBCSENABLED: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVIRTUALSCREEN: return w;
    case SM_CYVIRTUALSCREEN: return h;
    case SM_CMONITORS: return 1;
  }
  return 0;
}
