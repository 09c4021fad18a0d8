// DIB sections and the per-window screen images they are presented to.
// Surfaces live in a table keyed by handle; handles count up and are never
// reused, so a stale handle finds nothing. A window's screen image follows
// its client size and is dropped when the window is gone.
#include "platform/pixels/surface.h"
#include "platform/kernel/zeroed.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "platform/host/backend.h"
#include "platform/windows/window.h"

namespace {

struct Dib {
  int width, height, bpp, stride;
  ZeroedArray<BYTE> pixels;
  RGBQUAD colours[256];
};

struct Screen {
  int width = 0, height = 0;
  ZeroedArray<DWORD> pixels;
};

// Screen images cover at most this many client pixels a side; a window
// zoomed far beyond any display keeps its top-left part.
const int ScreenImageMax = 4096;

std::map<HBITMAP, std::unique_ptr<Dib>> Dibs;
HBITMAP NextBitmap = 1;
std::map<HWND, Screen> Screens;
std::vector<PresentedRect> Presented;
const size_t PresentedMax = 65536;
// Screen images are what a real display's windows show and what tests
// read; a headless program run has no one to show them to and keeps none,
// so it never touches a window-sized image.
bool KeepImages = true;

Dib* FindDib(HBITMAP h) {
  auto it = Dibs.find(h);
  return it == Dibs.end() ? nullptr : it->second.get();
}

// The screen image of a live window, sized to its client area now.
Screen* ScreenOf(HWND hwnd) {
  RECT rc;
  if (!IsWindow(hwnd) || !GetClientRect(hwnd, &rc)) {
    Screens.erase(hwnd);
    return nullptr;
  }
  int w = std::clamp((int)(rc.right - rc.left), 0, ScreenImageMax);
  int h = std::clamp((int)(rc.bottom - rc.top), 0, ScreenImageMax);
  Screen& s = Screens[hwnd];
  if (s.width != w || s.height != h) {
    // The first picture shown fills it.
    ZeroedArray<DWORD> px = ZeroedAllocPresent<DWORD>((size_t)w * h);
    if (!px) return nullptr;
    for (int y = 0; y < std::min(h, s.height); y++)
      std::copy_n(s.pixels.get() + (size_t)y * s.width, std::min(w, s.width), px.get() + (size_t)y * w);
    s.pixels.swap(px);
    s.width = w;
    s.height = h;
  }
  return &s;
}

DWORD DibPixel(const Dib& d, int x, int y) {
  const BYTE* row = d.pixels.get() + (size_t)y * d.stride;
  if (d.bpp == 8) {
    const RGBQUAD& c = d.colours[row[x]];
    return (DWORD)c.rgbRed << 16 | (DWORD)c.rgbGreen << 8 | c.rgbBlue;
  }
  const BYTE* p = row + 3 * x;
  return (DWORD)p[2] << 16 | (DWORD)p[1] << 8 | p[0];
}

// A 1:1 copy of the screen rectangle `r` from the surface, offset by
// (ox, oy); surface parts outside it are left out.
void CopyUnscaled(const Dib& d, Screen& s, const RECT& r, int ox, int oy) {
  long long left = std::max<long long>(r.left, -(long long)ox);
  long long right = std::min<long long>(r.right, (long long)d.width - ox);
  if (left >= right) return;
  DWORD lut[256];
  if (d.bpp == 8)
    for (int i = 0; i < 256; i++)
      lut[i] = (DWORD)d.colours[i].rgbRed << 16 | (DWORD)d.colours[i].rgbGreen << 8 | d.colours[i].rgbBlue;
  for (int py = r.top; py < r.bottom; py++) {
    long long fy = (long long)py + oy;
    if (fy < 0 || fy >= d.height) continue;
    DWORD* out = s.pixels.get() + (size_t)py * s.width;
    const BYTE* row = d.pixels.get() + (size_t)fy * d.stride;
    if (d.bpp == 8) {
      long long px = left;
      // Eight indexes per word read.
      for (; px + 8 <= right; px += 8) {
        uint64_t v;
        memcpy(&v, row + px + ox, 8);
        for (int k = 0; k < 8; k++) out[px + k] = lut[(v >> (8 * k)) & 0xFF];
      }
      for (; px < right; px++) out[px] = lut[row[px + ox]];
    } else {
      for (long long px = left; px < right; px++) {
        const BYTE* p = row + 3 * (size_t)(px + ox);
        out[px] = (DWORD)p[2] << 16 | (DWORD)p[1] << 8 | p[0];
      }
    }
  }
}

// Destination rectangle clipped to the screen; false when nothing is left.
bool ClipToScreen(const Screen& s, int& x, int& y, int& w, int& h, RECT& out) {
  int l = std::max(x, 0), t = std::max(y, 0);
  int r = (int)std::min<long long>((long long)x + w, s.width);
  int b = (int)std::min<long long>((long long)y + h, s.height);
  if (l >= r || t >= b) return false;
  out = {l, t, r, b};
  return true;
}

}  // namespace

HBITMAP CreateDIBSection(int width, int height, int bitsPerPixel, BYTE** bits) {
  if (bits) *bits = nullptr;
  if (bitsPerPixel != 8 && bitsPerPixel != 24) return 0;
  if (width < 1 || height < 1 || width > MaxSurfaceSide || height > MaxSurfaceSide) return 0;
  auto d = std::make_unique<Dib>();
  d->width = width;
  d->height = height;
  d->bpp = bitsPerPixel;
  d->stride = (width * (bitsPerPixel / 8) + 3) & ~3;
  d->pixels = ZeroedAlloc<BYTE>((size_t)d->stride * height);
  if (!d->pixels) return 0;
  for (RGBQUAD& c : d->colours) c = {0, 0, 0, 0};
  HBITMAP h = NextBitmap++;
  if (bits) *bits = d->pixels.get();
  Dibs[h] = std::move(d);
  return h;
}

BOOL DeleteDIBSection(HBITMAP bitmap) { return Dibs.erase(bitmap) ? 1 : 0; }

BOOL GetDIBInfo(HBITMAP bitmap, DIBINFO* info) {
  Dib* d = FindDib(bitmap);
  if (!d) return 0;
  *info = {d->width, d->height, d->bpp, d->stride, d->pixels.get()};
  return 1;
}

UINT SetDIBColorTable(HBITMAP bitmap, UINT start, UINT count, const RGBQUAD* colours) {
  Dib* d = FindDib(bitmap);
  if (!d || d->bpp != 8 || start >= 256) return 0;
  count = std::min(count, 256 - start);
  std::copy_n(colours, count, d->colours + start);
  return count;
}

UINT GetDIBColorTable(HBITMAP bitmap, UINT start, UINT count, RGBQUAD* colours) {
  Dib* d = FindDib(bitmap);
  if (!d || d->bpp != 8 || start >= 256) return 0;
  count = std::min(count, 256 - start);
  std::copy_n(d->colours + start, count, colours);
  return count;
}

// Logs a drawn rectangle and hands it to the backend, which shows it.
static void PresentRect(HWND dst, const RECT& r) {
  // Only the latest rectangles are kept: a program that runs for hours
  // would otherwise keep every one it ever drew.
  if (Presented.size() >= PresentedMax) Presented.erase(Presented.begin(), Presented.begin() + PresentedMax / 2);
  Presented.push_back({dst, r, ClockNow()});
  if (Backend()->Present) Backend()->Present(dst, r);
}

void GdiFlush() {
  if (Backend()->FlushPresents) Backend()->FlushPresents();
}

BOOL BitBlt(HWND dst, int x, int y, int w, int h, HBITMAP src, int sx, int sy, DWORD rop) {
  return StretchBlt(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL StretchBlt(HWND dst, int x, int y, int w, int h, HBITMAP src, int sx, int sy, int sw, int sh,
                DWORD rop) {
  Dib* d = FindDib(src);
  if (!d || rop != SRCCOPY || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return 0;
  if (!KeepImages) {
    RECT rc;
    if (!IsWindow(dst) || !GetClientRect(dst, &rc)) return 0;
    Screen bounds;
    bounds.width = std::clamp((int)(rc.right - rc.left), 0, ScreenImageMax);
    bounds.height = std::clamp((int)(rc.bottom - rc.top), 0, ScreenImageMax);
    RECT r;
    if (ClipToScreen(bounds, x, y, w, h, r)) PresentRect(dst, r);
    return 1;
  }
  Screen* s = ScreenOf(dst);
  if (!s) return 0;
  RECT r;
  if (!ClipToScreen(*s, x, y, w, h, r)) return 1;
  if (w == sw && h == sh) {
    CopyUnscaled(*d, *s, r, sx - x, sy - y);
    PresentRect(dst, r);
    return 1;
  }
  for (int py = r.top; py < r.bottom; py++) {
    long long fy = sy + (long long)(py - y) * sh / h;
    if (fy < 0 || fy >= d->height) continue;
    DWORD* out = s->pixels.get() + (size_t)py * s->width;
    for (int px = r.left; px < r.right; px++) {
      long long fx = sx + (long long)(px - x) * sw / w;
      if (fx < 0 || fx >= d->width) continue;
      out[px] = DibPixel(*d, (int)fx, (int)fy);
    }
  }
  PresentRect(dst, r);
  return 1;
}

BOOL GetScreenPixel(HWND hwnd, int x, int y, DWORD* rgb) {
  auto it = Screens.find(hwnd);
  if (it == Screens.end() || !IsWindow(hwnd)) return 0;
  const Screen& s = it->second;
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  *rgb = s.pixels[(size_t)y * s.width + x];
  return 1;
}

bool ScreenImageOf(HWND hwnd, int* width, int* height, const DWORD** pixels) {
  Screen* s = ScreenOf(hwnd);
  if (!s) return false;
  *width = s->width;
  *height = s->height;
  *pixels = s->pixels.get();
  return true;
}

size_t PresentedCount() { return Presented.size(); }
PresentedRect PresentedAt(size_t index) {
  return index < Presented.size() ? Presented[index] : PresentedRect{0, {0, 0, 0, 0}, 0};
}
void ClearPresented() { Presented.clear(); }

void ScreenImageDrop(HWND hwnd) { Screens.erase(hwnd); }

void ResetScreens() {
  Screens.clear();
  Presented.clear();
}

void ScreenImagesKeep(bool on) {
  KeepImages = on;
  if (!on) Screens.clear();
}
