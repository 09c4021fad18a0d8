// Device-independent surfaces and the screen they are shown on. A DIB
// section is a pixel buffer owned by the platform and named by a small
// handle: rows top-down, 8-bit indexes with a 256-entry colour table or
// 24-bit blue, green, red, rows padded to whole 32-bit words. Windows show
// surfaces through BitBlt and StretchBlt of a rectangle into their client
// area; there are no device contexts, a window is the destination.
//
// Every window has a screen image of its client area (0x00RRGGBB per
// pixel, at most 4096 pixels a side), kept here whatever the backend;
// headless runs read it back and log every presented rectangle for tests.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

using HBITMAP = uint32_t;

struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

constexpr DWORD SRCCOPY = 0x00CC0020;

// Surfaces larger than this on either axis are refused.
constexpr int MaxSurfaceSide = 16384;

// Creates a top-down surface of `width` pixels per row and `height` rows at
// 8 or 24 bits, cleared to zero, 8-bit ones with an all-black colour table.
// Returns 0 when the size or depth is refused or memory is short; `*bits`
// receives the first pixel's address (null on failure).
HBITMAP CreateDIBSection(int width, int height, int bitsPerPixel, BYTE** bits);
BOOL DeleteDIBSection(HBITMAP bitmap);

struct DIBINFO {
  int width, height, bitsPerPixel, stride;  // stride in bytes
  BYTE* bits;
};
BOOL GetDIBInfo(HBITMAP bitmap, DIBINFO* info);

// Colour table of an 8-bit surface; returns the number of entries set.
UINT SetDIBColorTable(HBITMAP bitmap, UINT start, UINT count, const RGBQUAD* colours);
UINT GetDIBColorTable(HBITMAP bitmap, UINT start, UINT count, RGBQUAD* colours);

// Copies (sx, sy, w, h) of the surface to (x, y) of the window's client
// area. Parts outside the surface or the client area are left out.
BOOL BitBlt(HWND dst, int x, int y, int w, int h, HBITMAP src, int sx, int sy, DWORD rop);
// Scales (sx, sy, sw, sh) of the surface onto (x, y, w, h), nearest pixel.
BOOL StretchBlt(HWND dst, int x, int y, int w, int h, HBITMAP src, int sx, int sy, int sw, int sh,
                DWORD rop);

// Shows what was drawn so far on the host screen at once. A windowing
// backend otherwise gathers drawn rectangles until the program waits, so a
// loop that draws and busy-waits calls this after each frame.
void GdiFlush();

// The screen image of a window: its client pixel (x, y) as 0x00RRGGBB.
// 0 when the window has never been drawn there or does not exist.
BOOL GetScreenPixel(HWND hwnd, int x, int y, DWORD* rgb);

// Log of presented rectangles (destination rectangles, clipped), oldest
// first; tests clear it between steps. Past 65536 rectangles the older half
// is dropped.
struct PresentedRect {
  HWND hwnd;
  RECT rect;
  DWORD time;  // the clock when it was drawn
};
size_t PresentedCount();
PresentedRect PresentedAt(size_t index);
void ClearPresented();
// Forgets the screen image of a window that is gone (its destruction).
void ScreenImageDrop(HWND hwnd);
// Forgets every screen image and the log (tests, after a window-system reset).
void ResetScreens();
// Whether drawing to windows keeps their screen images (the default; a
// headless run of a program turns it off, as nothing there reads them, and
// a headless reset turns it on again).
void ScreenImagesKeep(bool on);
