// Openers of the prompt dialogs that are not script commands: the window
// menu's About box, the full-screen switch's refresh-rate choice and the
// file locator's disc prompt.
#include <cstring>

#include "core/base/input.h"
#include "core/base/wait_state.h"
#include "core/base/pending.h"
#include "dialogs/script_dialogs.h"
#include "graphics/display_mode.h"

void AboutBox(HWND owner) { RunScriptDialog(109, owner, AboutDlgProc); }

int RefreshRateDialog(HWND owner) {
  int count = RefreshRateCount < 0 ? 0 : RefreshRateCount > RefreshRateSlots ? RefreshRateSlots : RefreshRateCount;
  for (int i = 0; i < count; i++) RefreshRates.rates[i] = (uint32_t)RefreshRateList[i];
  RefreshRates.count = count;
  return (int)RunScriptDialog(154, owner, RefreshRateDlgProc);
}

int DiscFolderDialog(char* folder, DWORD size, const char* title, const char* text) {
  DirectoryDlg = DirectoryDlgParams{title, text, folder, (uint32_t)size, 0};
  PushWaitState(WaitModal);
  EnableImeForDialog();
  RunScriptDialog(110, 0, DirectoryDlgProc);
  EnableIme(0);
  PopWaitState();
  return DirectoryDlg.result == 1 ? 1 : 0;
}
