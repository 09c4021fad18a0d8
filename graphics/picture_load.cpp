// The picture loaders (see picture_load.h): reading the file, choosing the
// decoder, and the 8-to-24 conversion through a picture's own colours.
#include "graphics/picture_load.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/base/build.h"
#include "core/base/error.h"
#include "files/file_access.h"
#include "graphics/bmp_read.h"
#include "graphics/fill_copy.h"
#include "graphics/grph.h"
#include "graphics/picture_plugins.h"
#include "graphics/pt1.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"

// Loads picture files into the surfaces of records. A file is read whole into a zero-padded
// buffer, and its first two bytes separate BMP from the engine's formats, though LoadGraph may
// first pass a name to the plug-ins by its extension. The placement arrays carry x and y into a
// load and the size out, so a position must be set before its load. LoadPicture8To24 decodes into
// a temporary 8-bit surface, then maps that through Pic8To24Palette.
int32_t GraphPlacement[4];
int32_t Pic8To24Placement[4];
uint32_t Pic8To24Palette[256];

void SetGraphPosition(int32_t x, int32_t y) { GraphPlacement[0] = x, GraphPlacement[1] = y; }
void SetPic8To24Position(int32_t x, int32_t y) { Pic8To24Placement[0] = x, Pic8To24Placement[1] = y; }

// Spare zero bytes behind every image, for readers that look a little ahead.
constexpr size_t ImageSpare = 8;

// size counts the file's bytes alone; data holds ImageSpare zero bytes more.
struct PictureFile {
  std::unique_ptr<BYTE[]> data;
  size_t size = 0;
};

// Allocates `bytes` zeroed bytes, offering Retry while memory is short.
static std::unique_ptr<BYTE[]> AllocWithRetry(const char* name, size_t bytes) {
  for (;;) {
    // nothrow gives null instead of an exception, which is what lets the loop ask; the trailing ()
    // zeroes the block.
    std::unique_ptr<BYTE[]> p(new (std::nothrow) BYTE[bytes]());
    if (p) return p;
    if (ErrorBox2(name, " の memory が確保できません", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
      return nullptr;
  }
}

static int ReadPictureFile(const char* name, PictureFile* file) {
  DWORD size = 0;
  if (OpenReadFile(name, &size) == -1) return 0;
  file->data = AllocWithRetry(name, (size_t)size + ImageSpare);
  if (!file->data) {
    CloseCurrentFile();
    return 0;
  }
  DWORD got = 0;
  if (!ReadCurrentFile(file->data.get(), size, &got)) {
    file->data.reset();
    return 0;
  }
  CloseCurrentFile();
  // Kept within the buffer; after a short read the bytes beyond size are still zero.
  file->size = std::min<DWORD>(got, size);
  return 1;
}

static bool IsBmp(const PictureFile& f) { return f.size >= 2 && f.data[0] == 'B' && f.data[1] == 'M'; }

int LoadPicture8(const char* name, int n, int storeMode, uint32_t* target, int32_t key, int positionMode, int x,
                 int y, int offset) {
  PictureFile f;
  if (!ReadPictureFile(name, &f)) return 0;
  // ReadBmp8 takes no store mode, so StoreNothing is expressed as a null target. Key, position and
  // offset do not reach the BMP path.
  if (IsBmp(f)) return ReadBmp8(f.data.get(), f.size, n, storeMode == StoreNothing ? nullptr : target);
  GrphResult r;
  DecodeGrph256(f.data.get(), f.size, storeMode, target, offset, RecordTarget8(n), key, positionMode, x, y, &r);
  return 1;
}

int LoadGrph16(const char* name, int n, int storeMode, uint32_t* target, int32_t key, int positionMode, int x,
               int y, int offset) {
  PictureFile f;
  if (!ReadPictureFile(name, &f)) return 0;
  GrphResult r;
  DecodeGrph16(f.data.get(), f.size, storeMode, target, offset, RecordTarget8(n), key, positionMode, x, y, &r);
  return 1;
}

// The extension from the last "." to the end, compared without case.
static bool HasExtension(const char* name, const char* ext) {
  const char* dot = strrchr(name, '.');
  if (!dot || strlen(dot) != strlen(ext)) return false;
  // Only the name is lowered, so ext must be passed in lower case.
  for (size_t i = 0; ext[i]; i++)
    if (tolower((unsigned char)dot[i]) != ext[i]) return false;
  return true;
}

int LoadGraph(const char* name, int n, int32_t key, int positionMode) {
  // With no CurrentBuild set, plug-ins count as available.
  bool plugins = !CurrentBuild || CurrentBuild->hasSusie;
  if (plugins && !HasExtension(name, ".pt1") && !HasExtension(name, ".bmp"))
    return LoadGraphSusie(name, n, key, positionMode, GraphPlacement[0], GraphPlacement[1], &GraphPlacement[2],
                          &GraphPlacement[3]);
  PictureFile f;
  if (!ReadPictureFile(name, &f)) return 0;
  if (IsBmp(f)) {
    // Little-endian offset of the pixels from the start of the file: bytes 36 04 00 00 (hex) give
    // 0x436, or 1078.
    uint32_t offBits = f.size >= 14 ? (f.data[10] | (f.data[11] << 8) | (f.data[12] << 16) | ((uint32_t)f.data[13] << 24)) : 0;
    // Without this test the two size subtractions in the call below could wrap to huge lengths.
    if (f.size < BmpFileHeaderSize || offBits > f.size) {
      ErrorBox2(name, "が 壊れています", MB_ICONEXCLAMATION);
      return 0;
    }
    return DrawDib24(name, f.data.get() + BmpFileHeaderSize, f.size - BmpFileHeaderSize, f.data.get() + offBits,
                     f.size - offBits, n, key, positionMode, GraphPlacement[0], GraphPlacement[1],
                     &GraphPlacement[2], &GraphPlacement[3]);
  }
  DrawPt1(name, n, f.data.get(), f.size, key, positionMode, GraphPlacement);
  return 1;
}

// Draws the (x, y, w, h) indexes of an 8-bit buffer laid out like record
// n's surface into n's 24-bit pixels at the same place, through
// Pic8To24Palette, leaving out `key` (-1: none).
static void Draw8To24(const PictureTarget& from, int n, int64_t x, int64_t y, int64_t w, int64_t h, int key) {
  PictureTarget to = RecordTarget24(n);
  // Clipping to both surfaces: x = -5 with w = 20 leaves columns 0 to 14. Source and destination
  // share coordinates, so one pair of bounds serves both.
  int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  int64_t x1 = std::min({x + w, to.width, from.width}), y1 = std::min({y + h, to.height, from.height});
  for (int64_t j = y0; j < y1; j++) {
    const BYTE* s = from.bits + (size_t)j * from.rowBytes;
    BYTE* d = to.bits + (size_t)j * to.rowBytes;
    for (int64_t i = x0; i < x1; i++) {
      // A key of -1 equals no byte, so every pixel is drawn.
      if (s[i] == key) continue;
      uint32_t c = Pic8To24Palette[s[i]];
      // The palette's low byte is blue and goes first: 0x00112233 is stored as 33 22 11.
      d[3 * i] = (BYTE)c, d[3 * i + 1] = (BYTE)(c >> 8), d[3 * i + 2] = (BYTE)(c >> 16);
    }
  }
  if (WindowTable[n].kind == 1 && x0 < x1 && y0 < y1)
    UpdateWindowRect(n, (int)x0, (int)y0, (int)(x1 - x0), (int)(y1 - y0));
}

int LoadPicture8To24(const char* name, int n, int32_t key, int positionMode) {
  PictureFile f;
  if (!ReadPictureFile(name, &f)) return 0;
  const WindowSurface* s = RecordSurface(n);
  // A record that has no 24-bit surface is not an error: nothing is drawn and the placement stays
  // as it was.
  if (!s || s->bitsPerPixel != 24) return 1;
  // A temporary 8-bit surface of the record's geometry.
  PictureTarget temp;
  // One index per three bytes of the 24-bit row: 312 bytes give 104 columns, enough for 103 pixels
  // with padding. Draw8To24 cuts the excess to the record's real width.
  temp.rowBytes = (size_t)s->rowBytes / 3;
  temp.width = (int64_t)temp.rowBytes;
  temp.height = s->height;
  std::unique_ptr<BYTE[]> buffer = AllocWithRetry(name, temp.rowBytes * (size_t)temp.height + 1);
  if (!buffer) return 0;
  temp.bits = buffer.get();
  if (IsBmp(f)) {
    int w = 0, h = 0;
    if (!ReadBmp8(f.data.get(), f.size, temp, Pic8To24Palette, &w, &h)) return 0;
    // A BMP is drawn at the top left without a key; Pic8To24Placement is neither used nor changed.
    Draw8To24(temp, n, 0, 0, w, h, -1);
    return 1;
  }
  GrphResult r;
  // Key -2 keeps every pixel in the temporary surface; the caller's key is applied afterwards by
  // Draw8To24, once the file's own key is known.
  DecodeGrph256(f.data.get(), f.size, StoreTableOrder, Pic8To24Palette, 0, temp, -2, positionMode,
                Pic8To24Placement[0], Pic8To24Placement[1], &r);
  // The placed position replaces the requested one, so a later load without a new
  // SetPic8To24Position starts from it.
  Pic8To24Placement[0] = r.x, Pic8To24Placement[1] = r.y;
  Pic8To24Placement[2] = r.width, Pic8To24Placement[3] = r.height;
  // Turns the caller's key into Draw8To24's: -2 gives none, -1 the file's key unless that is
  // 0xFFFF, and other values their low byte, so 261 means index 5.
  int k = key == -2 ? -1 : key == -1 ? (r.fileKey == 0xFFFF ? -1 : (r.fileKey & 0xFF)) : (key & 0xFF);
  // A height of 0 still drew its first row.
  if (r.width >= 2) Draw8To24(temp, n, r.x, r.y, r.width, std::max(r.height, 1), k);
  return 1;
}
