// The click-area table and the four mouse routines the input handlers
// consult before anything else handles the pointer.
#include "text/click_areas.h"

#include "graphics/fill_copy.h"
#include "graphics/window_surface.h"
#include "platform/windows/window.h"

// Each mouse routine finds the area under the pointer by record and position, redraws it in the
// look that fits, and returns 1 when an area took the event or 0 when none did. ClickAreaCurrent
// and ClickAreaLook carry the highlight from one event to the next, and the index means something
// only while the look is not LookNone. A release sends the area's command to the main window.
ClickArea ClickAreaTable[ClickAreaCount];
int32_t ClickAreasOn = 0;
int32_t ClickAreaLook = 0;
int32_t ClickAreaCurrent = 0;

int SetClickArea(int32_t n, const int32_t fields[15]) {
  if (n < 0 || n >= ClickAreaCount) return 0;
  ClickArea& a = ClickAreaTable[n];
  const int32_t* f = fields;
  a.commandId = f[0], a.window = f[1];
  a.x = f[2], a.y = f[3], a.width = f[4], a.height = f[5];
  a.normalWindow = f[6], a.normalX = f[7], a.normalY = f[8];
  a.hoverWindow = f[9], a.hoverX = f[10], a.hoverY = f[11];
  a.pressedWindow = f[12], a.pressedX = f[13], a.pressedY = f[14];
  a.used = 1;
  ClickAreasOn = 1;
  return 1;
}

int ClearClickArea(int32_t n) {
  if (n < 0 || n >= ClickAreaCount) return 0;
  ClickAreaTable[n].used = 0;
  // The switch stays on while one entry is still used, so the mouse routines can skip the table
  // search when it is off.
  for (const ClickArea& a : ClickAreaTable)
    if (a.used) return 1;
  ClickAreasOn = 0;
  return 1;
}

void ClearClickAreas() {
  ClickAreaTable[0].used = 0;
  ClickAreasOn = 0;
}

int ClickAreaAt(int record, int x, int y) {
  for (int i = 0; i < ClickAreaCount; i++) {
    const ClickArea& a = ClickAreaTable[i];
    // Right and bottom edges are exclusive: x 10 with width 5 covers 10 to 14. The 64-bit sums
    // cannot overflow, and where areas overlap the lowest index wins.
    if (a.used && a.window == record && x >= a.x && x < (int64_t)a.x + a.width && y >= a.y &&
        y < (int64_t)a.y + a.height)
      return i;
  }
  return -1;
}

enum { LookNone = 0, LookHover = 1, LookPressed = 2 };

static void DrawAreaLook(int n, int look) {
  const ClickArea& a = ClickAreaTable[n];
  int32_t window = look == LookHover ? a.hoverWindow : look == LookPressed ? a.pressedWindow : a.normalWindow;
  int32_t lx = look == LookHover ? a.hoverX : look == LookPressed ? a.pressedX : a.normalX;
  int32_t ly = look == LookHover ? a.hoverY : look == LookPressed ? a.pressedY : a.normalY;
  CopyWindowRect(0, -1, 0, window, lx, ly, a.width, a.height, a.window, a.x, a.y, 1);
}

static bool Inert(int n) { return ClickAreaTable[n].pressedX == ClickAreaInert; }

void RestoreClickArea() {
  int n = ClickAreaCurrent;
  if (ClickAreasOn && ClickAreaLook != LookNone && n >= 0 && n < ClickAreaCount && ClickAreaTable[n].used)
    DrawAreaLook(n, LookNone);
}

int ClickAreaMouseMove(int record, int x, int y) {
  if (!ClickAreasOn) return 0;
  int n = ClickAreaAt(record, x, y);
  if (n < 0) {
    RestoreClickArea();
    ClickAreaLook = LookNone;
    return 0;
  }
  // Moving within the current area keeps its look, so a pressed one does not fall back to hover.
  if (n == ClickAreaCurrent && ClickAreaLook != LookNone) return 1;
  RestoreClickArea();
  DrawAreaLook(n, LookHover);
  ClickAreaCurrent = n;
  ClickAreaLook = LookHover;
  return 1;
}

int ClickAreaLButtonDown(int record, int x, int y) {
  if (!ClickAreasOn) return 0;
  int n = ClickAreaAt(record, x, y);
  if (n < 0) return 0;
  // An inert area still consumes the press, but changes no look.
  if (Inert(n)) return 1;
  if (n == ClickAreaCurrent && ClickAreaLook == LookPressed) return 1;
  if (ClickAreaLook != LookNone && n != ClickAreaCurrent) RestoreClickArea();
  DrawAreaLook(n, LookPressed);
  ClickAreaCurrent = n;
  ClickAreaLook = LookPressed;
  return 1;
}

int ClickAreaLButtonUp(int record, int x, int y) {
  if (!ClickAreasOn) return 0;
  int n = ClickAreaAt(record, x, y);
  if (n < 0) return 0;
  if (Inert(n)) return 1;
  RestoreClickArea();
  // The released area need not be the current one, so it is drawn normal separately.
  DrawAreaLook(n, LookNone);
  // Reset before SendMessage, which returns only once the command has been handled.
  ClickAreaLook = LookNone;
  int32_t id = ClickAreaTable[n].commandId;
  SendMessage(MainWindowHandle(), WM_COMMAND, (WPARAM)(uint32_t)id, 0);
  // The command may have cleared or changed the areas.
  ClickAreaMouseMove(record, x, y);
  return 1;
}
