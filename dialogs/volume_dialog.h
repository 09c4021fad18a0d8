// The volume control's dialogs: 116 asks how many CD-ROM drives there are
// (for the CD driver's registry route), and the volume dialog's trackbars
// follow changes that other programs make.
#pragma once
#include <cstdint>

#include "platform/toolkit/dialog.h"

// The units the CD-drive dialog chose (0 when cancelled).
extern int32_t CdUnitCount;
LRESULT CdUnitDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs dialog 116 over `owner`; the number of drives, 0 when cancelled or
// when the build has no such dialog.
int AskCdUnitCount(HWND owner);
// Runs the volume dialog 115 over `owner` (nothing when the build has no
// such dialog).
void RunVolumeDialog(HWND owner);
LRESULT VolumeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Moves the trackbar of a source (0 main, 1 CD, 2 MIDI, 3 wave) and every
// slider of its kind to `slider`.
void VolumeDialogFollow(HWND dlg, int source, int32_t slider);
