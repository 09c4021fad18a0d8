// The palette window: opening with its swatches, closing, and keeping its
// client position in the debug-window positions file.
#include "graphics/palette_window.h"

#include "core/base/error.h"
#include "graphics/frame.h"
#include "files/file_loc.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "platform/windows/window.h"

static const int SwatchSize = 10;
static const int DefaultX = 240, DefaultY = 400;

// The window's client position relative to the main window's client area.
// A position restored from the positions file may lie anywhere in 32 bits,
// so the difference is taken in 64 and kept to 32 as the file stores it.
static POINT PaletteClientPos() {
  RECT own = {0, 0, 0, 0}, main = {0, 0, 0, 0};
  GetWindowRect(RecordWindow(PaletteWindowRecord), &own);
  GetWindowRect(MainWindowHandle(), &main);
  const WindowRecord& rec = WindowTable[PaletteWindowRecord];
  const WindowRecord& m = WindowTable[MainWindowRecord];
  return {(LONG)(int32_t)((int64_t)own.left + GetFrameX(&rec) - main.left - GetFrameX(&m)),
          (LONG)(int32_t)((int64_t)own.top + GetFrameTop(&rec) - main.top - GetFrameTop(&m))};
}

int PaletteWindow(HWND parent) {
  if (RecordInUse(PaletteWindowRecord)) {
    POINT p = PaletteClientPos();
    SetFileLoc(FileLocPalette + 1, p.x);
    SetFileLoc(FileLocPalette + 2, p.y);
    SetFileLoc(FileLocPalette, 0);
    DestroyWindowRecord(PaletteWindowRecord);
    return 0;
  }
  WindowRecord& rec = WindowTable[PaletteWindowRecord];
  rec.kind = 1;
  rec.width = rec.height = 16 * SwatchSize;
  rec.style = (int32_t)(WS_POPUP | WS_CAPTION);
  rec.exStyle = 0;
  int x = GetFileLoc(FileLocPalette + 1), y = GetFileLoc(FileLocPalette + 2);
  if (x == FileLocUnset) x = DefaultX;
  if (y == FileLocUnset) y = DefaultY;
  if (!PlaceWindow(parent, PaletteWindowRecord, 0, x, y) ||
      !CreateDIB(parent, PaletteWindowRecord, EngineColourTable, 8)) {
    ErrorBox("palette window の初期化に失敗しました", MB_OK | MB_ICONEXCLAMATION);
    QuitProgram();
    return -1;
  }
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++)
      ClsWindow(0, 16 * r + c, 0, PaletteWindowRecord, SwatchSize * c, SwatchSize * r, SwatchSize,
                SwatchSize, 0);
  UpdateWindowRect(PaletteWindowRecord, 0, 0, rec.width, rec.height);
  SetFileLoc(FileLocPalette, 1);
  return 0;
}

void PaletteWindowAtStart(HWND parent) {
  if (GetFileLoc(FileLocPalette) == 1) PaletteWindow(parent);
}

void SavePaletteWindowPos() {
  if (!RecordInUse(PaletteWindowRecord)) return;
  POINT p = PaletteClientPos();
  SetFileLoc(FileLocPalette + 1, p.x);
  SetFileLoc(FileLocPalette + 2, p.y);
}
