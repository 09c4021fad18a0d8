// DrawPt1 and the two LZSS-packed codings (versions 0 and 1); the
// predictive coding of version 2 is in pt1_predictive.cpp.
#include "graphics/pt1.h"

#include <algorithm>
#include <vector>

#include "core/base/error.h"
#include "files/lzss.h"
#include "graphics/bmp_read.h"
#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "platform/windows/box.h"

static int Pt1ChannelMask = 7;

void SetPt1ChannelMask(int mask) { Pt1ChannelMask = mask; }

// Built byte by byte, so p needs no alignment; the top byte is made unsigned first because 128 or
// more shifted by 24 would reach int's sign bit.
static int32_t Le32(const BYTE* p) { return (int32_t)(p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24)); }

// Version 1's plane byte into the channels of the mask.
static void PutPlaneRow(const PictureTarget& t, int64_t x, int64_t y, const BYTE* row, int64_t first, int64_t end,
                        int mask) {
  BYTE* d = t.bits + (size_t)y * t.rowBytes + 3 * (size_t)(x + first);
  // Masks 1, 2 and 4 write one byte per pixel and leave the other two as they were, so loads with
  // different masks can build up one picture. Any other mask, such as 3, writes grey.
  int channel = mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : -1;
  for (int64_t i = first; i < end; i++, d += 3) {
    BYTE v = row[i - first];
    if (channel < 0)
      d[0] = d[1] = d[2] = v;
    else
      d[channel] = v;
  }
}

void Pt1DecodeLzss(const BYTE* data, size_t size, const PictureTarget& t, int64_t x, int64_t y, int64_t width,
                   int64_t height, const BYTE* keyBgr, int version, int channelMask) {
  int64_t first, end;
  // Rows below the surface are not decoded, but rows above it must be, since later matches depend
  // on them: with y = -10, height 600 and a 480-row surface, 490 rows are decoded and the first 10
  // not drawn.
  int64_t rows = std::min<int64_t>(height, t.height - y);
  if (width <= 0 || rows <= 0 || !VisibleColumns(t, x, width, &first, &end)) return;
  const int64_t bpp = version == 0 ? 3 : 1;
  const int64_t rowBytes = bpp * width, keepFrom = bpp * first, keepTo = bpp * end;
  std::vector<BYTE> row((size_t)(keepTo - keepFrom));
  BYTE ring[LzssRingSize];
  std::copy(LzssInitialRing.begin(), LzssInitialRing.end(), ring);
  uint32_t r = LzssRingStart;
  int64_t pos = 0, j = 0;
  // One decoded byte into the row; true once the last row is out.
  auto put = [&](BYTE b) {
    ring[r] = b;
    r = (r + 1) & (LzssRingSize - 1);
    // Bytes of cut columns still enter the ring, as later matches may copy them; row keeps just
    // the visible ones.
    if (pos >= keepFrom && pos < keepTo) row[(size_t)(pos - keepFrom)] = b;
    if (++pos < rowBytes) return false;
    pos = 0;
    if (RowInside(t, y + j)) {
      if (version == 0)
        PutRow24(t, x + first, y + j, row.data(), end - first, keyBgr);
      else
        PutPlaneRow(t, x, y + j, row.data(), first, end, channelMask);
    }
    return ++j >= rows;
  };
  size_t in = 0;
  while (in < size) {
    unsigned flags = data[in++];
    for (int bit = 0; bit < 8; bit++, flags >>= 1) {
      if (flags & 1) {
        if (in >= size) return;
        if (put(data[in++])) return;
        continue;
      }
      if (size - in < 2) return;
      unsigned b0 = data[in], b1 = data[in + 1];
      in += 2;
      // b0 = 0x34 and b1 = 0x52 give ring position 0x534 and length 2 + 3 = 5.
      uint32_t from = b0 | ((b1 & 0xF0) << 4);
      unsigned len = (b1 & 0x0F) + 3;
      // Each byte goes through put before the next is read, so a match may overlap its own output:
      // starting at r - 1, it repeats the last byte.
      for (unsigned k = 0; k < len; k++)
        if (put(ring[(from + k) & (LzssRingSize - 1)])) return;
    }
  }
}

void DrawPt1(const char* name, int n, const BYTE* image, size_t size, int32_t key, int positionMode,
             int32_t place[4]) {
  if (size < Pt1HeaderSize) {
    ErrorBox2(name, "が 壊れています", MB_ICONEXCLAMATION);
    return;
  }
  int32_t version = Le32(image);
  if (version > 2) {
    ErrorBox2(name, " の .pt1 version が違います", MB_ICONEXCLAMATION);
    return;
  }
  // From here on -1 means no key, which a header key of -1 also gives; the else keeps a caller's
  // -2 from going on to read the header.
  if (key == -2)
    key = -1;
  else if (key == -1)
    key = Le32(image + 4);
  int32_t hx = Le32(image + 8), hy = Le32(image + 12);
  int32_t width = Le32(image + 16), height = Le32(image + 20);
  int64_t x = place[0], y = place[1];
  if (positionMode == -1)
    x = hx, y = hy;
  else if (positionMode == 1)
    x += hx, y += hy;
  // Written back before the target is checked, so the caller gets the placement even when the
  // record has nothing to draw on.
  place[0] = (int32_t)x, place[1] = (int32_t)y, place[2] = width, place[3] = height;
  PictureTarget t = RecordTarget24(n);
  if (!t.bits) return;
  BYTE keyBgr[3] = {(BYTE)key, (BYTE)(key >> 8), (BYTE)(key >> 16)};
  const BYTE* keyp = key == -1 ? nullptr : keyBgr;
  const BYTE* data = image + Pt1HeaderSize;
  size_t dataSize = size - Pt1HeaderSize;
  if (version == 2)
    Pt1DecodePredictive(data, dataSize, t, x, y, width, height, keyp);
  else
    Pt1DecodeLzss(data, dataSize, t, x, y, width, height, keyp, version == 1 ? 1 : 0, Pt1ChannelMask);
  if (WindowTable[n].kind == 1) {
    // The refreshed part is cut to the surface: x = -20 with width 100 gives columns 0 to 79.
    int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    int64_t x1 = std::min<int64_t>(x + std::max(width, 0), t.width), y1 = std::min<int64_t>(y + std::max(height, 0), t.height);
    if (x0 < x1 && y0 < y1) UpdateWindowRect(n, (int)x0, (int)y0, (int)(x1 - x0), (int)(y1 - y0));
  }
}
