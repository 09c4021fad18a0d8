// The file-name window "FileWin": 32 rows, the names of the script texts
// and of the files the main file operations used last, and the sound mode.
#include <cstdio>

#include "core/base/instance.h"
#include "core/base/text_names.h"
#include "dialogs/debug_window.h"
#include "dialogs/debug_windows.h"
#include "files/file_loc.h"
#include "sound/channels.h"

namespace {

// Shows one labelled name per row and the sound mode in the last row. The shared listing calls
// RowCount and FileWinRowText when it sizes and paints, so the window holds no copy of the names.
// RegisterFileWin must run before the window opens, because it fills in the listing and registers
// the class; the window's handle is then kept by Proc.
const char* const ClassName = "FileWin";
constexpr int Rows = 32;
// The index of a label is also the index of its slot in TextNameSlots, so the order here must
// match that table.
const char* const Labels[Rows - 1] = {
    "so4 file",
    "so4 gosub_text",
    "so4 menu_event",
    "so4 exit_event",
    "so4 timer_event",
    "so4 key_event",
    "filename_load_grph16",
    "filename_load_grph256",
    "filename_load_grph24b",
    "filename_exist_file",
    "filename_save_reg",
    "filename_load_reg",
    "filename_save_game",
    "filename_load_game",
    "filename_create_process1",
    "filename_create_process2",
    "filename_copy_file1",
    "filename_copy_file2",
    "filename_delete_file",
    "filename_program_manager",
    "filename_load_wav",
    "filename_copy_file_lzss1",
    "filename_copy_file_lzss2",
    "filename_copy_file_meter1",
    "filename_copy_file_meter2",
    "filename_save_sprite0",
    "filename_save_sprite1",
    "filename_load_sprite0",
    "filename_load_sprite1",
    "filename_save_grph",
    "filename_lib",
};
static_assert(Rows - 1 <= TextNameSlotCount, "every labelled row has a name slot");

HWND Window = 0;
DebugListing Listing;

int RowCount() { return Rows; }

void ForgetLostWindow() {
  // A handle whose window has gone without WM_DESTROY would make the next toggle try to close it
  // instead of opening a new one.
  if (Window && !IsWindow(Window)) Window = 0;
}

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: Window = hwnd; break;
    case WM_DESTROY:
      // The window still has its rectangle during WM_DESTROY; afterwards it could not be read.
      StoreDebugWindowRect(hwnd, FileLocFileWin);
      Window = 0;
      break;
  }
  return DebugListingProc(&Listing, hwnd, msg, wParam, lParam);
}

}  // namespace

void FileWinRowText(int r, char* out, int size) {
  if (size <= 0) return;
  out[0] = 0;
  if (r < 0 || r >= Rows) return;
  if (r == Rows - 1) {
    int mode = GetSoundMode();
    snprintf(out, (size_t)size, "direct sound:%s", mode == -1 ? "TRUE" : mode == 1 ? "DISABLE" : "FALSE");
    return;
  }
  // The width is a minimum: "so4 file" is padded to put the colon at column 24, while the
  // 25-character meter labels push it to 25.
  snprintf(out, (size_t)size, "%-24s:%s", Labels[r], TextNameSlots[r]);
}

int RegisterFileWin() {
  Listing = DebugListing{'F', RowCount, FileWinRowText};
  return RegisterDebugClass(ClassName, Proc);
}

void ToggleFileWin(HANDLE instance) {
  ForgetLostWindow();
  ToggleDebugWindow(Window, ClassName, FileLocFileWin, instance);
}

void RestoreFileWin() {
  // This is a toggle, so it reopens the window only while none is open; it belongs at start-up.
  if (GetFileLoc(FileLocFileWin) == 1) ToggleFileWin(AppInstance);
}

void SaveFileWinPos() {
  ForgetLostWindow();
  if (Window) StoreDebugWindowRect(Window, FileLocFileWin);
}

HWND FileWinWindow() {
  ForgetLostWindow();
  return Window;
}
