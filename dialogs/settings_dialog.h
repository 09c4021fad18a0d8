// The settings sheet, dialog 158: a tab control over up to eleven pages
// whose sliders, combo boxes and check boxes show script variables and, on
// OK, write them back. The script binds the controls beforehand through the
// system/mouse lib; what a variable means is the script's business. Only
// the player's resources hold the sheet.
#pragma once
#include <cstdint>

#include "platform/toolkit/dialog.h"

constexpr int ConfigPageCount = 11, ConfigItemsPerPage = 6;
constexpr int ConfigOptionCount = ConfigPageCount * ConfigItemsPerPage;
constexpr int ConfigStringCount = 1024, ConfigStringSize = 128;

// Indexed by page × 6 + item.
struct ConfigOptionTablesRecord {
  int32_t variable[ConfigOptionCount];   // 0 when unbound
  int32_t parameter[ConfigOptionCount];  // slider maximum, first option string, or check bit
  int32_t count[ConfigOptionCount];      // option strings of a combo box
  char strings[ConfigStringCount][ConfigStringSize];
  int32_t pageMask;      // bit k: page k is shown
  int32_t pageVariable;  // names the first page; receives the last one shown
  int32_t cddaFlag;      // bit 0: the CD-audio controls of page 8 are enabled
};
extern ConfigOptionTablesRecord ConfigOptionTables;

// Zeroes the variable, parameter and count tables (not the strings).
void ClearConfigOptions();
// Store at page × 6 + item; 0 (nothing stored) when that lies outside the
// tables.
int BindConfigOptionVar(int32_t page, int32_t item, int32_t variable);
int SetConfigOptionParam(int32_t page, int32_t item, int32_t value);
int SetConfigOptionCount(int32_t page, int32_t item, int32_t value);
// Stores an expanded text into slot n (at most 127 bytes, never half a
// character); 0 for a slot outside 0-1023.
int SetConfigOptionString(int32_t n, const char* text);
void SetConfigCddaFlag(int32_t flag);

LRESULT ConfigOptionDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ConfigPageDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the sheet over `owner` with the pages of `mask`, the page variable
// naming the first page; nothing when the build has no sheet.
void RunConfigDialog(HWND owner, int32_t mask, int32_t pageVariable);
