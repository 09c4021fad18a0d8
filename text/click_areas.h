// Click areas: rectangles of any window that act as buttons at all times,
// whatever the script waits for. The pointer over an area shows its hover
// look, the primary button down its pressed look, and the release sends the
// area's command id to the main window as a menu command, which reaches the
// script's menu event. The input handlers offer every move, press and
// release to the areas before anything else.
#pragma once
#include <cstdint>

constexpr int ClickAreaCount = 256;
// pressedX of an area that swallows clicks without a look or a command.
constexpr int32_t ClickAreaInert = -2;

struct ClickArea {
  int32_t used;
  int32_t commandId;
  int32_t window;
  int32_t x, y, width, height;
  int32_t normalWindow, normalX, normalY;
  int32_t hoverWindow, hoverX, hoverY;
  int32_t pressedWindow, pressedX, pressedY;
};

extern ClickArea ClickAreaTable[ClickAreaCount];
extern int32_t ClickAreasOn;
extern int32_t ClickAreaLook;     // 0 none, 1 hover, 2 pressed
extern int32_t ClickAreaCurrent;  // the area whose look is not normal

// Area n used, its 15 fields from `fields` (command id to pressed y), the
// areas on. 0 for n outside 0-255.
int SetClickArea(int32_t n, const int32_t fields[15]);
// Area n unused; the areas go off when none is used any more.
int ClearClickArea(int32_t n);
// Area 0 unused and the areas off; the others keep their marks.
void ClearClickAreas();

// The window argument is the record under the pointer, (x, y) a point of its
// surface. 1 when an area took the event.
int ClickAreaMouseMove(int record, int x, int y);
int ClickAreaLButtonDown(int record, int x, int y);
int ClickAreaLButtonUp(int record, int x, int y);
void RestoreClickArea();
// The first used area of `record` containing the point; -1.
int ClickAreaAt(int record, int x, int y);
