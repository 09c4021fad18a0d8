// The wheel mapping (see wheel.h).
#include "core/base/wheel.h"

// Turns mouse wheel messages into messages posted to the same window. The setters fill the two
// tables, and both window handlers reduce their wParam to a signed turn, from which PostTurn picks
// a table. Nothing is posted until WheelInit and then WheelEnable have run, and entries set before
// WheelInit are lost because it clears both tables.
WheelEntry WheelUpTable[WheelEntryCount];
WheelEntry WheelDownTable[WheelEntryCount];
static int32_t WheelMode = 0;
static int32_t WheelEnabled = 0;

void WheelClearUp() {
  for (WheelEntry& e : WheelUpTable) e = WheelEntry{};
}

void WheelClearDown() {
  for (WheelEntry& e : WheelDownTable) e = WheelEntry{};
}

void WheelInit() {
  WheelMode = 1;
  WheelEnabled = 0;
  WheelClearUp();
  WheelClearDown();
}

void WheelEnable() {
  if (WheelMode == 1) WheelEnabled = 1;
}

void WheelDisable() {
  if (WheelMode == 1) WheelEnabled = 0;
}

void WheelOff() { WheelEnabled = 0; }

void WheelShutdown() {
  if (WheelMode == 1) WheelEnabled = 0;
}

int32_t WheelGetMode() { return WheelMode; }
int32_t WheelIsEnabled() { return WheelEnabled; }

static void SetEntry(WheelEntry* table, int32_t entry, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without this check a negative or too large entry would write outside the table.
  if (entry < 0 || entry >= WheelEntryCount) return;
  table[entry] = WheelEntry{message, wParam, lParam};
}

void WheelSetUp(int32_t entry, UINT message, WPARAM wParam, LPARAM lParam) {
  SetEntry(WheelUpTable, entry, message, wParam, lParam);
}

void WheelSetDown(int32_t entry, UINT message, WPARAM wParam, LPARAM lParam) {
  SetEntry(WheelDownTable, entry, message, wParam, lParam);
}

static LRESULT PostTurn(HWND hwnd, int32_t turn) {
  if (WheelEnabled != 1) return 0;
  const WheelEntry* table = turn < 1 ? WheelDownTable : WheelUpTable;
  for (int i = 0; i < WheelEntryCount; i++)
    if (table[i].message) PostMessage(hwnd, table[i].message, table[i].wParam, table[i].lParam);
  return 0;
}

LRESULT OnMouseWheel(HWND hwnd, WPARAM wParam, LPARAM) {
  // The int16_t cast keeps the sign: a high word of 0xFF88 becomes -120 and picks the down table,
  // where 65416 would pick the up one.
  return PostTurn(hwnd, (int16_t)HiWord((DWORD)wParam));
}

LRESULT OnWheelRollMsg(HWND hwnd, WPARAM wParam, LPARAM) {
  return PostTurn(hwnd, (int32_t)(uint32_t)wParam);
}
