// Window records' real windows and surfaces: creation, destruction and the
// mirrors kept in the records' fields.
#include "graphics/window_surface.h"

#include <utility>

#include "core/base/error.h"
#include "graphics/window_place.h"
#include "graphics/zoom.h"
#include "platform/windows/box.h"
#include "platform/windows/window.h"

namespace {

// Holds the real window and surface behind each record and copies their handles into the record's
// script-visible fields. The Objects table is what this code works from: RecordSurface,
// RecordInUse and RecordWindow read it, so a script that overwrites a handle field does not change
// which window or surface is used. SetRecordWindow and MirrorSurface bring the fields back in line
// after a change. A record counts as in use exactly while it has a surface.
struct WindowObjects {
  WindowSurface surface;
  HWND hwnd;
  int ownsWindow;
};

WindowObjects Objects[WindowRecordCount];

bool ValidRecord(int n) { return n >= 0 && n < WindowRecordCount; }

void MirrorSurface(int n) {
  WindowRecord& rec = WindowTable[n];
  rec.bitmap = Objects[n].surface.bitmap;
  // The token follows the bitmap, and 0 stands for no surface.
  rec.bits = Objects[n].surface.bitmap ? SurfaceToken(Objects[n].surface.bitmap) : 0;
}

void ResetTextState(WindowRecord& rec, int n) {
  rec.textX = rec.textY = rec.areaX = rec.areaY = 0;
  rec.areaWidth = rec.width;
  rec.areaHeight = rec.height;
  rec.tabStep = rec.lineStart = rec.wrapReserve = rec.clearMode = rec.clearColour = 0;
  rec.mesChar = 0;
  rec.dragFlag = 1;
  // Only the main window starts with a band of zeros; -1 means no drag band for the others.
  int band = n == MainWindowRecord ? 0 : -1;
  rec.dragLeft = rec.dragTop = rec.dragRight = rec.dragBottom = band;
}

}  // namespace

// The fixed high bit keeps a token from ever being 0: bitmap 5 gives 0x40000005.
uint32_t SurfaceToken(HBITMAP bitmap) { return 0x40000000u | (bitmap & 0x3FFFFFFFu); }

const WindowSurface* RecordSurface(int n) {
  if (!ValidRecord(n) || !Objects[n].surface.bitmap) return nullptr;
  return &Objects[n].surface;
}

int RecordInUse(int n) { return RecordSurface(n) != nullptr; }

HWND RecordWindow(int n) { return ValidRecord(n) ? Objects[n].hwnd : 0; }

int RecordOwnsWindow(int n) { return ValidRecord(n) && Objects[n].ownsWindow; }

void SetRecordWindow(int n, HWND hwnd, int owned) {
  if (!ValidRecord(n)) return;
  Objects[n].hwnd = hwnd;
  // A null window is never marked as owned, whatever the caller passes.
  Objects[n].ownsWindow = hwnd && owned;
  WindowTable[n].hwnd = hwnd;
}

// Attached as not owned, so DestroyWindowRecord on record 0 does not destroy the main window.
void AttachMainWindow(HWND hwnd) { SetRecordWindow(MainWindowRecord, hwnd, 0); }

HWND MainWindowHandle() { return RecordWindow(MainWindowRecord); }

int CreateDIB(HWND parent, int n, const RGBQUAD* colourTable, int bitsPerPixel) {
  if (!ValidRecord(n)) return 0;
  // Another depth makes no surface; the user hears of it through the box
  // below, as of any surface that cannot be made.
  bool depthOk = bitsPerPixel == 8 || bitsPerPixel == 24;
  WindowRecord& rec = WindowTable[n];
  WindowObjects& obj = Objects[n];
  if (obj.surface.bitmap) {
    // An old surface is freed before anything can fail, so after a 0 from below this point the
    // record has no surface.
    DeleteDIBSection(obj.surface.bitmap);
    obj.surface = {};
  }
  // The main window is record 0's window from the first surface on.
  if (n == MainWindowRecord && !obj.hwnd && rec.kind == 1) SetRecordWindow(n, parent, 0);

  rec.bitsPerPixel = bitsPerPixel;
  // Rounds up to a multiple of 8: 637 becomes 640 and 640 stays. At 24 bits that row takes 1920
  // bytes. The sum is done in 64 bits so a huge width cannot overflow.
  rec.rowPixels = (int32_t)(((int64_t)rec.width + 7) & ~(int64_t)7);
  rec.rowBytes = depthOk ? (int32_t)((int64_t)rec.rowPixels * (bitsPerPixel / 8)) : 0;
  rec.surfaceRows = rec.byteRows = rec.height;
  rec.bitmap = 0;
  rec.bits = 0;
  ResetTextState(rec, n);
  // A size out of range fails without a box, with the size and text fields already reset.
  if (rec.width < 1 || rec.height < 1 || rec.width > MaxSurfaceSide || rec.height > MaxSurfaceSide)
    return 0;

  BYTE* bits = nullptr;
  HBITMAP bitmap;
  while (!(bitmap = CreateDIBSection(rec.rowPixels, rec.height, bitsPerPixel, &bits))) {
    if (ErrorBox("画面が確保できません(CreateDIB)", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
      return 0;
  }
  DIBINFO info;
  GetDIBInfo(bitmap, &info);
  // The surface keeps the record's true width although the bitmap is rowPixels wide, so rows must
  // be stepped by the stride.
  obj.surface = {bitmap, bits, rec.width, rec.height, info.stride, bitsPerPixel};
  if (bitsPerPixel == 8 && colourTable) SetDIBColorTable(bitmap, 0, 256, colourTable);
  MirrorSurface(n);
  if (rec.kind == 1 && obj.hwnd) ScaledBitBlt(obj.hwnd, 0, 0, rec.width, rec.height, bitmap, 0, 0, SRCCOPY);
  return 1;
}

void DestroyWindowRecord(int n) {
  if (!ValidRecord(n)) return;
  WindowObjects& obj = Objects[n];
  HWND own = obj.ownsWindow ? obj.hwnd : 0;
  // The entries are cleared before DestroyWindow, which sends messages before it returns, so code
  // run by them finds no window on this record.
  obj.hwnd = 0;
  obj.ownsWindow = 0;
  WindowTable[n].hwnd = 0;
  if (own) DestroyWindow(own);
  if (obj.surface.bitmap) DeleteDIBSection(obj.surface.bitmap);
  obj.surface = {};
  MirrorSurface(n);
  SortWindowZOrder();
}

void SwapWindowSurfaces(int a, int b) {
  if (!ValidRecord(a) || !ValidRecord(b)) return;
  // Only the surfaces change places; windows, sizes, depth and text state stay with their records.
  std::swap(Objects[a].surface, Objects[b].surface);
  MirrorSurface(a);
  MirrorSurface(b);
}

void FreeWindowSurfaces() {
  for (int n = 0; n < WindowRecordCount; n++) {
    // Frees pixels only: windows stay, and clearing each entry keeps a second call from freeing a
    // bitmap twice.
    if (Objects[n].surface.bitmap) DeleteDIBSection(Objects[n].surface.bitmap);
    Objects[n].surface = {};
    MirrorSurface(n);
  }
}
