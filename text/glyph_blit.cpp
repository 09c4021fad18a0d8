// The four glyph blitters, their selectors and the backup buffer.
#include "text/glyph_blit.h"

#include <algorithm>
#include <new>

#include "core/base/script_vars.h"
#include "graphics/blend_tables.h"
#include "graphics/gradation.h"
#include "graphics/palette.h"
#include "graphics/window_surface.h"
#include "text/kanji_window.h"
#include "text/text_attrs.h"
#include "text/text_font.h"

// The background's share that stays, in 256ths, by the number of set pixels
// of the 2x2 block: one 144, two 96, three 48, four 0.
static constexpr int32_t StartAAWeights[15] = {144, 144, 96, 144, 96, 96, 48, 144, 96, 96, 48, 96, 48, 48, 0};

// Pattern p sits at entry p - 1, since the empty pattern 0 is never drawn. The first entry is 144
// * 512 = 73728.
int32_t TextAAWeights[15] = {
    StartAAWeights[0] * 512,  StartAAWeights[1] * 512,  StartAAWeights[2] * 512,  StartAAWeights[3] * 512,
    StartAAWeights[4] * 512,  StartAAWeights[5] * 512,  StartAAWeights[6] * 512,  StartAAWeights[7] * 512,
    StartAAWeights[8] * 512,  StartAAWeights[9] * 512,  StartAAWeights[10] * 512, StartAAWeights[11] * 512,
    StartAAWeights[12] * 512, StartAAWeights[13] * 512, StartAAWeights[14] * 512};
// Empty until create_backup_kanji_window succeeds; an empty pixel vector is what turns recording
// and DrawBackupKanji off.
BackupKanjiBuffer BackupKanjiWindow;
int32_t BackupKanjiMode = 0;

void ResetTextAAWeights() {
  for (int p = 0; p < 15; p++) TextAAWeights[p] = StartAAWeights[p] * 512;
}

// The value is stored as given; AALevel brings it into range at each use.
void SetTextAAWeight(int pattern, int32_t value) {
  if (pattern >= 1 && pattern <= 15) TextAAWeights[pattern - 1] = value;
}

// The destination rectangle cut to the surface and to `srcW` x `srcH` source
// pixels (scaled by `scale` from the text surface); false when nothing is left.
struct BlitRect {
  // Half-open offsets from the destination's (x, y), which are at the same time the pixel offsets
  // in the text surface, counted in 2x2 blocks when reducing.
  int i0, j0, i1, j1;
};
static bool ClipBlit(const WindowSurface* s, int x, int y, int w, int h, int scale, BlitRect* r) {
  if (!s || w <= 0 || h <= 0) return false;
  // When reducing, two source pixels make one destination pixel, so a text surface 640 wide
  // supplies at most 320 columns.
  int64_t kw = KanjiWindow.width / scale, kh = KanjiWindow.height / scale;
  // A negative x skips that many source columns. The 64-bit arithmetic keeps negation and
  // subtraction from overflowing at extreme positions.
  int64_t i0 = std::max<int64_t>(0, -(int64_t)x), j0 = std::max<int64_t>(0, -(int64_t)y);
  int64_t i1 = std::min({(int64_t)w, (int64_t)s->width - x, kw});
  int64_t j1 = std::min({(int64_t)h, (int64_t)s->height - y, kh});
  if (i0 >= i1 || j0 >= j1) return false;
  *r = {(int)i0, (int)j0, (int)i1, (int)j1};
  return true;
}

// Takes destination coordinates, so the buffer mirrors the layout of the surface being drawn on.
// Pixels outside it are dropped, and a later pixel at the same place replaces the earlier one, as
// text does over its shadow.
static void Record(int x, int y, uint32_t value) {
  if (x < 0 || y < 0 || x >= BackupKanjiWindow.width || y >= BackupKanjiWindow.height) return;
  BackupKanjiWindow.pixels[(size_t)y * BackupKanjiWindow.width + x] = value;
}

static void Plain(int record, int32_t colour, int x, int y, int w, int h, bool backup) {
  const WindowSurface* s = RecordSurface(record);
  BlitRect r;
  if (!ClipBlit(s, x, y, w, h, 1, &r)) return;
  BYTE index = (BYTE)colour;
  uint32_t rgb = BasePalette[index] & 0xFFFFFF;
  for (int j = r.j0; j < r.j1; j++) {
    BYTE* row = s->bits + (size_t)(y + j) * s->rowBytes;
    const BYTE* src = &KanjiWindow.bits[(size_t)j * KanjiWindow.rowBytes];
    for (int i = r.i0; i < r.i1; i++) {
      // The leftmost pixel is the top bit: column 10 is bit 5 of byte 1. Unset pixels leave the
      // destination as it was.
      if (!((src[i >> 3] >> (7 - (i & 7))) & 1)) continue;
      if (s->bitsPerPixel == 8) {
        // A palette surface takes the colour index itself, and nothing is recorded for it.
        row[x + i] = index;
      } else {
        BYTE* p = row + 3 * (x + i);
        p[0] = (BYTE)rgb;
        p[1] = (BYTE)(rgb >> 8);
        p[2] = (BYTE)(rgb >> 16);
        // The top byte is 0 because none of the destination stays under a solid pixel.
        if (backup) Record(x + i, y + j, rgb);
      }
    }
  }
}

// Turns a stored weight back into the background's share: 73728 / 512 = 144. Scripts can store any
// number, so the result is held to 0 to 255. p must be 1 to 15; Reduced skips pattern 0 before
// calling.
static int AALevel(int p) {
  int32_t w = TextAAWeights[p - 1] / 512;
  return std::clamp(w, 0, 255);
}

// Draws each 2x2 block of the text surface as one pixel, blended by how much of the block is set.
// The glyphs must have been rendered in double size.
static void Reduced(int record, int32_t colour, int x, int y, int w, int h, bool backup) {
  const WindowSurface* s = RecordSurface(record);
  BlitRect r;
  if (!ClipBlit(s, x, y, w, h, 2, &r)) return;
  BYTE index = (BYTE)colour;
  uint32_t rgb = BasePalette[index] & 0xFFFFFF;
  BYTE c[3] = {(BYTE)rgb, (BYTE)(rgb >> 8), (BYTE)(rgb >> 16)};
  for (int j = r.j0; j < r.j1; j++) {
    BYTE* row = s->bits + (size_t)(y + j) * s->rowBytes;
    for (int i = r.i0; i < r.i1; i++) {
      int tl = KanjiPixel(2 * i, 2 * j), tr = KanjiPixel(2 * i + 1, 2 * j);
      if (s->bitsPerPixel == 8) {
        // Only the top-right pixel of a block counts on a palette surface.
        if (tr) row[x + i] = index;
        continue;
      }
      int bl = KanjiPixel(2 * i, 2 * j + 1), br = KanjiPixel(2 * i + 1, 2 * j + 1);
      // This bit order is the index order of TextAAWeights. With only the top-left and
      // bottom-right pixels set, p is 4 + 2 = 6, whose starting weight is 96.
      int p = 8 * bl + 4 * br + 2 * tl + tr;
      if (p == 0) continue;
      BYTE* d = row + 3 * (x + i);
      int level = AALevel(p);
      // No background stays, so the colour is written as it is, without a blend.
      if (level == 0) {
        d[0] = c[0], d[1] = c[1], d[2] = c[2];
      } else {
        for (int k = 0; k < 3; k++) d[k] = BlendValue(c[k], d[k], level);
      }
      // The unblended colour is kept with its level in the top byte (144 becomes 0x90), so that
      // DrawBackupKanji can blend it over a different background later.
      if (backup) Record(x + i, y + j, rgb | ((uint32_t)level << 24));
    }
  }
}

void BlitGlyphs(int record, int32_t colour, int x, int y, int w, int h) { Plain(record, colour, x, y, w, h, false); }
void BlitGlyphsAA(int record, int32_t colour, int x, int y, int w, int h) {
  Reduced(record, colour, x, y, w, h, false);
}
// Without a buffer this draws exactly as BlitGlyphs does.
void BlitGlyphsBackup(int record, int32_t colour, int x, int y, int w, int h) {
  Plain(record, colour, x, y, w, h, !BackupKanjiWindow.pixels.empty());
}
void BlitGlyphsAABackup(int record, int32_t colour, int x, int y, int w, int h) {
  Reduced(record, colour, x, y, w, h, !BackupKanjiWindow.pixels.empty());
}

void BlitTextGlyphs(int record, int32_t colour, int x, int y, int w, int h) {
  if (TextDoubleSize) BlitGlyphsAA(record, colour, x, y, w, h);
  else BlitGlyphs(record, colour, x, y, w, h);
}

// Mode 1 alone does not record; a buffer must exist too. Otherwise the character is only drawn.
void BlitMesGlyphs(int record, int32_t colour, int x, int y, int w, int h) {
  if (BackupKanjiMode != 1) return BlitTextGlyphs(record, colour, x, y, w, h);
  if (TextDoubleSize) BlitGlyphsAABackup(record, colour, x, y, w, h);
  else BlitGlyphsBackup(record, colour, x, y, w, h);
}

// The old buffer is released first, so a refused size or a failed allocation leaves none at all.
// Width and height are set only after the pixels exist, which keeps the bounds test in Record true
// to the vector.
int create_backup_kanji_window(int width, int height) {
  FreeBackupKanjiWindow();
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
  try {
    // The starting value has the highest top byte, the mark of a pixel where nothing was drawn and
    // the destination is to stay.
    BackupKanjiWindow.pixels.assign((size_t)width * height, 0xFF000000u);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  BackupKanjiWindow.width = width;
  BackupKanjiWindow.height = height;
  return 1;
}

void FreeBackupKanjiWindow() { BackupKanjiWindow = BackupKanjiBuffer{}; }

// Blanks the pixels but keeps the size, so recording can go on at once.
void ClearBackupKanjiWindow() {
  std::fill(BackupKanjiWindow.pixels.begin(), BackupKanjiWindow.pixels.end(), 0xFF000000u);
}

void SetBackupKanjiMode(int mode) { BackupKanjiMode = mode; }

int DrawBackupKanji(int sx, int sy, int w, int h, int record, int dx, int dy, int update) {
  int32_t flags = GetVar(VarTextFlags);
  if (!(flags & TextFlagNoMargins)) {
    // The same growth as the character boxes, so a caller passing the plain cell size also gets
    // the shadow and bold columns: 24 x 24 in style 3 becomes 26 x 25.
    switch (flags & 3) {
      case 1: w += 1; break;
      case 2: w += 1, h += 1; break;
      case 3: w += 2, h += 1; break;
    }
  }
  if (BackupKanjiWindow.pixels.empty()) return 0;
  // The buffer's own rectangle is cut here; the blend cuts the destination.
  if (sx < 0) w += sx, dx -= sx, sx = 0;
  // Cutting the source also moves the destination, so the rest stays in place: sy = -4, h = 20 and
  // dy = 100 become 0, 16 and 104.
  if (sy < 0) h += sy, dy -= sy, sy = 0;
  // A start beyond the buffer makes the size zero or negative, and the test below then returns 0.
  w = std::min(w, BackupKanjiWindow.width - sx);
  h = std::min(h, BackupKanjiWindow.height - sy);
  if (w <= 0 || h <= 0) return 0;
  // The last argument asks for the screen update only when update is 1 and the record is a valid
  // one of kind 1, the same rule as UpdateCharRect.
  return BlendCopyRgba((const BYTE*)BackupKanjiWindow.pixels.data(), BackupKanjiWindow.width,
                       BackupKanjiWindow.height, sx, sy, w, h, record, dx, dy,
                       update == 1 && record >= 0 && record < WindowRecordCount && WindowTable[record].kind == 1);
}
