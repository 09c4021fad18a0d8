// CopyWindowRecord and change_window.
#include "graphics/window_kind.h"

#include "core/base/error.h"
#include "graphics/frame.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "platform/windows/window.h"

// Changes a record's kind by moving it out to the scratch record and back. change_window works out
// the position, then calls CopyWindowRecord twice: n into scratch as off-screen, then scratch into
// n as the wanted kind. Each pass sets kind, size and styles first, because PlaceWindow and
// CreateDIB work from them, and destroys its source last, after the pixels are copied.
int CopyWindowRecord(int target, int source, HWND parent, int x, int y, int kind) {
  WindowRecord& a = WindowTable[target];
  const WindowRecord& b = WindowTable[source];
  a.kind = kind;
  a.width = b.width;
  a.height = b.height;
  a.style = b.style;
  a.exStyle = b.exStyle;
  if (!PlaceWindow(parent, target, b.zOrder, x, y) ||
      !CreateDIB(parent, target, EngineColourTable, b.bitsPerPixel == 24 ? 24 : 8)) {
    ErrorBox("初期化に失敗しました(change_window)", MB_OK | MB_ICONEXCLAMATION);
    QuitProgram();
    return 0;
  }
  // CreateDIB resets the text state and the drag band, so these fields can only be carried over
  // after it.
  a.textX = b.textX;
  a.textY = b.textY;
  a.areaX = b.areaX;
  a.areaY = b.areaY;
  a.areaWidth = b.areaWidth;
  a.areaHeight = b.areaHeight;
  a.tabStep = b.tabStep;
  a.lineStart = b.lineStart;
  a.wrapReserve = b.wrapReserve;
  a.clearMode = b.clearMode;
  a.clearSource = b.clearSource;
  a.clearSourceX = b.clearSourceX;
  a.clearSourceY = b.clearSourceY;
  a.clearKey = b.clearKey;
  a.dragLeft = b.dragLeft;
  a.dragTop = b.dragTop;
  a.dragRight = b.dragRight;
  a.dragBottom = b.dragBottom;
  a.mesChar = b.mesChar;
  CopyWindowRect(0, -1, 0, source, 0, 0, b.width, b.height, target, 0, 0, 1);
  DestroyWindowRecord(source);
  return 1;
}

int change_window(int n, HWND parent, int toShown) {
  if (!RecordInUse(n)) return 1;
  WindowRecord& rec = WindowTable[n];
  int x, y;
  if (toShown) {
    if (rec.kind == 1) return 1;
    if (RecordInUse(ScratchWindowRecord)) DestroyWindowRecord(ScratchWindowRecord);
    x = rec.savedX;
    y = rec.savedY;
  } else {
    if (rec.kind == 0) return 1;
    if (RecordInUse(ScratchWindowRecord)) DestroyWindowRecord(ScratchWindowRecord);
    // The client position relative to the main window's client area, where
    // the record reappears when shown again.
    RECT own = {0, 0, 0, 0}, main = {0, 0, 0, 0};
    GetWindowRect(RecordWindow(n), &own);
    GetWindowRect(MainWindowHandle(), &main);
    const WindowRecord& m = WindowTable[MainWindowRecord];
    // Window edge plus frame gives the client edge on both sides: own.left 300 and main.left 100
    // with frames of 4 give x = 200. PlaceWindow does the reverse sum.
    x = own.left + GetFrameX(&rec) - main.left - GetFrameX(&m);
    y = own.top + GetFrameTop(&rec) - main.top - GetFrameTop(&m);
  }
  // Both passes get the same x and y; the second leaves them in n, as its window's place or as its
  // saved position.
  if (!CopyWindowRecord(ScratchWindowRecord, n, parent, x, y, 0)) return 0;
  return CopyWindowRecord(n, ScratchWindowRecord, parent, x, y, toShown ? 1 : 0);
}
