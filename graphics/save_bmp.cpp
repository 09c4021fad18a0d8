// The .bmp writer for windows saved as pictures.
#include "graphics/save_bmp.h"

#include <cstring>
#include <vector>

#include "core/base/build.h"
#include "files/file_access.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_surface.h"

static void PutWord(BYTE* p, uint32_t v) { p[0] = (BYTE)v, p[1] = (BYTE)(v >> 8); }
static void PutDword(BYTE* p, uint32_t v) {
  p[0] = (BYTE)v, p[1] = (BYTE)(v >> 8), p[2] = (BYTE)(v >> 16), p[3] = (BYTE)(v >> 24);
}

static uint32_t RowSize(int bitsPerPixel, int w) {
  // Rounds up to a multiple of 4: 5 pixels take 16 bytes at 24 bits (15 + 1) and 8 at 8 bits (5 +
  // 3).
  return ((uint32_t)w * (bitsPerPixel / 8) + 3) & ~3u;
}

size_t BuildBmpHeader(int bitsPerPixel, int w, int h, BYTE* out) {
  bool eight = bitsPerPixel == 8;
  size_t size = eight ? BmpHeaderSize8 : BmpHeaderSize24;
  // Fields not set below stay 0, which in a .bmp means no compression and, at 8 bits, a full table
  // of 256 colours.
  memset(out, 0, size);
  out[0] = 'B', out[1] = 'M';
  // The size counts the two zero bytes that end the file.
  PutDword(out + 2, RowSize(bitsPerPixel, w) * (uint32_t)h + (uint32_t)size + 2);
  // The pixels start right after the headers: at 54, or at 54 + 4 * 256 = 1078 with the colour
  // table.
  PutDword(out + 10, (uint32_t)size);
  PutDword(out + 14, 40);
  PutDword(out + 18, (uint32_t)w);
  PutDword(out + 22, (uint32_t)h);  // positive: rows bottom-up
  PutWord(out + 26, 1);
  PutWord(out + 28, eight ? 8 : 24);
  if (eight) {
    for (int i = 0; i < 256; i++) {
      uint32_t c = BasePalette[i];
      BYTE* q = out + 54 + 4 * i;
      q[0] = (BYTE)c, q[1] = (BYTE)(c >> 8), q[2] = (BYTE)(c >> 16), q[3] = 0;
    }
  }
  return size;
}

int SaveWindowBmp(int n, int x, int y, int w, int h, const char* name, int box) {
  const WindowSurface* s = RecordSurface(n);
  if (!s) return CurrentBuild && CurrentBuild->kind == BuildPeldrin ? 1 : 0;
  int sx = x, sy = y;
  // Source and destination are the same surface, so the cut x and y serve for reading and sx, sy
  // are not needed again. Cutting before the open means a refused rectangle creates no file.
  if (!ClipCopyRect(&sx, &sy, &x, &y, &w, &h, s->width, s->height, s->width, s->height)) return 0;
  if (OpenWriteFile(name, box) != 0) return 0;
  BYTE header[BmpHeaderSize8];
  size_t headerSize = BuildBmpHeader(s->bitsPerPixel, w, h, header);
  DWORD written;
  bool ok = WriteCurrentFile(header, (DWORD)headerSize, &written, box);
  // Rows bottom first, each padded with zeros to a multiple of 4 bytes.
  uint32_t rowSize = RowSize(s->bitsPerPixel, w);
  size_t pixelBytes = (size_t)w * (s->bitsPerPixel / 8);
  // The copy below overwrites just the first pixelBytes, so the padding stays zero for every row.
  std::vector<BYTE> row(rowSize, 0);
  HBITMAP bitmap = s->bitmap;
  for (int r = y + h - 1; ok && r >= y; r--) {
    // A retry box may have let the surface go; stop rather than read it.
    s = RecordSurface(n);
    if (!s || s->bitmap != bitmap) {
      ok = false;
      break;
    }
    memcpy(row.data(), s->bits + (size_t)r * s->rowBytes + (size_t)x * (s->bitsPerPixel / 8), pixelBytes);
    ok = WriteCurrentFile(row.data(), rowSize, &written, box);
  }
  static const BYTE tail[2] = {0, 0};
  if (ok) ok = WriteCurrentFile(tail, 2, &written, box);
  // A failed write comes here too instead of returning early, so the opened file is finished with
  // the outcome either way.
  return FinishWriteFile(ok);
}
