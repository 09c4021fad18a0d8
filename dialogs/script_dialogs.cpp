// The prompt and message dialogs' procedures: centring, filling the
// controls from the records, keeping text buffers in step with the edit,
// and writing the outcome back on OK or Cancel.
#include "dialogs/script_dialogs.h"

#include <cstdio>
#include <cstring>

#include "core/base/config.h"
#include "files/archive.h"
#include "files/file_access.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/folder_browser.h"
#include "resources/dialog_templates.h"

// Runs modal dialogs whose input and outcome mostly pass through these global records. The caller
// fills a record and calls RunScriptDialog; the dialog's procedure copies the record into the
// controls on WM_INITDIALOG and writes the outcome back on WM_COMMAND. The caller then reads the
// record, so a second dialog of the same kind must not start in between. The About box has no
// record, and the refresh-rate choice is answered through the dialog's return value.
DirectoryDlgParams DirectoryDlg;
InputDlgParams InputDlg;
InputDefaultDlgParams InputDefaultDlg;
RadioDlgParams RadioDlg;
CheckMessageDlgParams CheckMessageDlg;
CddaDriveDlgParams CddaDriveDlg;
RefreshRateListRecord RefreshRates;

namespace {

constexpr int EditId = 1010, PromptId = 1012;
constexpr int VersionBufferSize = 512;

void CentreDialog(HWND dlg) {
  RECT r{};
  GetWindowRect(dlg, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  // The size stays as it was: a 400 by 200 dialog on a 1920 by 1080 screen goes to 760, 440.
  MoveWindow(dlg, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, FALSE);
}

int CommandId(WPARAM wParam) { return (int)LoWord((DWORD)wParam); }

// The edit's text into the caller's buffer, never ending on half a
// character: a lead byte left without its trail byte is cut off.
void SyncBuffer(HWND dlg, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return;
  // The copy is cut at size - 1 bytes, which can split a character. With size 4 and two
  // double-byte characters typed, three bytes arrive; the loop steps over the first pair, finds a
  // lone lead byte at index 2 and ends the text there.
  GetDlgItemText(dlg, EditId, buffer, (int)size);
  size_t n = strlen(buffer);
  size_t i = 0;
  while (i < n) {
    if (_ismbblead((unsigned char)buffer[i])) {
      if (i + 1 >= n) {
        buffer[i] = 0;
        break;
      }
      i += 2;
    } else {
      i++;
    }
  }
}

void SetText(HWND dlg, int id, const char* text) { SetDlgItemText(dlg, id, text ? text : ""); }

// Every script dialog opens centred under the caller's caption with no
// outcome yet.
template <class P>
void OpenCaptioned(HWND dlg, P& p) {
  CentreDialog(dlg);
  // Cancel does not write the result, so it must be cleared here or the outcome of the previous
  // run would remain.
  p.result = 0;
  SetWindowText(dlg, p.title ? p.title : "");
}

// A prompt dialog: the caption, the prompt and the edit holding the
// caller's buffer.
template <class P>
void OpenPrompt(HWND dlg, P& p) {
  OpenCaptioned(dlg, p);
  SetText(dlg, PromptId, p.prompt);
  SetText(dlg, EditId, p.buffer);
}

void SetButtonLabels(HWND dlg, const char* ok, const char* cancel) {
  SetText(dlg, 1, ok);
  SetText(dlg, 2, cancel);
}

// New text in the edit, passed on as if typed so the buffer follows it.
void ReplaceEditText(HWND dlg, const char* text) {
  SetText(dlg, EditId, text);
  SendMessage(dlg, WM_COMMAND, MakeWParam(EditId, EN_CHANGE), (LPARAM)GetDlgItem(dlg, EditId));
}

// The edit, OK and Cancel of a prompt dialog; false for any other control.
template <class P>
bool PromptCommand(HWND dlg, P& p, int id) {
  switch (id) {
    // Any notification from the edit lands here, not just EN_CHANGE, as the notification code is
    // in the high word that CommandId drops.
    case EditId: SyncBuffer(dlg, p.buffer, p.size); return true;
    case 1: p.result = 1; EndDialog(dlg, 1); return true;
    // EndDialog gives 1 for Cancel as well, so callers must test the record's result. The buffer
    // already holds whatever was typed and is not restored.
    case 2: EndDialog(dlg, 1); return true;
  }
  return false;
}

// The entries of the rate list, whatever count the caller left.
int RateCount(const RefreshRateListRecord& r) {
  // Keeps the loops and the index into rates within the array.
  return r.count < 0 ? 0 : r.count > RefreshRateSlots ? RefreshRateSlots : r.count;
}

// Sets a static from a version-file line: newlines expanded.
void ShowVersionLine(HWND dlg, int id, const char* line) {
  char expanded[2 * VersionBufferSize + 1];
  ExpandNewlines(expanded, line);
  SetDlgItemText(dlg, id, expanded);
}

void FillVersionLines(HWND dlg) {
  const char* name = ConfigString(CfgVersionFile);
  // On any early return the dialog keeps the text its template gave the two statics.
  if (!name || !*name || FileExistsAnywhere(name) != 1) return;
  // One byte more than is read, so the buffer always ends in a NUL.
  unsigned char buffer[VersionBufferSize + 1] = {};
  if (LoadFilePart(name, buffer, VersionBufferSize, 0, VersionBufferSize) != 1) return;
  int i = 0;
  while (i < VersionBufferSize && buffer[i] >= 0x20) i++;
  if (i >= VersionBufferSize) return;  // no line end: both resource texts stay
  // The line ends at the first byte below 0x20. For "Ver 1.0", CR, LF, "Text", CR the NUL goes to
  // index 7, the second line starts at 9 and ends at 13.
  buffer[i] = 0;
  ShowVersionLine(dlg, 1013, (const char*)buffer);
  i++;
  while (i < VersionBufferSize && (buffer[i] == '\r' || buffer[i] == '\n')) i++;
  // Blank lines between the two were skipped above; if another control byte or a NUL follows,
  // there is no second line to show.
  if (i >= VersionBufferSize || buffer[i] < 0x20) return;
  int start = i;
  while (i < VersionBufferSize && buffer[i] >= 0x20) i++;
  // A second line that runs past the bytes read is left out rather than shown cut.
  if (i >= VersionBufferSize) return;
  buffer[i] = 0;
  ShowVersionLine(dlg, 1014, (const char*)buffer + start);
}

}  // namespace

const char* DriveTypeName(UINT type) {
  switch (type) {
    case DRIVE_UNKNOWN: return "不明なドライブ";
    case DRIVE_NO_ROOT_DIR: return "存在しないドライブ";
    case DRIVE_REMOVABLE: return "リムーバブルディスク";
    case DRIVE_FIXED: return "ハードディスク";
    case DRIVE_REMOTE: return "ネットワークドライブ";
    case DRIVE_CDROM: return "CD-ROM";
    case DRIVE_RAMDISK: return "RAMディスク";
  }
  return "異常なドライブ";
}

// Turns a backslash followed by n into CR LF. Each step writes as many bytes as it reads, so dst
// needs room for the length of src plus its NUL.
void ExpandNewlines(char* dst, const char* src) {
  const unsigned char* s = (const unsigned char*)src;
  while (*s) {
    // Pairs are copied whole because a trail byte can be 0x5C, the backslash: 表 is 0x95 0x5C, and
    // an n after it must stay a letter. The test of s[1] keeps a lone lead byte at the end from
    // carrying the loop past the NUL.
    if (_ismbblead(*s) && s[1]) {
      *dst++ = (char)*s++;
      *dst++ = (char)*s++;
    } else if (s[0] == '\\' && s[1] == 'n') {
      *dst++ = '\r';
      *dst++ = '\n';
      s += 2;
    } else {
      *dst++ = (char)*s++;
    }
  }
  *dst = 0;
}

LRESULT AboutDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    CentreDialog(dlg);
    FillVersionLines(dlg);
    return TRUE;
  }
  // 1 and 2 are the standard OK and Cancel ids; Escape arrives as 2 too.
  if (msg == WM_COMMAND && (CommandId(wParam) == 1 || CommandId(wParam) == 2)) {
    EndDialog(dlg, 1);
    return TRUE;
  }
  return FALSE;
}

LRESULT DirectoryDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  DirectoryDlgParams& p = DirectoryDlg;
  if (msg == WM_INITDIALOG) {
    OpenPrompt(dlg, p);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = CommandId(wParam);
  if (PromptCommand(dlg, p, id)) return TRUE;
  if (id != 3) return FALSE;
  // The browser starts from the buffer, so it is brought up to date with the edit first.
  SyncBuffer(dlg, p.buffer, p.size);
  // The browser opens at the folder the edit holds; the folder chosen
  // becomes the edit's text, which the buffer follows.
  char chosen[MAX_PATH];
  if (BrowseForFolder(dlg, "ディレクトリーを指定して下さい。", p.buffer ? p.buffer : "", chosen) == 1)
    ReplaceEditText(dlg, chosen);
  return TRUE;
}

LRESULT InputDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  InputDlgParams& p = InputDlg;
  if (msg == WM_INITDIALOG) {
    OpenPrompt(dlg, p);
    SetButtonLabels(dlg, p.okLabel, p.cancelLabel);
    return TRUE;
  }
  return msg == WM_COMMAND && PromptCommand(dlg, p, CommandId(wParam)) ? TRUE : FALSE;
}

LRESULT InputDefaultDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  InputDefaultDlgParams& p = InputDefaultDlg;
  if (msg == WM_INITDIALOG) {
    OpenPrompt(dlg, p);
    SetButtonLabels(dlg, p.okLabel, p.cancelLabel);
    SetText(dlg, 4, p.button4Label);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = CommandId(wParam);
  if (PromptCommand(dlg, p, id)) return TRUE;
  if (id != 4) return FALSE;
  // The default replaces the typed text and the dialog stays open, so it can still be edited or
  // cancelled.
  ReplaceEditText(dlg, p.defaultText);
  return TRUE;
}

LRESULT RadioDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  RadioDlgParams& p = RadioDlg;
  if (msg == WM_INITDIALOG) {
    OpenCaptioned(dlg, p);
    SetText(dlg, 1029, p.message);
    SetText(dlg, 1027, p.label1027);
    SetText(dlg, 1028, p.label1028);
    SetButtonLabels(dlg, p.okLabel, p.cancelLabel);
    // Selection 0 checks button 1027 and selection 1 checks 1028, so it must be 0 or 1 on entry.
    CheckRadioButton(dlg, 1027, 1028, 1027 + p.selection);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = CommandId(wParam);
  if (id != 1 && id != 2) return FALSE;
  if (id == 1) p.result = 1;
  // The selection is written on Cancel as well as on OK; result alone tells the two apart. With
  // neither button checked the old value stays.
  if (IsDlgButtonChecked(dlg, 1027) == BST_CHECKED)
    p.selection = 0;
  else if (IsDlgButtonChecked(dlg, 1028) == BST_CHECKED)
    p.selection = 1;
  EndDialog(dlg, 1);
  return TRUE;
}

LRESULT CheckMessageDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  CheckMessageDlgParams& p = CheckMessageDlg;
  if (msg == WM_INITDIALOG) {
    OpenCaptioned(dlg, p);
    CheckDlgButton(dlg, 1068, p.checked ? BST_CHECKED : BST_UNCHECKED);
    SetText(dlg, 1067, p.message);
    SetText(dlg, 1068, p.checkLabel);
    SetText(dlg, 1, p.okLabel);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (CommandId(wParam)) {
    case 1:
      p.result = 1;
      // Unlike the radio dialog's selection, the check is written back on OK and left alone on
      // Cancel.
      p.checked = IsDlgButtonChecked(dlg, 1068) == BST_CHECKED ? 1 : 0;
      EndDialog(dlg, 1);
      return TRUE;
    case 2: EndDialog(dlg, 1); return TRUE;
  }
  return FALSE;
}

LRESULT CddaDriveDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  CddaDriveDlgParams& p = CddaDriveDlg;
  if (msg == WM_INITDIALOG) {
    CentreDialog(dlg);
    p.result = 0;
    SendDlgItemMessage(dlg, 1018, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(dlg, 1018, CB_ADDSTRING, 0, (LPARAM) "自動設定(OSで設定)");
    for (char letter = 'A'; letter <= 'Z'; letter++) {
      // GetDriveType expects a root path with its trailing backslash.
      char root[4] = {letter, ':', '\\', 0};
      char entry[64];
      snprintf(entry, sizeof entry, "%c:%s", letter, DriveTypeName(GetDriveTypeA(root)));
      // Letters without a drive are listed too, so that an entry's index always gives its letter.
      SendDlgItemMessage(dlg, 1018, CB_ADDSTRING, 0, (LPARAM)entry);
    }
    // Entry 0 is the automatic setting, held as drive -1, and the letters follow from A as 0:
    // drive 3, D, selects entry 4. OK subtracts the 1 again.
    SendDlgItemMessage(dlg, 1018, CB_SETCURSEL, (WPARAM)(intptr_t)(p.drive + 1), 0);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (CommandId(wParam)) {
    case 1:
      p.result = 1;
      p.drive = (int32_t)SendDlgItemMessage(dlg, 1018, CB_GETCURSEL, 0, 0) - 1;
      EndDialog(dlg, 1);
      return TRUE;
    case 2: EndDialog(dlg, 1); return TRUE;
  }
  return FALSE;
}

LRESULT RefreshRateDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  RefreshRateListRecord& r = RefreshRates;
  if (msg == WM_INITDIALOG) {
    CentreDialog(dlg);
    SendDlgItemMessage(dlg, 1026, LB_RESETCONTENT, 0, 0);
    // This entry takes index 0, so the rate at list index k is rates[k - 1].
    SendDlgItemMessage(dlg, 1026, LB_ADDSTRING, 0, (LPARAM) "標準の周波数");
    int count = RateCount(r);
    for (int i = 0; i < count; i++) {
      char entry[64];
      snprintf(entry, sizeof entry, "周波数%dHz", (int)r.rates[i]);
      SendDlgItemMessage(dlg, 1026, LB_ADDSTRING, 0, (LPARAM)entry);
    }
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (CommandId(wParam)) {
    case 1: {
      LRESULT k = SendDlgItemMessage(dlg, 1026, LB_GETCURSEL, 0, 0);
      // OK with no entry chosen takes the standard frequency.
      int count = RateCount(r);
      r.remember = IsDlgButtonChecked(dlg, 1021) == BST_CHECKED ? 1 : 0;
      // A listed rate returns 1000 plus its value, 1060 for 60 Hz, which keeps it apart from 3 for
      // the standard frequency and 2 for Cancel.
      EndDialog(dlg, k >= 1 && k <= count ? 1000 + (LRESULT)r.rates[k - 1] : 3);
      return TRUE;
    }
    case 2: EndDialog(dlg, 2); return TRUE;
  }
  return FALSE;
}

LRESULT RunScriptDialog(int id, HWND owner, DLGPROC proc) {
  // The templates must be in place before the dialog is created from its id.
  InstallDialogTemplates();
  // Blocks until the procedure calls EndDialog and returns the value given there.
  return DialogBoxParam(0, id, owner, proc, 0);
}
