// Window placement, stacking, clamping and resizing for the window records.
#include "graphics/window_place.h"

#include <algorithm>
#include <climits>

#include "core/base/error.h"
#include "graphics/frame.h"
#include "graphics/display.h"
#include "graphics/palette.h"
#include "graphics/window_surface.h"
#include "graphics/zoom.h"
#include "platform/windows/box.h"
#include "platform/windows/window.h"

// Turns record sizes, zoom and script positions into real windows, and keeps those windows stacked
// and within reach. PlaceWindow computes a shown record's sizes and passes a screen position to
// CreateWin, which makes the window and restacks all of them. A zoom change goes through
// UpdateZoomedWindowSize and ResizeWin0. SaveWindowOffsets must run before ResizeWin1, which reads
// the offsets and zoomed sizes it leaves behind.
int EngineMoveCounter = 0;
POINT WindowOffsets[WindowRecordCount];

// A counter instead of a flag lets pairs nest. One pair goes from 0 to 1 and back, or from -1 to 0
// and back while inactive, so each Begin needs its End.
void BeginEngineMove() { EngineMoveCounter++; }

void EndEngineMove() { EngineMoveCounter--; }

void ResetEngineMoveCounter() { EngineMoveCounter = -1; }

static const char SubWindowClass[] = "TARVI_SubWin";

// Sizes are worked in 64 bits and stored as 32-bit fields: a script may have
// written anything into the fields they start from.
static int32_t Field(int64_t v) { return (int32_t)v; }

// The division drops the fraction: 333 at 150 percent gives 499.
static int32_t ZoomedSize(int scale, int32_t size) { return Field((int64_t)scale * size / 100); }

static void ComputeZoomedClient(WindowRecord& rec) {
  rec.zoomClientWidth = ZoomedSize(DisplayScaleX, rec.width);
  rec.zoomClientHeight = ZoomedSize(DisplayScaleY, rec.height);
}

int PlaceWindow(HWND parent, int n, int zKey, int x, int y) {
  if (n < 0 || n >= WindowRecordCount) return 0;
  WindowRecord& rec = WindowTable[n];
  if (rec.kind != 1) {
    // The parent is stored as not owned, so destroying this record later leaves that window alone.
    SetRecordWindow(n, parent, 0);
    rec.zOrder = zKey;
    rec.savedX = x;
    rec.savedY = y;
    return 1;
  }
  ComputeZoomedClient(rec);
  int fx = GetFrameX(&rec), fy = GetFrameY(&rec), top = GetFrameTop(&rec);
  // The frame is not zoomed, only the client area. With width 640 and a side frame of 4 the outer
  // width is 648; at 50 percent the zoomed one is 648 - 640 + 320 = 328.
  rec.outerWidth = Field(2 * fx + (int64_t)rec.width);
  rec.outerHeight = Field((int64_t)rec.height + fy + top);
  rec.zoomOuterWidth = Field((int64_t)rec.outerWidth - rec.width + rec.zoomClientWidth);
  rec.zoomOuterHeight = Field((int64_t)fy + top + rec.zoomClientHeight);

  RECT pr = {0, 0, 0, 0};
  GetWindowRect(parent, &pr);
  const WindowRecord& main = WindowTable[MainWindowRecord];
  // Adding the main window's frame and taking off this window's own lines up the client areas.
  // With pr.left 100, main frame 4, x 20 and fx 3 the window goes to 121, so its client starts at
  // 124, which is 20 from the main client's 104.
  POINT p = {Field((int64_t)pr.left + GetFrameX(&main) + x - fx),
             Field((int64_t)pr.top + GetFrameTop(&main) + y - top)};
  if (FullScreenFlag == 1) {
    ClampWindowPos(&p, n, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
  } else {
    // Outside full screen only the right and bottom are limited, keeping the top-left corner at
    // least 8 pixels inside them; negative positions pass through.
    p.x = std::min<LONG>(p.x, GetSystemMetrics(SM_CXFULLSCREEN) - 8);
    p.y = std::min<LONG>(p.y, GetSystemMetrics(SM_CYFULLSCREEN) - 8);
  }
  return CreateWin(parent, n, zKey, p.x, p.y);
}

int CreateWin(HWND parent, int n, int zKey, int sx, int sy) {
  if (n < 0 || n >= WindowRecordCount) return 0;
  WindowRecord& rec = WindowTable[n];
  // A record that already owns a window keeps it, and sx and sy then have no effect.
  if (!RecordOwnsWindow(n)) {
    HWND hwnd;
    while (!(hwnd = CreateWindowEx((DWORD)rec.exStyle, SubWindowClass, EngineCaption(), (DWORD)rec.style,
                                   sx, sy, rec.zoomOuterWidth, rec.zoomOuterHeight, parent, 0, 0,
                                   nullptr))) {
      if (ErrorBox("画面が作成できません(CreateWin)", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
        return 0;
    }
    SetRecordWindow(n, hwnd, 1);
  }
  HWND hwnd = RecordWindow(n);
  // Stores the record number in the window's extra bytes, which ties the window back to its
  // record.
  SetWindowLong(hwnd, 0, n);
  // The key and the window must both be in place before SortWindowZOrder, which reads them from
  // the tables.
  rec.zOrder = zKey;
  ShowWindow(hwnd, SW_SHOW);
  SortWindowZOrder();
  return 1;
}

void SortWindowZOrder() {
  struct Entry {
    int32_t key;
    int n;
  };
  Entry list[WindowRecordCount];
  for (int n = 0; n < WindowRecordCount; n++) {
    // Records without a shown window get the largest key, so they sort to the end and the count
    // below stops before them.
    bool stacked = RecordWindow(n) && WindowTable[n].kind == 1;
    list[n] = {stacked ? WindowTable[n].zOrder : INT32_MAX, n};
  }
  // Stable, so equal keys keep record order: the higher number ends above.
  std::stable_sort(list, list + WindowRecordCount,
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  int count = 0;
  while (count < WindowRecordCount && list[count].key != INT32_MAX) count++;
  BeginEngineMove();
  // From the top down, each window goes directly below the one above it.
  for (int j = count - 2; j >= 0; j--) {
    // The second argument is the window that will lie directly above. The topmost one is not moved
    // itself, and with fewer than two windows the loop does not run. A failure ends the loop but
    // still reaches EndEngineMove, so the counter stays balanced.
    if (!SetWindowPos(RecordWindow(list[j].n), RecordWindow(list[j + 1].n), 0, 0, 0, 0,
                      SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW))
      break;
  }
  EndEngineMove();
}

void ClampWindowPos(POINT* p, int n, int screenW, int screenH) {
  const WindowRecord& rec = WindowTable[n];
  int64_t w = rec.zoomOuterWidth, h = rec.zoomOuterHeight;
  // For w = 400 on a screen 1024 wide, x is held between -308 and 916. The lower bound is applied
  // last, so it wins if the two ever cross.
  int64_t x = std::min<int64_t>(p->x, screenW - w / 4 - 8);
  int64_t y = std::min<int64_t>(p->y, screenH - h / 4 - 8);
  x = std::max<int64_t>(x, -(3 * w / 4) - 8);
  y = std::max<int64_t>(y, -(3 * h / 4) - 8);
  p->x = (LONG)std::clamp<int64_t>(x, INT32_MIN, INT32_MAX);
  p->y = (LONG)std::clamp<int64_t>(y, INT32_MIN, INT32_MAX);
}

POINT UpdateZoomedWindowSize(int n) {
  WindowRecord& rec = WindowTable[n];
  ComputeZoomedClient(rec);
  // The difference between outer and client size at 100 percent is the frame, so outerWidth and
  // outerHeight must already hold what PlaceWindow computed.
  rec.zoomOuterWidth = Field((int64_t)rec.zoomClientWidth - rec.width + rec.outerWidth);
  rec.zoomOuterHeight = Field((int64_t)rec.outerHeight - rec.height + rec.zoomClientHeight);
  RECT r = {0, 0, 0, 0};
  GetWindowRect(RecordWindow(n), &r);
  return {r.left, r.top};
}

static POINT ClientOrigin(HWND hwnd) {
  POINT o = {0, 0};
  ClientToScreen(hwnd, &o);
  return o;
}

// Only shown records' entries are read back, so only theirs are kept.
int SaveWindowOffsets(HWND mainWindow) {
  POINT origin = ClientOrigin(mainWindow);
  for (int n = 1; n < WindowRecordCount; n++) {
    if (!RecordInUse(n) || WindowTable[n].kind != 1) continue;
    POINT p = {0, 0};
    if (RecordWindow(n)) p = UpdateZoomedWindowSize(n);
    // The offset runs from the main window's client origin to this window's outer corner. A window
    // at 350 with the origin at 100 stores 250, and ResizeWin1 adds the new origin to that.
    WindowOffsets[n] = {Field((int64_t)p.x - origin.x), Field((int64_t)p.y - origin.y)};
  }
  return 1;
}

static bool ShownWithWindow(int n) {
  return RecordInUse(n) && WindowTable[n].kind == 1 && RecordWindow(n);
}

// Moves a window, asking Retry or Cancel while the move fails.
static int MoveWithRetry(int n, POINT p, const char* failure) {
  const WindowRecord& rec = WindowTable[n];
  int ok;
  // Cancel returns 0, and both callers then stop at once, leaving the windows of higher records as
  // they were.
  while (!(ok = MoveWindow(RecordWindow(n), p.x, p.y, rec.zoomOuterWidth, rec.zoomOuterHeight, 1))) {
    if (ErrorBox(failure, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) break;
  }
  if (ok) UpdateWindow(RecordWindow(n));
  return ok;
}

int ResizeWin0() {
  for (int n = 0; n < WindowRecordCount; n++) {
    if (!ShownWithWindow(n)) continue;
    POINT p = UpdateZoomedWindowSize(n);
    ClampWindowPos(&p, n, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
    if (!MoveWithRetry(n, p, "画面のサイズの変更ができません(MoveWindow/ResizeWin0)")) return 0;
  }
  return 1;
}

int ResizeWin1(HWND mainWindow) {
  POINT origin = ClientOrigin(mainWindow);
  // Starts at 1 because the offsets are measured from the main window itself; ResizeWin0 includes
  // record 0.
  for (int n = 1; n < WindowRecordCount; n++) {
    if (!ShownWithWindow(n)) continue;
    POINT p = {Field((int64_t)WindowOffsets[n].x + origin.x), Field((int64_t)WindowOffsets[n].y + origin.y)};
    ClampWindowPos(&p, n, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
    if (!MoveWithRetry(n, p, "画面のサイズの変更ができません(MoveWindow/ResizeWin1)")) return 0;
  }
  return 1;
}

void UnmaximizeWindow(HWND hwnd) {
  if (!IsZoomed(hwnd)) return;
  RECT maxRect, restored;
  // Read before SW_RESTORE, which replaces this rectangle. Maximised at (-4, -4) and restored to
  // (100, 80)-(740, 560), the window ends at (-4, -4) with size 744 x 564.
  GetWindowRect(hwnd, &maxRect);
  ShowWindow(hwnd, SW_RESTORE);
  GetWindowRect(hwnd, &restored);
  // The restored rectangle keeps its right and bottom and takes the
  // maximised window's left and top.
  MoveWindow(hwnd, maxRect.left, maxRect.top, restored.right - maxRect.left,
             restored.bottom - maxRect.top, 1);
}

int SetWindowPar(HWND mainWindow, int px, int py) {
  UnmaximizeWindow(mainWindow);
  // The window is no longer maximised when the new scale is tried. Retry repeats only the scale
  // change, and the palette is applied once it has succeeded.
  while (!SetDisplayScale(px, py)) {
    if (ErrorBox("SetWindowParに失敗しました", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) {
      QuitProgram();
      return 0;
    }
  }
  ApplyPalette();
  return 1;
}
