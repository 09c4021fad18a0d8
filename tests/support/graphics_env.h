// A headless engine with graphics for tests: the script engine, the main
// window as record 0 with its 8-bit surface, the popup class of shown
// records, the identity palette and the graphics resets.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

namespace sb {

// Everything ResetScriptEngine does, then every window record freed, the
// main window made (client `width` x `height`, 100% zoom) and given record
// 0's 8-bit surface, the palette, the blend tables and the timed-effect state reset, the
// vector paths on, the positions file unloaded. Returns the main window.
HWND ResetGraphics(int width = 800, int height = 600);

// Makes the main window of class "TARVI_Main" (registered by the caller) for
// record 0 at client `width` x `height`, 100% zoom, shown, with its 8-bit
// surface on the identity palette. Returns it.
HWND OpenMainWindow(int width, int height);

// Creates record n as the create_window commands do: kind, size, style
// (WS_POPUP added), extended style, placed at client (x, y) of the main
// window with z-order key `zKey`, a surface of `bpp` bits. 1 or 0.
int MakeRecord(int n, int kind, int x, int y, int w, int h, int bpp = 8, uint32_t style = 0,
               uint32_t exStyle = 0, int zKey = 0);

// The screen image pixel of record n's window at client (x, y), 0x00RRGGBB;
// 0xFFFFFFFF when there is none.
uint32_t ScreenPixel(int n, int x, int y);

}  // namespace sb
