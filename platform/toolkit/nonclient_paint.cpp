// Drawing a window's engine-drawn non-client parts through a canvas.
#include "platform/toolkit/nonclient_paint.h"

#include <algorithm>

#include "platform/fonts/font.h"
#include "platform/host/backend.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/canvas.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/menu.h"
#include "platform/windows/nonclient.h"
#include "platform/windows/scroll.h"

namespace {

const char* const Face = "ＭＳ Ｐゴシック";
constexpr DWORD ActiveCaption = 0x0A246A, InactiveCaption = 0x808080, CaptionText = 0xFFFFFF;
constexpr DWORD TrackFill = 0xE8E6E1, ArrowInk = 0x000000, GreyInk = 0x808080;

// Canvas pixel (0, 0) stands for screen point `o`, so screen rectangles are shifted by it before
// drawing: with o = (100, 50), a left edge of 110 becomes 10.
RECT Local(const RECT& r, POINT o) { return RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y}; }

void Triangle(Canvas* c, int cx, int cy, int dir, DWORD ink) {
  // dir: 0 up, 1 down, 2 left, 3 right; four rows of a solid triangle.
  for (int i = 0; i < 4; i++) {
    // Up and left start at the tip and widen, with half going 0, 1, 2, 3; down and right run the
    // other way. A row is 2 * half + 1 pixels, so the widths are 1, 3, 5 and 7.
    int half = dir == 0 || dir == 2 ? i : 3 - i;
    if (dir < 2)
      CanvasFill(c, RECT{cx - half, cy - 2 + i, cx + half + 1, cy - 1 + i}, ink);
    else
      CanvasFill(c, RECT{cx - 2 + i, cy - half, cx - 1 + i, cy + half + 1}, ink);
  }
}

void PaintBar(Canvas* c, HWND hwnd, int bar, POINT o) {
  RECT r;
  // A window without this bar gets nothing painted for it.
  if (!ScrollBarRect(hwnd, bar, &r)) return;
  r = Local(r, o);
  CanvasFill(c, r, TrackFill);
  int minPos = 0, maxPos = 0;
  GetScrollRange(hwnd, bar, &minPos, &maxPos);
  // An empty range leaves nothing to scroll: the arrows turn grey and the thumb below is left out.
  DWORD ink = maxPos > minPos ? ArrowInk : GreyInk;
  RECT a = r, b = r;
  if (bar == SB_VERT) {
    // Each arrow button takes ScrollBarSize pixels off one end of the bar; the track stays visible
    // between them.
    a.bottom = r.top + ScrollBarSize;
    b.top = r.bottom - ScrollBarSize;
  } else {
    a.right = r.left + ScrollBarSize;
    b.left = r.right - ScrollBarSize;
  }
  for (const RECT& arrow : {a, b}) {
    CanvasFill(c, arrow, ToolkitFace);
    CanvasEdge(c, arrow, false);
  }
  Triangle(c, (a.left + a.right) / 2, (a.top + a.bottom) / 2, bar == SB_VERT ? 0 : 2, ink);
  Triangle(c, (b.left + b.right) / 2, (b.top + b.bottom) / 2, bar == SB_VERT ? 1 : 3, ink);
  RECT t;
  if (maxPos > minPos && ScrollThumbRect(hwnd, bar, &t)) {
    t = Local(t, o);
    CanvasFill(c, t, ToolkitFace);
    CanvasEdge(c, t, false);
  }
}

void PaintMenuBar(Canvas* c, HWND hwnd, int font, POINT o) {
  RECT band;
  if (!MenuBarBand(hwnd, &band)) return;
  CanvasFill(c, Local(band, o), ToolkitFace);
  HMENU bar = GetMenu(hwnd);
  int open = MenuBarOpenItem(hwnd);
  // With no font the metrics stay zero and the titles are skipped, but the band and the open
  // item's edge are still drawn.
  FontMetrics m{};
  if (font) FontGetMetrics(font, &m);
  for (int i = 0, n = GetMenuItemCount(bar); i < n; i++) {
    RECT r;
    if (!MenuBarItemRect(hwnd, i, &r)) break;
    r = Local(r, o);
    char text[512];
    GetMenuStringA(bar, (UINT)i, text, sizeof text, MF_BYPOSITION);
    size_t mark;
    std::string shown = MenuShownText(text, nullptr, &mark);
    UINT state = GetMenuState(bar, (UINT)i, MF_BYPOSITION);
    bool grey = (state & (MF_GRAYED | MF_DISABLED)) != 0;
    int shift = 0;
    if (i == open) {
      CanvasEdge(c, RECT{r.left, r.top, r.right, r.bottom}, true);
      // The open item looks pressed: its text and underline both move one pixel right and down,
      // because both are placed from tx and ty.
      shift = 1;
    }
    // Centres the line of text vertically: an item from 0 to 20 with a 12 pixel font starts its
    // text at 4.
    int tx = r.left + 7 + shift, ty = (r.top + r.bottom - m.height) / 2 + shift;
    if (font) CanvasText(c, font, tx, ty, shown.c_str(), grey ? GreyInk : ToolkitText);
    UnderlineKeyLetter(c, font, tx, ty, shown, mark, grey ? GreyInk : ToolkitText);
  }
}

void PaintCaption(Canvas* c, HWND hwnd, int font, POINT o) {
  RECT band;
  // Without a caption band neither the frame nor the close box is painted.
  if (!PopupCaptionBand(hwnd, &band)) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT whole = Local(wr, o);
  CanvasFill(c, whole, ToolkitFace);
  CanvasEdge(c, whole, false);
  HWND active = GetActiveWindow();
  // The caption is also lit while the active window is one whose top-level window is this one.
  // With no active window it is unlit, and WindowTopLevel isn't called.
  bool lit = active == hwnd || (active && WindowTopLevel(active) == hwnd);
  RECT b = Local(band, o);
  CanvasFill(c, b, lit ? ActiveCaption : InactiveCaption);
  char title[512];
  GetWindowText(hwnd, title, sizeof title);
  FontMetrics m{};
  if (font && FontGetMetrics(font, &m))
    CanvasText(c, font, b.left + 4, (b.top + b.bottom - m.height) / 2, SjisToUtf8Lossy(title).c_str(), CaptionText);
  RECT x;
  if (PopupCloseBox(hwnd, &x)) {
    x = Local(x, o);
    CanvasFill(c, x, ToolkitFace);
    CanvasEdge(c, x, false);
    int cx = (x.left + x.right) / 2, cy = (x.top + x.bottom) / 2;
    // Draws the cross in seven steps. Each puts a two-pixel dash on both diagonals, at rows cy + i
    // and cy - i, and the two meet at i = 0.
    for (int i = -3; i <= 3; i++) {
      CanvasFill(c, RECT{cx + i - 1, cy + i, cx + i + 1, cy + i + 1}, ArrowInk);
      CanvasFill(c, RECT{cx + i - 1, cy - i, cx + i + 1, cy - i + 1}, ArrowInk);
    }
  }
}

}  // namespace

void PaintNonClient(HWND hwnd, DWORD* pixels, int width, int height, POINT o) {
  if (!IsWindow(hwnd) || !pixels || width <= 0 || height <= 0) return;
  Canvas c;
  // If no canvas can be opened, the caller's pixels stay untouched.
  if (!CanvasOpen(&c, width, height)) return;
  // Start from what is there, so the client area comes through unchanged.
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      DWORD p = pixels[(size_t)y * width + x];
      // The canvas holds three bytes a pixel, blue first, in rows `stride` bytes apart: 0x0A246A
      // is stored as 6A 24 0A.
      BYTE* d = c.bits + (size_t)y * c.stride + (size_t)x * 3;
      d[0] = (BYTE)p;
      d[1] = (BYTE)(p >> 8);
      d[2] = (BYTE)(p >> 16);
    }
  int font = FontOpen(Face, 12);
  // The caption goes first because its frame fill covers the whole window rectangle; the menu bar
  // and scroll bars are then drawn over it.
  PaintCaption(&c, hwnd, font, o);
  PaintMenuBar(&c, hwnd, font, o);
  PaintBar(&c, hwnd, SB_VERT, o);
  PaintBar(&c, hwnd, SB_HORZ, o);
  RECT v, h;
  // Only a window with both bars has a corner between them. It takes its columns from the vertical
  // bar and its rows from the horizontal one.
  if (ScrollBarRect(hwnd, SB_VERT, &v) && ScrollBarRect(hwnd, SB_HORZ, &h))
    CanvasFill(&c, Local(RECT{v.left, h.top, v.right, h.bottom}, o), ToolkitFace);
  if (font) FontClose(font);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      const BYTE* s = c.bits + (size_t)y * c.stride + (size_t)x * 3;
      // The top byte comes back as zero, whatever it held before.
      pixels[(size_t)y * width + x] = (DWORD)s[0] | ((DWORD)s[1] << 8) | ((DWORD)s[2] << 16);
    }
  CanvasClose(&c);
}
