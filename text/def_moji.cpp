// Registered characters and the user-character sheet.
#include "text/def_moji.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/base/build.h"
#include "core/base/error.h"
#include "core/base/script_vars.h"
#include "graphics/palette.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "text/decorated.h"
#include "text/text_attrs.h"

namespace {

// Dimension of each slot's glyph array and the ceiling of DefMojiSizeLimit, so a size below that
// limit is always a valid index.
constexpr int MaxDefMojiSize = 82;

struct Glyph {
  std::unique_ptr<BYTE[]> bytes;
  int kind = 0;  // the kind it was stored as, so it is never read as the other
};

// One glyph per size, indexed by the size itself, while ybase is shared by all sizes of the slot.
// ybase adds rows below the glyph, and its range of 0 to 127 is what an int8_t holds.
struct Slot {
  Glyph glyphs[MaxDefMojiSize];
  int32_t kind = 0;
  int8_t ybase = 0;
};

Slot DefMojiTable[DefMojiSlots];
// The work buffer: side x side pixels of blue, green, red.
std::vector<BYTE> WorkBuffer;
// Also fixes the row stride of WorkBuffer, whatever the size of the glyph in it; 0 while there is
// no buffer.
int WorkSide = 0;

}  // namespace

// The size last asked of CopyDefMojiGlyph, which uses it to decide whether old pixels must be
// wiped.
int32_t LastDefMojiSize = MaxDefMojiSize;
// Tells BlitDefMoji how to read the work buffer: 1 for own colours, otherwise a mask in the first
// byte of each pixel.
int32_t LastDefMojiKind = 0;
int32_t UserCharSheetOn = 0;
BYTE UserCharSheet[16][512];

int DefMojiSizeLimit() {
  // Without a build the full 82 applies. The clamp keeps a configured limit inside the glyph
  // arrays and the work buffer at least one pixel wide.
  int limit = CurrentBuild ? CurrentBuild->regCharSizeLimit : MaxDefMojiSize;
  return std::clamp(limit, 1, MaxDefMojiSize);
}

// Drops all registered glyphs and sizes the work buffer for the current build. Until this has run,
// CopyDefMojiGlyph only reports sizes and BlitDefMoji draws nothing.
void InitDefMoji(HWND) {
  for (Slot& s : DefMojiTable) {
    for (Glyph& g : s.glyphs) g = Glyph{};
    s.kind = 0, s.ybase = 0;
  }
  WorkSide = DefMojiSizeLimit();
  WorkBuffer.assign((size_t)WorkSide * WorkSide * 3, 0);
  LastDefMojiSize = WorkSide;
  LastDefMojiKind = 0;
}

void FreeDefMoji() {
  for (Slot& s : DefMojiTable)
    for (Glyph& g : s.glyphs) g = Glyph{};
  // Swapping with an empty vector gives the memory back, which clear() need not do. The empty
  // buffer then makes the copy and the blit return early.
  std::vector<BYTE>().swap(WorkBuffer);
  WorkSide = 0;
}

int SetDefMoji(int slot, int kind, int record, int x, int y, int size, int ybase) {
  const WindowSurface* s = RecordSurface(record);
  if (ybase < 0 || ybase > 127 || size < 0 || size >= DefMojiSizeLimit() || slot < 0 || slot >= DefMojiSlots)
    return 0;
  if (!s || s->bitsPerPixel != 24) return 0;
  // The captured square must lie inside the picture.
  if (x < 0 || y < 0 || (int64_t)x + size > s->width || (int64_t)y + size > s->height) return 0;
  Slot& sl = DefMojiTable[slot];
  // The old glyph goes first, so a failed allocation leaves this size unregistered.
  sl.glyphs[size] = Glyph{};
  sl.ybase = (int8_t)ybase;
  sl.kind = kind;
  // Any other kind therefore just removes the glyph of this size, and counts as success.
  if (kind != 0 && kind != 1) return 1;
  size_t bytes = (size_t)size * size * (kind == 1 ? 3 : 1) + (kind == 1 ? 1 : 0);
  // At least one byte is allocated, so a glyph of size 0 still has a non-null pointer and counts
  // as registered.
  std::unique_ptr<BYTE[]> g(new (std::nothrow) BYTE[std::max<size_t>(bytes, 1)]());
  if (!g) return 0;
  for (int j = 0; j < size; j++) {
    const BYTE* src = s->bits + (size_t)(y + j) * s->rowBytes + 3 * (size_t)x;
    if (kind == 1) {
      std::memcpy(&g[(size_t)j * size * 3], src, (size_t)size * 3);
    } else {
      // The mask is on wherever the pixel is not pure black: a pixel of 0, 3, 0 becomes 255.
      for (int i = 0; i < size; i++) g[(size_t)j * size + i] = (src[3 * i] | src[3 * i + 1] | src[3 * i + 2]) ? 255 : 0;
    }
  }
  // Stored only once all rows are copied, together with the kind that fits its layout.
  sl.glyphs[size].bytes = std::move(g);
  sl.glyphs[size].kind = kind;
  return 1;
}

// The size is reported before anything can fail, so the caller can lay out the cell even when no
// glyph is found.
void CopyDefMojiGlyph(int slot, int size, int* w, int* h) {
  int ybase = (slot >= 0 && slot < DefMojiSlots) ? DefMojiTable[slot].ybase : 0;
  *w = size;
  *h = size + ybase;
  if (WorkBuffer.empty()) return;
  // The copy overwrites only size x size pixels. Going from 32 to 24 would otherwise leave columns
  // and rows 24 to 31 of the old glyph, which the blit can reach through ybase and spacing.
  if (LastDefMojiSize > size) std::fill(WorkBuffer.begin(), WorkBuffer.end(), 0);
  LastDefMojiSize = size;
  const Glyph* g = nullptr;
  // Both indexes are checked first; a bad one leaves g null and ends in the message below.
  if (slot >= 0 && slot < DefMojiSlots && size >= 0 && size < MaxDefMojiSize) g = &DefMojiTable[slot].glyphs[size];
  if (!g || !g->bytes || size > WorkSide) {
    char text[96];
    std::snprintf(text, sizeof text, "登録文字が登録されていません(%dドット)", size);
    ErrorBox(text, MB_ICONEXCLAMATION);
    return;
  }
  LastDefMojiKind = g->kind;
  size_t stride = (size_t)WorkSide * 3;
  for (int j = 0; j < size; j++) {
    BYTE* row = &WorkBuffer[j * stride];
    if (g->kind == 1) {
      std::memcpy(row, &g->bytes[(size_t)j * size * 3], (size_t)size * 3);
    } else {
      // Only the first of the three bytes is written, which is all the blit reads for a mask; both
      // kinds can so share one stride.
      for (int i = 0; i < size; i++) row[3 * i] = g->bytes[(size_t)j * size + i];
    }
  }
}

// Both blitters write 24-bit pixels: anything else is left alone.
void BlitDefMoji(int record, int32_t colour, int x, int y, int w, int h) {
  const WindowSurface* s = RecordSurface(record);
  if (!s || s->bitsPerPixel != 24 || WorkBuffer.empty()) return;
  uint32_t rgb = BasePalette[(BYTE)colour];
  // Offsets into the glyph that fall inside the surface. At x = -5 drawing starts at glyph column
  // 5; at x = 630 on a surface 640 wide it stops after 10 columns. The 64-bit sums cannot overflow
  // for extreme positions.
  int64_t i0 = std::max<int64_t>(0, -(int64_t)x), j0 = std::max<int64_t>(0, -(int64_t)y);
  int64_t i1 = std::min<int64_t>({w, WorkSide, (int64_t)s->width - x});
  int64_t j1 = std::min<int64_t>({h, WorkSide, (int64_t)s->height - y});
  size_t stride = (size_t)WorkSide * 3;
  for (int64_t j = j0; j < j1; j++) {
    const BYTE* src = &WorkBuffer[j * stride];
    BYTE* dst = s->bits + (size_t)(y + j) * s->rowBytes;
    for (int64_t i = i0; i < i1; i++) {
      const BYTE* p = src + 3 * i;
      BYTE* d = dst + 3 * (size_t)(x + i);
      if (LastDefMojiKind == 1) {
        // Black is the transparent colour of a kind 1 glyph, and the colour argument is not used
        // for it.
        if (p[0] | p[1] | p[2]) d[0] = p[0], d[1] = p[1], d[2] = p[2];
      } else if (p[0]) {
        d[0] = (BYTE)rgb, d[1] = (BYTE)(rgb >> 8), d[2] = (BYTE)(rgb >> 16);
      }
    }
  }
}

// Follows the same order as message text: glyph into the work buffer, rectangles from its size,
// then box, shadow, text and update. The copy must come first, since both blits read the work
// buffer and LastDefMojiKind.
static void DrawDefMoji(int record, int slot, int size, int x, int y, int update, bool vertical) {
  int gw = 0, gh = 0;
  CopyDefMojiGlyph(slot, size, &gw, &gh);
  CharRects r;
  if (vertical) MesCharRectsV(gw, gh, x, y, &r);
  else MesCharRectsH(gw, gh, x, y, &r);
  DrawCharBox(record, r);
  if (r.shadow[2] > 0 || r.shadow[3] > 0)
    BlitDefMoji(record, GetVar(VarShadowColour), r.shadow[0], r.shadow[1], r.shadow[2], r.shadow[3]);
  BlitDefMoji(record, GetVar(VarTextColour), r.text[0], r.text[1], r.text[2], r.text[3]);
  UpdateCharRect(record, r, update);
}

void DrawDefMojiH(int record, int slot, int size, int x, int y, int update) {
  DrawDefMoji(record, slot, size, x, y, update, false);
}
void DrawDefMojiV(int record, int slot, int size, int x, int y, int update) {
  DrawDefMoji(record, slot, size, x, y, update, true);
}

// 0xEB9F-0xEBFC are cells 0-93 and the JIS row after them, 0xEC40-0xEC9E,
// cells 94-187; the other codes of both lead bytes have no cell.
int UserCharCell(unsigned code) {
  unsigned lead = code >> 8, trail = code & 0xFF;
  if (lead == 0xEB && trail >= 0x9F && trail <= 0xFC) return (int)(trail - 0x9F);
  // 0x7F is not a trail byte, so later codes move down by one: 0xEC7E is cell 156, 0xEC80 is 157
  // and 0xEC9E is 187.
  if (lead == 0xEC && trail >= 0x40 && trail <= 0x9E && trail != 0x7F)
    return 94 + (int)(trail - 0x40 - (trail > 0x7F ? 1 : 0));
  return -1;
}

int CreateUserCharSheet(HWND) {
  // The sheet is a static array, so creating it only means blanking it; UserCharSheetOn is left as
  // it is.
  std::memset(UserCharSheet, 0, sizeof UserCharSheet);
  return 1;
}

void DeleteUserCharSheet() {
  std::memset(UserCharSheet, 0, sizeof UserCharSheet);
  // With the switch off, the text runs hand lead bytes 0xEB and 0xEC to the font again.
  UserCharSheetOn = 0;
}

void LoadUserCharSheet(int record) {
  UserCharSheetOn = 1;
  const WindowSurface* s = RecordSurface(record);
  if (!s) return;
  int bpp = s->bitsPerPixel == 24 ? 3 : 1;
  // Cells wrap by the pixels a stored row can hold, padding included. A 24-bit row of 1920 bytes
  // holds 640 pixels or 40 cells, so cell 40 starts at (0, 16).
  int rowPixels = s->rowBytes / bpp;
  int sx = 0, sy = 0;
  // 188 is the 94 cells of each of the two rows that UserCharCell can return.
  for (int c = 0; c < 188; c++) {
    for (int r = 0; r < 16; r++) {
      unsigned bits = 0;
      int y = sy + r;
      for (int i = 0; i < 16; i++) {
        int x = sx + i;
        // Pixels outside the picture count as off, so a small picture leaves its remaining cells
        // blank.
        if (x >= s->width || y >= s->height) continue;
        const BYTE* p = s->bits + (size_t)y * s->rowBytes + (size_t)x * bpp;
        bool on = bpp == 1 ? p[0] != 0 : (p[0] | p[1] | p[2]) != 0;
        if (on) bits |= 0x8000u >> i;
      }
      // The leftmost pixel is the highest bit, so the high byte goes first.
      UserCharSheet[r][2 * c] = (BYTE)(bits >> 8);
      UserCharSheet[r][2 * c + 1] = (BYTE)bits;
    }
    sx += 16;
    if (sx >= rowPixels) sx = 0, sy += 16;
  }
}
