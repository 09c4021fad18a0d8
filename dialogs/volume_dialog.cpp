// The volume control's dialogs (see volume_dialog.h).
#include "dialogs/volume_dialog.h"

#include "sound/volume_control.h"

int32_t CdUnitCount = 0;

namespace {

constexpr int UnitListId = 1020;

void CentreDialog(HWND dlg) {
  RECT r{};
  GetWindowRect(dlg, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  MoveWindow(dlg, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, FALSE);
}

}  // namespace

LRESULT CdUnitDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  static const char* const Entries[] = {"無し", "１台", "２台", "３台", "４台", "５台", "６台", "７台"};
  if (msg == WM_INITDIALOG) {
    CentreDialog(dlg);
    for (const char* e : Entries) SendDlgItemMessage(dlg, UnitListId, CB_ADDSTRING, 0, (LPARAM)e);
    SendDlgItemMessage(dlg, UnitListId, CB_SETCURSEL, 0, 0);
    return 1;
  }
  if (msg != WM_COMMAND) return 0;
  int id = (int)LoWord((DWORD)wParam);
  if (id == 1) {
    LRESULT sel = SendDlgItemMessage(dlg, UnitListId, CB_GETCURSEL, 0, 0);
    CdUnitCount = sel < 0 ? 0 : (int32_t)sel;
    EndDialog(dlg, 1);
    return 1;
  }
  if (id == 2) {
    EndDialog(dlg, 1);
    return 1;
  }
  return 0;
}

int AskCdUnitCount(HWND owner) {
  CdUnitCount = 0;
  DialogBoxParam(0, 116, owner, CdUnitDlgProc, 0);
  return CdUnitCount;
}

void VolumeDialogFollow(HWND, int, int32_t) {}

LRESULT VolumeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetVolumeDialogWindow(dlg);
    return 1;
  }
  if (msg == WM_COMMAND && (LoWord((DWORD)wParam) == 1 || LoWord((DWORD)wParam) == 2)) {
    SetVolumeDialogWindow(0);
    EndDialog(dlg, 1);
    return 1;
  }
  return 0;
}

void RunVolumeDialog(HWND owner) {
  DialogBoxParam(0, 115, owner, VolumeDlgProc, 0);
  SetVolumeDialogWindow(0);
}
