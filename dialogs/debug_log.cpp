// The log window: class, toggle by hot key, position slots, the store of
// logged lines and the rows painted from it.
#include "dialogs/debug_log.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/base/instance.h"
#include "dialogs/debug_window.h"
#include "files/file_loc.h"

namespace {

const char* const ClassName = "DebWin";
HWND Window = 0;
std::unique_ptr<char[]> Store;
int LineStart[DebWinMaxLines];
int WritePos = 0;
int Count = 0;
DebugListing Listing;

void ResetStore() {
  memset(Store.get(), 0, DebWinStoreSize);
  memset(LineStart, 0, sizeof LineStart);
  WritePos = 0;
  Count = 0;
}

int Rows() { return DebWinMaxLines; }

// A window the layer took away without telling (its reset) counts as
// closed, and its store goes with it.
void ForgetLostWindow() {
  if (!Window || IsWindow(Window)) return;
  Window = 0;
  Store.reset();
  Count = 0;
  WritePos = 0;
}

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      Window = hwnd;
      Store.reset(new char[DebWinStoreSize]);
      ResetStore();
      break;
    case WM_DESTROY: {
      StoreDebugWindowRect(hwnd, FileLocDebWin);
      Window = 0;
      Store.reset();
      Count = 0;
      WritePos = 0;
      break;
    }
  }
  return DebugListingProc(&Listing, hwnd, msg, wParam, lParam);
}

}  // namespace

int RegisterDebWin() {
  Listing = DebugListing{'D', Rows, DebWinRowText};
  return RegisterDebugClass(ClassName, Proc);
}

void ToggleDebWin(HANDLE instance) {
  ForgetLostWindow();
  ToggleDebugWindow(Window, ClassName, FileLocDebWin, instance);
}

void RestoreDebWin() {
  if (GetFileLoc(FileLocDebWin) == 1) ToggleDebWin(AppInstance);
}

void SaveDebWinPos() {
  if (Window) StoreDebugWindowRect(Window, FileLocDebWin);
}

void CloseDebWin() {
  ForgetLostWindow();
  if (Window) DestroyWindow(Window);
}

void DebWinPrint(const char* text) {
  ForgetLostWindow();
  if (!Window) ToggleDebWin(AppInstance);
  if (!Window || !Store) return;
  size_t len = strlen(text);
  // A line longer than the store is cut to it; a line that no longer fits
  // restarts the log as the 1024th line does, so the store never overflows.
  if (len > (size_t)DebWinStoreSize - 1) len = DebWinStoreSize - 1;
  if (Count == DebWinMaxLines || WritePos + (int)len + 1 > DebWinStoreSize) ResetStore();
  LineStart[Count] = WritePos;
  memcpy(Store.get() + WritePos, text, len);
  Store[(size_t)WritePos + len] = 0;
  WritePos += (int)len + 1;
  Count++;
  InvalidateRect(Window, nullptr, TRUE);
  UpdateWindow(Window);
}

void DebWinPrintValue(const char* text, int32_t value) {
  std::string line = text;
  char number[40];
  snprintf(number, sizeof number, "%d(%#.8lX)", (int)value, (unsigned long)(uint32_t)value);
  line += number;
  DebWinPrint(line.c_str());
}

HWND DebWinWindow() { return Window; }
int DebWinLineCount() { return Count; }

const char* DebWinLine(int r) {
  if (!Store || r < 0 || r >= Count) return nullptr;
  return Store.get() + LineStart[r];
}

void DebWinRowText(int r, char* out, int size) {
  const char* line = DebWinLine(r);
  // The line starts at column 15; the number takes 13.
  snprintf(out, (size_t)size, "[%.11ld]  %s", (long)r, line ? line : "");
}
