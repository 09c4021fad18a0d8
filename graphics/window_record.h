// The table of window records: record 0 is the main window, the others are the
// script's popups and off-screen surfaces (32-35 gauge artwork, 256-258 the
// choice layers, 259 the palette window, 260 scratch). Every field is a 32-bit
// value that scripts may read and write by number, so none holds a host
// pointer: the window and the DIB section are platform handles and `bits` is
// a token for the surface's pixels, which the surface code keeps on the side.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

constexpr int WindowRecordCount = 261;
constexpr int MainWindowRecord = 0;
constexpr int ChoiceLayerRecord = 256;     // 256-258
constexpr int PaletteWindowRecord = 259;
constexpr int ScratchWindowRecord = 260;

struct WindowRecord {
  int32_t outerWidth;        // 0: outer width at 100%
  int32_t outerHeight;       // 1: outer height at 100%
  int32_t width;             // 2: surface and client width
  int32_t height;            // 3
  int32_t rowPixels;         // 4: width rounded up to a multiple of 8
  int32_t surfaceRows;       // 5
  int32_t rowBytes;          // 6
  int32_t byteRows;          // 7
  int32_t zoomOuterWidth;    // 8: outer size at the current zoom
  int32_t zoomOuterHeight;   // 9
  int32_t zoomClientWidth;   // 10: client size at the current zoom
  int32_t zoomClientHeight;  // 11
  int32_t kind;              // 12: 1 shown in its own window, 0 off-screen
  int32_t bitsPerPixel;      // 13: 8 or 24
  // 14-28: the message text state
  int32_t textX;
  int32_t textY;
  int32_t areaX;
  int32_t areaY;
  int32_t areaWidth;
  int32_t areaHeight;
  int32_t tabStep;
  int32_t lineStart;
  int32_t wrapReserve;
  int32_t clearMode;
  int32_t clearColour;
  int32_t clearSource;
  int32_t clearSourceX;
  int32_t clearSourceY;
  int32_t clearKey;
  int32_t paletteRealised;   // 29
  int32_t dragFlag;          // 30
  int32_t dragLeft;          // 31-34: drag band, left -1 = none
  int32_t dragTop;
  int32_t dragRight;
  int32_t dragBottom;
  int32_t zOrder;            // 35: higher lies above
  int32_t savedX;            // 36: where an off-screen record reappears
  int32_t savedY;            // 37
  int32_t exStyle;           // 38
  int32_t style;             // 39
  HWND hwnd;                 // 40: own window, or the parent of an off-screen record
  HANDLE bitmap;             // 41: DIB section; 0 = record free
  uint32_t bits;             // 42: surface token (never a host address)
  int32_t mesChar;           // 43: 16-bit message character
};
static_assert(sizeof(WindowRecord) == 44 * 4, "a window record is 44 32-bit fields");

extern WindowRecord WindowTable[WindowRecordCount];
extern WindowRecord* WindowPtrTable[WindowRecordCount];

// Start-up's reset of every record: palette realised, no window, no surface.
void ResetWindowRecords();

// Fills WindowPtrTable in index order.
void BuildWindowPtrTable();
