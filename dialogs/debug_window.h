// What the four debug windows share: their class, opening at the stored
// position, keeping their rectangle, and a scrolled text listing drawn in
// the system font with scroll bars, keys and the window's own letter.
#pragma once
#include "platform/windows/window.h"

struct DebugListing {
  char key;                              // the window's own letter: it closes the window
  int (*rows)();                         // how many rows the listing has
  void (*rowText)(int r, char* out, int size);
  int top = 0, left = 0;                 // the scroll positions in rows and columns
  int clientW = 0, clientH = 0;
  int maxTop = 0, maxLeft = 0;           // the largest positions, as the last WM_SIZE set them
};

constexpr int DebugCharW = 8, DebugCharH = 16;  // the system font's cell
constexpr int DebugContentColumns = 35;

int RegisterDebugClass(const char* className, WNDPROC proc);
// Creates the window of `className` from the position slots starting at
// `slot` (open flag, x, y, width, height); 0 when it cannot be created.
HWND OpenDebugWindow(const char* className, int slot, HANDLE instance);
// Stores the window's rectangle in the slots after `slot` (x, y, width,
// height).
void StoreDebugWindowRect(HWND hwnd, int slot);
// A hot key's toggle: an open `window` is closed and the open flag in `slot`
// cleared; otherwise the flag is set and `className` opens at the stored
// position.
void ToggleDebugWindow(HWND window, const char* className, int slot, HANDLE instance);
// Writes `text` into `row` (`size` bytes) from `column` on, padding the row
// with spaces up to it.
void PlaceInRow(char* row, int size, int column, const char* text);
// The shared handling of size, scrolling, keys, clicks and painting.
LRESULT DebugListingProc(DebugListing* l, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
