// The one-bit text surface and the runs that render into it.
#include "text/kanji_window.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/sjis.h"
#include "text/def_moji.h"
#include "text/text_font.h"

KanjiSurface KanjiWindow;

// An empty or missing size gives a surface of no pixels: nothing is drawn,
// but the program still starts.
int CreateKanjiWindow(HWND, int width, int height) {
  if (width > MaxKanjiSide || height > MaxKanjiSide) return 0;
  width = std::max(width, 0), height = std::max(height, 0);
  KanjiWindow.width = (width + 31) & ~31;
  KanjiWindow.height = height;
  KanjiWindow.rowBytes = KanjiWindow.width / 8;
  // Zero pages from the system: the start touches none of it.
  KanjiWindow.bits = ZeroedAlloc<BYTE>((size_t)KanjiWindow.rowBytes * height);
  if (!KanjiWindow.bits) {
    KanjiWindow = KanjiSurface{};
    return 0;
  }
  return 1;
}

void DeleteKanjiWindow() { KanjiWindow = KanjiSurface{}; }

void ClearKanjiWindow() {
  if (KanjiWindow.bits) std::memset(KanjiWindow.bits.get(), 0, (size_t)KanjiWindow.rowBytes * KanjiWindow.height);
}

void SetKanjiPixel(int x, int y, bool on) {
  if (x < 0 || y < 0 || x >= KanjiWindow.width || y >= KanjiWindow.height) return;
  BYTE& b = KanjiWindow.bits[(size_t)y * KanjiWindow.rowBytes + (x >> 3)];
  BYTE bit = (BYTE)(0x80 >> (x & 7));
  b = on ? (BYTE)(b | bit) : (BYTE)(b & ~bit);
}

// Clears bits x0 to x1 - 1 of a row, whole bytes at a time.
static void ClearRowBits(BYTE* row, int x0, int x1) {
  if (x0 >= x1) return;
  int b0 = x0 >> 3, b1 = (x1 - 1) >> 3;
  BYTE first = (BYTE)(0xFF >> (x0 & 7)), last = (BYTE)(0xFF << (7 - ((x1 - 1) & 7)));
  if (b0 == b1) {
    row[b0] &= (BYTE)~(first & last);
    return;
  }
  row[b0] &= (BYTE)~first;
  if (b1 > b0 + 1) std::memset(row + b0 + 1, 0, (size_t)(b1 - b0 - 1));
  row[b1] &= (BYTE)~last;
}

void ClearKanjiRect(int x, int y, int w, int h) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = (int)std::min<int64_t>((int64_t)x + w, KanjiWindow.width);
  int y1 = (int)std::min<int64_t>((int64_t)y + h, KanjiWindow.height);
  for (int j = y0; j < y1; j++) ClearRowBits(&KanjiWindow.bits[(size_t)j * KanjiWindow.rowBytes], x0, x1);
}

void OrKanjiRow(int x, int y, const BYTE* src, int width) {
  if (y < 0 || y >= KanjiWindow.height || width <= 0) return;
  if (x < 0 || (int64_t)x + width > KanjiWindow.width) {
    // Cut by an edge: pixel by pixel.
    for (int b = 0; b < width; b++)
      if (src[b >> 3] & (0x80 >> (b & 7))) SetKanjiPixel(x + b, y, true);
    return;
  }
  BYTE* row = &KanjiWindow.bits[(size_t)y * KanjiWindow.rowBytes] + (x >> 3);
  int shift = x & 7, bytes = (width + 7) >> 3;
  for (int k = 0; k < bytes; k++) {
    BYTE b = src[k];
    if (k == bytes - 1 && (width & 7)) b &= (BYTE)(0xFF << (8 - (width & 7)));
    row[k] |= (BYTE)(b >> shift);
    // Bits that spill over are pixels of the row inside the surface.
    BYTE spill = shift ? (BYTE)(b << (8 - shift)) : 0;
    if (spill) row[k + 1] |= spill;
  }
}

// Copies a sheet cell to (x, y) of the text surface (set pixels only).
static void PutSheetCell(int cell, int x, int y) {
  if (cell < 0 || cell > 255) return;
  for (int r = 0; r < 16; r++) {
    unsigned bits = ((unsigned)UserCharSheet[r][cell * 2] << 8) | UserCharSheet[r][cell * 2 + 1];
    for (int c = 0; c < 16; c++)
      if (bits & (0x8000u >> c)) SetKanjiPixel(x + c, y + r, true);
  }
}

static const char FullWidthSpace[] = "\x81\x40";

// A user character: the full-width space with the sheet cell centred in it.
static void OutputUserChar(int x, int y, unsigned code, int extra, int* fw, int* fh) {
  OutputTextRun(x, y, FullWidthSpace, 2, extra);
  MeasureTextRun(FullWidthSpace, 2, extra, fw, fh);
  if (*fw >= 16 && *fh >= 16) PutSheetCell(UserCharCell(code), x + (*fw - 16) / 2, y + (*fh - 16) / 2);
}

static bool IsUserLead(unsigned char c) { return c == 0xEB || c == 0xEC; }

// Bytes of the character at text[i] within n: a lead byte with its trail
// inside the run takes two, anything else one.
static int CharBytes(const char* text, int i, int n) {
  return (IsSjisLead((unsigned char)text[i]) && i + 1 < n && text[i + 1] != 0) ? 2 : 1;
}

void DrawTextRunH(const char* text, int n, int spacing, int bold, int* w, int* h) {
  int extra = TextDoubleSize ? spacing * 2 : spacing;
  int cx = 0, cy = 0;
  MeasureTextRun(text, n, extra, &cx, &cy);
  if (!UserCharSheetOn) {
    OutputTextRun(0, 0, text, n, extra);
  } else {
    int s = 0, start = 0, i = 0;
    while (i < n) {
      int len = CharBytes(text, i, n);
      if (len == 2 && IsUserLead((unsigned char)text[i])) {
        int rw = 0, rh = 0;
        if (i > start) {
          MeasureTextRun(text + start, i - start, extra, &rw, &rh);
          OutputTextRun(s, 0, text + start, i - start, extra);
          s += rw;
        }
        int fw = 0, fh = 0;
        OutputUserChar(s, 0, ((unsigned char)text[i] << 8) | (unsigned char)text[i + 1], extra, &fw, &fh);
        s += fw;
        start = i + 2;
      }
      i += len;
    }
    if (start < n) OutputTextRun(s, 0, text + start, n - start, extra);
  }
  if (bold) {
    if (TextDoubleSize) EmboldenGlyphsAA(cx, cy);
    else EmboldenGlyphs(cx, cy);
  }
  *w = TextDoubleSize ? cx >> 1 : cx;
  *h = TextDoubleSize ? cy >> 1 : cy;
}

void DrawTextRunV(const char* text, int n, int spacing, int bold, int* w, int* h) {
  int s = TextDoubleSize ? spacing * 2 : spacing;
  int width = 0, height = 0, y = 0;
  for (int i = 0; i < n;) {
    int len = CharBytes(text, i, n);
    int cw = 0, ch = 0;
    if (UserCharSheetOn && len == 2 && IsUserLead((unsigned char)text[i])) {
      OutputUserChar(0, y, ((unsigned char)text[i] << 8) | (unsigned char)text[i + 1], 0, &cw, &ch);
    } else {
      OutputTextRun(0, y, text + i, len, 0);
      MeasureTextRun(text + i, len, 0, &cw, &ch);
    }
    width = std::max(width, cw);
    y += ch + s;
    height += ch + s;
    i += len;
  }
  if (bold) {
    if (TextDoubleSize) EmboldenGlyphsAA(width, height);
    else EmboldenGlyphs(width, height);
  }
  *w = TextDoubleSize ? width >> 1 : width;
  *h = TextDoubleSize ? height >> 1 : height;
}

// Widens every row of the top-left w x h by `reach` pixels to the right.
static void Embolden(int w, int h, int reach) {
  if (w < 0) return;
  h = std::min(h, KanjiWindow.height);
  for (int j = 0; j < h; j++) {
    for (int k = 0; k < reach; k++) SetKanjiPixel(w + k, j, false);
    // Right to left, so each pixel still sees its neighbours' old values.
    for (int i = std::min(w + reach - 1, KanjiWindow.width - 1); i >= 1; i--) {
      bool on = KanjiPixel(i, j);
      for (int k = 1; k <= reach && !on; k++) on = KanjiPixel(i - k, j);
      if (on) SetKanjiPixel(i, j, true);
    }
  }
}

void EmboldenGlyphs(int w, int h) { Embolden(w, h, 1); }
void EmboldenGlyphsAA(int w, int h) { Embolden(w, h, 3); }
