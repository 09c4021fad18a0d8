// The variable window "RegWin": a row per script variable (its number, its
// value in decimal and hexadecimal, its four bytes as characters and the
// text stored from its address on), and the change of a value or a text by
// a click, through the text-input dialog.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/input.h"
#include "core/base/instance.h"
#include "core/base/run_state.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "core/base/pending.h"
#include "dialogs/debug_window.h"
#include "dialogs/debug_windows.h"
#include "files/file_loc.h"
#include "platform/kernel/sjis.h"

namespace {

const char* const ClassName = "RegWin";
constexpr int TextColumn = 45, TextBytes = 64, EditColumn = 40, EditBufferSize = 512;

HWND Window = 0;
DebugListing Listing;
char EditBuffer[EditBufferSize];

int RowCount() { return ScriptVars ? (int)std::min<uint32_t>(ScriptVarCount, 0x7FFFFFFF) : 0; }

void ForgetLostWindow() {
  if (Window && !IsWindow(Window)) Window = 0;
}

void StorePosition(HWND hwnd) {
  StoreDebugWindowRect(hwnd, FileLocRegWin);
  SetFileLoc(FileLocRegWinLine, Listing.top);
}

// Copies the typed text and its NUL to variable r's address on, cut at the
// end of the array (before half a character) so nothing is written past it.
void StoreText(int r, const char* text) {
  size_t room = ((size_t)ScriptVarCount - (size_t)r) * 4;
  size_t len = strlen(text);
  if (len + 1 > room) {
    len = room - 1;
    size_t i = 0;
    while (i < len) i += IsSjisLead((unsigned char)text[i]) ? 2 : 1;
    if (i > len) len -= 1;
  }
  char* dest = (char*)(ScriptVars + r);
  memcpy(dest, text, len);
  dest[len] = 0;
}

void Edit(HWND hwnd, int r, bool value) {
  char title[64], prompt[64];
  snprintf(title, sizeof title, "%s", value ? "レジスターの値をセットして下さい" : "レジスターの文字列をセットして下さい");
  snprintf(prompt, sizeof prompt, value ? "reg:%.11ldの設定" : "文字列:%.11ldの設定", (long)r);
  EditBuffer[0] = 0;
  InputDlg = InputDlgParams{title, prompt, EditBuffer, EditBufferSize, "OK", "CANCEL", 0};
  PushWaitState(WaitModal);
  EnableImeForDialog();
  RunScriptDialog(111, hwnd, InputDlgProc);
  EnableIme(0);
  if (InputDlg.result == 1 && ScriptVars && r < RowCount()) {
    if (value)
      ScriptVars[r] = (int32_t)atol(EditBuffer);
    else
      StoreText(r, EditBuffer);
  }
  PopWaitState();
  AfterDialog(FlushThenWait);
}

void OnLeftClick(HWND hwnd, int x, int y) {
  int r = y / DebugCharH + std::max(Listing.top, 0);
  if (r >= 0 && r < RowCount()) Edit(hwnd, r, x / DebugCharW < EditColumn - Listing.left);
}

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: Window = hwnd; break;
    case WM_DESTROY:
      StorePosition(hwnd);
      Window = 0;
      break;
    case WM_LBUTTONDOWN:
      OnLeftClick(hwnd, (int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam));
      if (!IsWindow(hwnd)) return 0;
      break;
  }
  return DebugListingProc(&Listing, hwnd, msg, wParam, lParam);
}

}  // namespace

void RegWinRowText(int r, char* out, int size) {
  if (size <= 0) return;
  out[0] = 0;
  if (r < 0 || r >= RowCount()) return;
  int32_t v = ScriptVars[r];
  char field[TextBytes + 1];
  snprintf(out, (size_t)size, "[%.11ld]", (long)r);
  snprintf(field, sizeof field, "%.11ld", (long)v);
  PlaceInRow(out, size, 15, field);
  snprintf(field, sizeof field, "(%#.8lX)", (unsigned long)(uint32_t)v);
  PlaceInRow(out, size, 27, field);
  for (int i = 0; i < 4; i++) {
    unsigned char b = (unsigned char)((uint32_t)v >> (8 * i));
    field[i] = b >= 0x20 && b <= 0x7F ? (char)b : '.';
  }
  field[4] = 0;
  PlaceInRow(out, size, 40, field);
  // The text from this variable's address on, within the array.
  const char* text = (const char*)(ScriptVars + r);
  size_t room = std::min<size_t>(TextBytes, ((size_t)ScriptVarCount - (size_t)r) * 4);
  size_t n = 0;
  while (n < room && text[n]) n++;
  memcpy(field, text, n);
  field[n] = 0;
  PlaceInRow(out, size, TextColumn, field);
}

int RegisterRegWin() {
  Listing = DebugListing{'R', RowCount, RegWinRowText};
  return RegisterDebugClass(ClassName, Proc);
}

void ToggleRegWin(HANDLE instance) {
  ForgetLostWindow();
  if (!Window) {
    // The listing reopens at the row it was left at.
    int32_t line = GetFileLoc(FileLocRegWinLine);
    Listing.top = line == FileLocUnset || line < 0 ? 0 : line;
  }
  ToggleDebugWindow(Window, ClassName, FileLocRegWin, instance);
}

void RestoreRegWin() {
  if (GetFileLoc(FileLocRegWin) == 1) ToggleRegWin(AppInstance);
}

void SaveRegWinPos() {
  ForgetLostWindow();
  if (Window) StorePosition(Window);
}

HWND RegWinWindow() {
  ForgetLostWindow();
  return Window;
}
