// The window record table and its start-up reset. Creating, placing and
// stacking records and their surfaces live beside this table in the graphics
// code; start-up only needs the records themselves.
#include "graphics/window_record.h"

WindowRecord WindowTable[WindowRecordCount];
WindowRecord* WindowPtrTable[WindowRecordCount];

void ResetWindowRecords() {
  for (WindowRecord& rec : WindowTable) {
    rec.paletteRealised = 1;
    rec.hwnd = 0;
    rec.bitmap = 0;
    rec.bits = 0;
  }
}

void BuildWindowPtrTable() {
  for (int i = 0; i < WindowRecordCount; i++) WindowPtrTable[i] = &WindowTable[i];
}
