// The engine's modal prompt and message dialogs: one global parameter
// record per dialog, filled by the opener before the dialog opens and read
// after it has closed, and the dialog procedures that use them.
#pragma once
#include <cstdint>

#include "platform/toolkit/dialog.h"

struct DirectoryDlgParams {
  const char* title;
  const char* prompt;
  char* buffer;
  uint32_t size;  // bytes, the NUL included
  int32_t result;
};
struct InputDlgParams {
  const char* title;
  const char* prompt;
  char* buffer;
  uint32_t size;
  const char* okLabel;
  const char* cancelLabel;
  int32_t result;
};
struct InputDefaultDlgParams {
  const char* title;
  const char* prompt;
  char* buffer;
  uint32_t size;
  const char* defaultText;
  const char* okLabel;
  const char* cancelLabel;
  const char* button4Label;
  int32_t result;
};
struct RadioDlgParams {
  const char* title;
  const char* message;
  const char* label1027;
  const char* label1028;
  const char* okLabel;
  const char* cancelLabel;
  int32_t selection;  // 0: button 1027, 1: button 1028
  int32_t result;
};
struct CheckMessageDlgParams {
  const char* title;
  const char* message;
  const char* checkLabel;
  const char* okLabel;
  int32_t checked;
  int32_t result;
};
struct CddaDriveDlgParams {
  int32_t drive;  // -1 automatic, 0 A: ... 25 Z:
  int32_t result;
};
constexpr int RefreshRateSlots = 256;
struct RefreshRateListRecord {
  uint32_t rates[RefreshRateSlots];
  int32_t count;
  int32_t remember;
};

extern DirectoryDlgParams DirectoryDlg;
extern InputDlgParams InputDlg;
extern InputDefaultDlgParams InputDefaultDlg;
extern RadioDlgParams RadioDlg;
extern CheckMessageDlgParams CheckMessageDlg;
extern CddaDriveDlgParams CddaDriveDlg;
extern RefreshRateListRecord RefreshRates;

// Copies `src` into `dst`, each backslash-"n" pair becoming CR LF. A lead
// byte's trail byte is never taken for a backslash. `dst` holds at least
// as many bytes as the source and its NUL.
void ExpandNewlines(char* dst, const char* src);

LRESULT AboutDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DirectoryDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT InputDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT InputDefaultDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT RadioDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CheckMessageDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CddaDriveDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT RefreshRateDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The name of a drive type as the drive lists show it.
const char* DriveTypeName(UINT type);

// DialogBoxParam over the build's resources, owned by `owner`.
LRESULT RunScriptDialog(int id, HWND owner, DLGPROC proc);

// Openers outside the script commands. The About box of the window menu
// (no modal wait: the script keeps running under it).
void AboutBox(HWND owner);
// The refresh-rate choice over the full-screen switch's rate list: 3 the
// standard frequency, 1000 + a listed rate, 2 cancelled, -1 when the build
// has no such dialog; RefreshRates.remember holds the check box after OK.
int RefreshRateDialog(HWND owner);
// The disc prompt: the folder dialog over `folder` (`size` bytes) with the
// given caption and prompt; 1 after OK, 0 otherwise.
int DiscFolderDialog(char* folder, DWORD size, const char* title, const char* text);
