// Decorated drawing: the rectangles of box, shadow, text and screen update
// for every style, and the extents that match them.
#include "text/decorated.h"

#include <algorithm>
#include <cstring>

#include "core/base/script_vars.h"
#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "platform/kernel/sjis.h"
#include "text/glyph_blit.h"
#include "text/kanji_window.h"
#include "text/text_attrs.h"
#include "text/text_font.h"

namespace {

// One reading of the text variables, taken at the start of a draw or measurement so that its
// rectangles and spacing agree. DrawCharBox reads the flags and box colour again itself, because
// registered characters reach it without an Attrs.
struct Attrs {
  int32_t colour, shadow, box, flags, sx, sy;
  // The low two bits: 0 plain, 1 one column wider, 2 with a shadow, 3 with both.
  int style() const { return flags & 3; }
  bool margins() const { return !(flags & TextFlagNoMargins); }
};

// Spacings and positions beyond these lie off every surface; keeping them
// here lets the rectangle sums stay in range.
constexpr int32_t SpacingLimit = 1 << 20;
constexpr int32_t CoordLimit = 1 << 28;

int32_t Clamp(int32_t v, int32_t limit) { return std::clamp(v, -limit, limit); }

Attrs ReadAttrs() {
  return {GetVar(VarTextColour), GetVar(VarShadowColour), GetVar(VarBoxColour), GetVar(VarTextFlags),
          Clamp(GetVar(VarSpacingX), SpacingLimit), Clamp(GetVar(VarSpacingY), SpacingLimit)};
}

void Set(int* r, int x, int y, int w, int h) { r[0] = x, r[1] = y, r[2] = w, r[3] = h; }

// Bytes of the character at `text`: a lead byte needs its trail, and a lead
// byte just before the terminator counts alone, so nothing reads past it.
int CharLen(const char* text) {
  if (!text[0]) return 0;
  return (IsSjisLead((unsigned char)text[0]) && text[1]) ? 2 : 1;
}

// The index is checked before the table is read, so a bad record number simply means no screen
// update.
bool Shown(int record) {
  return record >= 0 && record < WindowRecordCount && WindowTable[record].kind == 1;
}

// The run painted only its own cells; the blit reads a little further (the
// spacing and the decorations), so whatever an earlier run left there goes.
void ClearBeyondRun(int paintW, int paintH, int limitW, int limitH) {
  // Two strips in text surface pixels: everything right of the run at full height, then what lies
  // below it. Together they cover the limit rectangle without touching the run.
  ClearKanjiRect(paintW, 0, limitW - paintW, limitH);
  ClearKanjiRect(0, paintH, paintW, limitH - paintH);
}

// Text surface pixels per screen pixel; the reduced blitter turns each 2x2 block into one pixel.
int Scale() { return TextDoubleSize ? 2 : 1; }

// The order matters: the box would cover the glyphs, and the text must land on top of its shadow.
// Both blits read the same rendered glyphs from the text surface and differ only in colour and
// offset. Only message characters go through BlitMesGlyphs, which can record them into the backup
// buffer.
void DrawRects(int record, const Attrs& a, const CharRects& r, bool message, int update) {
  DrawCharBox(record, r);
  auto blit = message ? BlitMesGlyphs : BlitTextGlyphs;
  if (r.shadow[2] > 0 || r.shadow[3] > 0)
    blit(record, a.shadow, r.shadow[0], r.shadow[1], r.shadow[2], r.shadow[3]);
  blit(record, a.colour, r.text[0], r.text[1], r.text[2], r.text[3]);
  UpdateCharRect(record, r, message ? update : 1);
}

}  // namespace

void DrawCharBox(int record, const CharRects& r) {
  if (!(GetVar(VarTextFlags) & TextFlagBox)) return;
  ClsWindow(0, GetVar(VarBoxColour), 0, record, r.box[0], r.box[1], r.box[2], r.box[3], 1);
}

// The box encloses the shadow and text in every style, so updating it alone shows the whole
// character.
void UpdateCharRect(int record, const CharRects& r, int update) {
  if (update == 1 && Shown(record)) UpdateWindowRect(record, r.box[0], r.box[1], r.box[2], r.box[3]);
}

// Horizontal cell: box, shadow and text by style, with or without margins.
static void RectsH(const Attrs& a, int X, int Y, int W, int H, CharRects* r) {
  // Styles 0 and 1 leave this empty shadow in place, and DrawRects then skips the shadow blit.
  Set(r->shadow, 0, 0, 0, 0);
  int style = a.style();
  if (a.margins()) {
    // With margins the box grows to hold the decoration. For W = H = 20 at (100, 50), style 3
    // gives a box of 22 x 21 there, a shadow of 21 x 20 at (101, 51) and text of 21 x 20 at (100,
    // 50).
    switch (style) {
      case 0: Set(r->box, X, Y, W, H), Set(r->text, X, Y, W, H); break;
      case 1: Set(r->box, X, Y, W + 1, H), Set(r->text, X, Y, W + 1, H); break;
      case 2:
        Set(r->box, X, Y, W + 1, H + 1), Set(r->shadow, X + 1, Y + 1, W, H), Set(r->text, X, Y, W, H);
        break;
      default:
        Set(r->box, X, Y, W + 2, H + 1), Set(r->shadow, X + 1, Y + 1, W + 1, H), Set(r->text, X, Y, W + 1, H);
    }
  } else {
    Set(r->box, X, Y, W, H), Set(r->text, X, Y, W, H);
    // Without margins the cell keeps its size, so the shadow gives up a column and a row to stay
    // inside it.
    if (style >= 2) Set(r->shadow, X + 1, Y + 1, W - 1, H - 1);
  }
}

// Half the spacing goes before the glyph and all of it is added to the size: rw 24, sx 4 and x 100
// give a box starting at 102, 28 wide. The shift rounds down, so a spacing of -3 moves the start
// by -2.
void MesCharRectsH(int rw, int rh, int x, int y, CharRects* r) {
  Attrs a = ReadAttrs();
  x = Clamp(x, CoordLimit), y = Clamp(y, CoordLimit);
  RectsH(a, x + (a.sx >> 1), y + (a.sy >> 1), rw + a.sx, rh + a.sy, r);
}

void MesCharRectsV(int rw, int rh, int x, int y, CharRects* r) {
  Attrs a = ReadAttrs();
  x = Clamp(x, CoordLimit), y = Clamp(y, CoordLimit);
  int W = rw + a.sx, H = rh + a.sy;
  // x is the cell's right edge, so the glyph is placed leftwards from it: x 200, rw 24 and sx 4
  // put L at 174, and the glyph ends at 198.
  int L = x - (a.sx >> 1) - rw, T = y + (a.sy >> 1);
  Set(r->shadow, 0, 0, 0, 0);
  int style = a.style();
  if (a.margins()) {
    // The decoration grows to the left: each step left is matched by an extra column, so the box's
    // right edge stays at L + W.
    switch (style) {
      case 0: Set(r->box, L, T, W, H), Set(r->text, L, T, W, H); break;
      case 1: Set(r->box, L - 1, T, W + 1, H), Set(r->text, L - 1, T, W + 1, H); break;
      case 2:
        Set(r->box, L - 1, T, W + 1, H + 1), Set(r->shadow, L, T + 1, W, H), Set(r->text, L - 1, T, W, H);
        break;
      default:
        Set(r->box, L - 2, T, W + 2, H + 1), Set(r->shadow, L - 1, T + 1, W + 1, H);
        Set(r->text, L - 2, T, W + 1, H);
    }
  } else {
    // Here the box keeps W x H and moves instead: one column left for styles 1 and 2, two for
    // style 3, and one row up when there is a shadow.
    switch (style) {
      case 0: Set(r->box, L, T, W, H), Set(r->text, L, T, W, H); break;
      case 1: Set(r->box, L - 1, T, W, H), Set(r->text, L - 1, T, W, H); break;
      case 2:
        Set(r->box, L - 1, T - 1, W, H), Set(r->shadow, L, T, W - 1, H - 1), Set(r->text, L - 1, T - 1, W, H);
        break;
      default:
        Set(r->box, L - 2, T - 1, W, H), Set(r->shadow, L - 1, T, W - 1, H - 1);
        Set(r->text, L - 2, T - 1, W, H);
    }
  }
}

// Renders one character at the origin of the text surface, then blits it by its rectangles. The
// run gets spacing 0 because MesCharRectsH adds the spacing, and the byte count returned lets the
// caller step to the next character.
int DrawMesCharH(int record, const char* text, int x, int y, int update) {
  int n = CharLen(text);
  if (n == 0) return 0;
  Attrs a = ReadAttrs();
  int rw = 0, rh = 0;
  DrawTextRunH(text, n, 0, a.flags & TextFlagBold, &rw, &rh);
  // Matches the reach of emboldening: one column normally, three in double size.
  int s = Scale(), bold = (a.flags & TextFlagBold) ? (s == 2 ? 3 : 1) : 0;
  // rw and rh are screen pixels, hence the scaling. With rw 24, sx 4, bold and double size, 51
  // columns are painted and the limit is 60, so columns 51 to 59 are cleared. Negative spacing
  // counts as 0 here, so the limit never falls short of the run.
  ClearBeyondRun(rw * s + bold, rh * s, (rw + std::max(a.sx, 0) + 2) * s, (rh + std::max(a.sy, 0) + 1) * s);
  CharRects r;
  MesCharRectsH(rw, rh, x, y, &r);
  DrawRects(record, a, r, true, update);
  return n;
}

// Works as DrawMesCharH does, except that MesCharRectsV places the cell leftwards from x.
int DrawMesCharV(int record, const char* text, int x, int y, int update) {
  int n = CharLen(text);
  if (n == 0) return 0;
  Attrs a = ReadAttrs();
  int rw = 0, rh = 0;
  DrawTextRunV(text, n, 0, a.flags & TextFlagBold, &rw, &rh);
  int s = Scale(), bold = (a.flags & TextFlagBold) ? (s == 2 ? 3 : 1) : 0;
  ClearBeyondRun(rw * s + bold, rh * s, (rw + std::max(a.sx, 0) + 2) * s, (rh + std::max(a.sy, 0) + 1) * s);
  CharRects r;
  MesCharRectsV(rw, rh, x, y, &r);
  DrawRects(record, a, r, true, update);
  return n;
}

void DrawString(int record, const char* text, int x, int y, int update) {
  Attrs a = ReadAttrs();
  int n = (int)std::strlen(text);
  int style = a.margins() ? a.style() : 0;
  // Each character also carries its style's margin columns, so a string advances as single message
  // characters do: sx 2 in style 3 with margins gives 4.
  int spacing = a.sx + (style == 0 ? 0 : style == 3 ? 2 : 1);
  int w = 0, h = 0;
  DrawTextRunH(text, n, spacing, a.flags & TextFlagBold, &w, &h);
  CharRects r;
  x = Clamp(x, CoordLimit), y = Clamp(y, CoordLimit);
  RectsH(a, x + (a.sx >> 1), y + (a.sy >> 1), w, h, &r);
  DrawRects(record, a, r, false, update);
}

void DrawStringV(int record, const char* text, int x, int y, int update) {
  Attrs a = ReadAttrs();
  int n = (int)std::strlen(text);
  int style = a.margins() ? a.style() : 0;
  // Down a column both shadow and plain decoration styles cost one row per character, the same
  // amount GetStringExtent adds.
  int spacing = a.sy + (style == 0 ? 0 : 1);
  int w = 0, h = 0;
  DrawTextRunV(text, n, spacing, a.flags & TextFlagBold, &w, &h);
  CharRects r;
  x = Clamp(x, CoordLimit), y = Clamp(y, CoordLimit);
  // The horizontal rectangles serve here too, since x is the left edge of the column and not the
  // right edge as in DrawMesCharV. The run's height already contains the spacing.
  RectsH(a, x + (a.sx >> 1), y + (a.sy >> 1), w, h, &r);
  DrawRects(record, a, r, false, update);
}

static void MeasureHalved(const char* text, int n, int* cx, int* cy) {
  MeasureTextRun(text, n, 0, cx, cy);
  // The font is measured at twice the screen size in this mode; the halving is the one the text
  // runs apply to their results.
  if (TextDoubleSize) *cx >>= 1, *cy >>= 1;
}

void GetCharExtent(const char* text, int* w, int* h, int* bytes) {
  int n = CharLen(text);
  if (n == 0) {
    *w = *h = 0;
    return;
  }
  *bytes = n;
  int cx = 0, cy = 0;
  MeasureHalved(text, n, &cx, &cy);
  Attrs a = ReadAttrs();
  *w = cx + a.sx;
  *h = cy + a.sy;
  // The same growth as the box in RectsH; without margins the decorations stay inside the cell and
  // add nothing.
  if (a.margins()) {
    switch (a.style()) {
      case 1: *w += 1; break;
      case 2: *w += 1, *h += 1; break;
      case 3: *w += 2, *h += 1; break;
    }
  }
}

void GetStringExtent(const char* text, int* w, int* h) {
  Attrs a = ReadAttrs();
  int n = 0;
  // Counts characters, not bytes, because spacing and margins apply per character. CharLen is at
  // least 1 before the terminator, so the loop ends.
  for (const char* p = text; *p; p += CharLen(p)) n++;
  int style = a.margins() ? a.style() : 0;
  if (!TextVertical) {
    int cx = 0, cy = 0;
    MeasureHalved(text, (int)std::strlen(text), &cx, &cy);
    *w = cx + a.sx * n;
    *h = cy + a.sy;
    // Margins widen every character but add height once. Three characters of 24 with sx 2 in style
    // 3 measure 72 + 6 + 6 = 84 wide.
    if (style == 1) *w += n;
    if (style == 2) *w += n, *h += 1;
    if (style == 3) *w += 2 * n, *h += 1;
    return;
  }
  // Vertically the widest character sets the width and the heights add up. Three characters of 24
  // with sy 2 in style 3 measure 72 + 6 + 3 = 81 high.
  int widest = 0, total = 0;
  for (const char* p = text; *p;) {
    int len = CharLen(p), cx = 0, cy = 0;
    MeasureHalved(p, len, &cx, &cy);
    widest = std::max(widest, cx);
    total += cy;
    p += len;
  }
  *w = widest + a.sx;
  *h = total + a.sy * n;
  if (style == 1) *h += n;
  if (style == 2) *w += 1, *h += n;
  if (style == 3) *w += 2, *h += n;
}
