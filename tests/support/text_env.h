// A headless engine for the text tests: the graphics test engine with the
// text font, the text surface, the registered-character store and the
// message state as start-up and reset leave them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/wintypes.h"

namespace sb {

// Returns the main window (record 0, 8-bit, 800 x 600); `windowed` runs it
// on the engine's own window procedures (see window_env.h).
HWND ResetTextEngine(bool windowed = false);
// Shift-JIS bytes of a UTF-8 text.
std::string Sjis(const char8_t* utf8);
// The 24-bit pixel (x, y) of record n as 0x00RRGGBB; the 8-bit index for an
// 8-bit record; 0xFFFFFFFF outside.
uint32_t RecordPixel(int n, int x, int y);
// Number of pixels in (x, y, w, h) of record n that differ from `background`.
int CountInk(int n, int x, int y, int w, int h, uint32_t background);

}  // namespace sb
