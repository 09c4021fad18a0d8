// The real objects behind the window records: each record's window and
// surface, kept apart from the record's script-visible fields. Scripts may
// write any field of a record, so the window handle, DIB section and pixel
// token stored there are only mirrors: drawing, placing and destroying go
// through the objects here, and every pixel routine clips to the surface as
// it was made. A record is in use while it has a surface.
#pragma once
#include "graphics/window_record.h"
#include "platform/pixels/surface.h"
#include "platform/wintypes.h"

struct WindowSurface {
  HBITMAP bitmap;    // 0: the record is free
  BYTE* bits;        // first pixel, rows top-down
  int width, height; // the record's size when the surface was made
  int rowBytes;      // stride
  int bitsPerPixel;  // 8 or 24
};

// The surface of record n; null when n is out of range or the record is free.
const WindowSurface* RecordSurface(int n);
int RecordInUse(int n);
// The window record n draws into: its own window when shown, the parent
// (the main window) of an off-screen record; 0 when none.
HWND RecordWindow(int n);
// 1 when the window of record n was made for it (and is destroyed with it).
int RecordOwnsWindow(int n);
// Record n's window from now on; `owned` when the record made it.
void SetRecordWindow(int n, HWND hwnd, int owned);
// The main window becomes record 0's window (made by start-up, never
// destroyed with the record).
void AttachMainWindow(HWND hwnd);
// The main window: record 0's window; 0 before start-up made it and after
// it is destroyed.
HWND MainWindowHandle();

// (Re)creates record n's surface from its stored width, height and kind at
// `bitsPerPixel` (8 or 24; any other depth makes no surface, which the retry
// box reports like a failed allocation): rows of the width rounded up to 8
// pixels, cleared to zero, 8-bit ones with `colourTable`; a shown record's
// window is drawn from it at once. Resets the text state and drag band. 1,
// or 0 when the size is refused or the user cancelled the retry box.
int CreateDIB(HWND parent, int n, const RGBQUAD* colourTable, int bitsPerPixel);

// Frees record n's own window (if any) and surface, then restacks.
void DestroyWindowRecord(int n);

// Exchanges the surfaces of records a and b; sizes, depths, kinds and
// windows stay with their records.
void SwapWindowSurfaces(int a, int b);

// Deletes every surface (engine shutdown).
void FreeWindowSurfaces();

// The nonzero token stored in the `bits` field for a surface.
uint32_t SurfaceToken(HBITMAP bitmap);
