// Full screen (see display_mode.h). A switch to the mode already on the
// screen changes nothing on the display and is remembered as such, so the
// way back only places the window again.
#include "graphics/display_mode.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/base/error.h"
#include "graphics/frame.h"
#include "core/base/script_vars.h"
#include "core/base/run_state.h"
#include "core/base/wait_state.h"
#include "core/base/window_state.h"
#include "graphics/display.h"
#include "graphics/palette.h"
#include "graphics/window_place.h"
#include "graphics/zoom.h"
#include "platform/toolkit/menu.h"
#include "platform/windows/box.h"
#include "platform/kernel/system.h"

int FullScreenFlag = 0;
int32_t FullScreenMenuMode = 0;
int32_t RefreshRateOption = 0;
int32_t RefreshRateList[RefreshRateListSize];
int32_t RefreshRateCount = 0;
int32_t RefreshRateRemember = 0;

void SetRefreshRateOption(int32_t on) { RefreshRateOption = on; }

// The dialogs room's refresh-rate choice, set at start-up.
static RefreshRateAskFn gAskRefreshRate = nullptr;

void SetRefreshRateAsker(RefreshRateAskFn ask) { gAskRefreshRate = ask; }
DEVMODE DesktopMode;
WindowRecord SavedMainRecord;

// 1 while the display runs in a mode that ChangeDisplayMode set.
static int ModeSwitched = 0;

static constexpr WORD DevModeSize = 148;
static const char RateBoxText[] = "画面の周波数の収得が出来ませんでした\n標準の周波数を使用します";

static LONG SwitchDisplay(DEVMODE* mode, DWORD flags) {
  if (DisplayModeExAvailable) return ChangeDisplaySettingsEx(nullptr, mode, 0, flags, nullptr);
  return ChangeDisplaySettings(mode, flags);
}

static bool IsNtFamily() {
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionEx(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

static void StoreDesktopMode() {
  DesktopMode = DEVMODE{};
  DesktopMode.dmSize = DevModeSize;
  DesktopMode.dmPelsWidth = (DWORD)GetDisplayCaps(HORZRES);
  DesktopMode.dmPelsHeight = (DWORD)GetDisplayCaps(VERTRES);
  DesktopMode.dmBitsPerPel = (DWORD)GetDisplayCaps(BITSPIXEL);
  DesktopMode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  if (IsNtFamily()) {
    DesktopMode.dmDisplayFrequency = (DWORD)GetDisplayCaps(VREFRESH);
    DesktopMode.dmFields |= DM_DISPLAYFREQUENCY;
  }
}

static void CollectRefreshRates(int width, int height, int bpp) {
  RefreshRateCount = 0;
  for (DWORD i = 0; RefreshRateCount < RefreshRateListSize; i++) {
    DEVMODE m{};
    m.dmSize = DevModeSize;
    if (!EnumDisplaySettings(nullptr, i, &m)) break;
    if (m.dmPelsWidth == (DWORD)width && m.dmPelsHeight == (DWORD)height && m.dmBitsPerPel == (DWORD)bpp &&
        m.dmDisplayFrequency > 1)
      RefreshRateList[RefreshRateCount++] = (int32_t)m.dmDisplayFrequency;
  }
}

static bool RateListed(int32_t rate) {
  for (int i = 0; i < RefreshRateCount; i++)
    if (RefreshRateList[i] == rate) return true;
  return false;
}

static void UseRate(DEVMODE* dm, int32_t rate) {
  dm->dmDisplayFrequency = (DWORD)rate;
  dm->dmFields |= DM_DISPLAYFREQUENCY;
}

// The refresh-rate step: 0 go on (with or without a rate in `dm`), 3 the
// user cancelled.
static int ChooseRefreshRate(DEVMODE* dm, int32_t rateVar) {
  CollectRefreshRates((int)dm->dmPelsWidth, (int)dm->dmPelsHeight, (int)dm->dmBitsPerPel);
  if (RefreshRateCount == 0) return ErrorBox(RateBoxText, MB_OKCANCEL) == IDCANCEL ? DisplayNotSwitched : 0;
  if (rateVar != -1) {
    int32_t remembered = GetVar((uint32_t)rateVar);
    if (remembered > 0 && RateListed(remembered)) {
      UseRate(dm, remembered);
      return 0;
    }
  }
  PushWaitState(WaitModal);
  int32_t remember = 0;
  int answer = gAskRefreshRate ? gAskRefreshRate(ScriptHwnd, &remember) : -1;
  // The check box counts only when OK closed the dialog.
  if (answer == 3 || answer > 1000) RefreshRateRemember = remember;
  PopWaitState();
  AfterDialog(WaitThenFlush);
  if (answer == 0 || answer == -1) return ErrorBox(RateBoxText, MB_OKCANCEL) == IDCANCEL ? DisplayNotSwitched : 0;
  if (answer == 2) return DisplayNotSwitched;
  if (answer > 1000) {
    UseRate(dm, answer - 1000);
    if (RefreshRateRemember == 1 && rateVar != -1) SetVar((uint32_t)rateVar, answer - 1000);
  }
  return 0;
}

int ChangeDisplaySettingsSub(HWND window, HWND insertAfter, int x, int y, int cx, int cy) {
  ResetMenuReveal();
  for (;;) {
    BeginEngineMove();
    BOOL placed = SetWindowPos(window, insertAfter, x, y, cx, cy, 0);
    EndEngineMove();
    if (placed) break;
    if (ErrorBox("画面のサイズの変更ができません(SetWindowPos/ChangeDisplaySettingsSub)",
                 MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
      return 0;
  }
  return ResizeWin1(window);
}

// Record 0's outer and zoomed sizes from its width and height, as placing
// a window computes them.
static void RecomputeMainSizes() {
  WindowRecord* rec = &WindowTable[MainWindowRecord];
  rec->outerWidth = (int32_t)(2 * (int64_t)GetFrameX(rec) + rec->width);
  rec->outerHeight = (int32_t)((int64_t)rec->height + GetFrameY(rec) + GetFrameTop(rec));
  UpdateZoomedWindowSize(MainWindowRecord);
}

// Steps 8 and 9: record 0 takes the screen's size and the main window
// covers the screen.
static int CoverScreen(HWND mainWindow, int width, int height, int menuMode, int result) {
  WindowRecord* rec = &WindowTable[MainWindowRecord];
  SavedMainRecord = *rec;
  rec->width = width;
  rec->height = height;
  int x = -GetFrameX(rec);
  int y = -GetFrameTop(rec);
  // Menu mode 0 keeps a bar with items on the screen; an empty one has
  // nothing to show and would only push the picture's last rows off it.
  HMENU bar = GetMenu(mainWindow);
  if ((rec->style & WS_SYSMENU) && menuMode == 0 && bar && GetMenuItemCount(bar) > 0) y += MenuHeight;
  RecomputeMainSizes();
  if (!ChangeDisplaySettingsSub(mainWindow, HWND_TOPMOST, x, y, SavedMainRecord.width, SavedMainRecord.height)) {
    // The caller ends the program; a mode already switched must still be
    // switched back on the way out.
    if (ModeSwitched) FullScreenFlag = 1;
    return DisplayWindowLost;
  }
  FullScreenFlag = 1;
  ApplyPalette();
  MarkPalettePending();
  return result;
}

int ChangeDisplayMode(HWND mainWindow, int width, int height, int bpp, int restartMode, int menuMode,
                      int32_t rateVar) {
  FullScreenMenuMode = menuMode;
  restore_display_setting(mainWindow, 0);
  SaveWindowOffsets(mainWindow);
  UnmaximizeWindow(mainWindow);
  SetDisplayScale(100, 100);

  int depth = GetDisplayCaps(BITSPIXEL);
  if (width == GetSystemMetrics(SM_CXSCREEN) && height == GetSystemMetrics(SM_CYSCREEN) && bpp == depth) {
    ModeSwitched = 0;
    return CoverScreen(mainWindow, width, height, menuMode, DisplaySwitched);
  }

  DEVMODE dm{};
  dm.dmSize = DevModeSize;
  dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  dm.dmBitsPerPel = (DWORD)bpp;
  dm.dmPelsWidth = (DWORD)width;
  dm.dmPelsHeight = (DWORD)height;
  if (RefreshRateOption == 1 && IsNtFamily()) {
    int chosen = ChooseRefreshRate(&dm, rateVar);
    if (chosen != 0) return chosen;
  }

  LONG test = SwitchDisplay(&dm, CDS_TEST | CDS_FULLSCREEN);
  if (FullScreenFlag == 0) StoreDesktopMode();
  if (test == DISP_CHANGE_SUCCESSFUL) {
    if (SwitchDisplay(&dm, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) return DisplayNotSwitched;
    ModeSwitched = 1;
    return CoverScreen(mainWindow, width, height, menuMode, DisplaySwitched);
  }
  if (test == DISP_CHANGE_RESTART) {
    bool store = restartMode == 2;
    if (restartMode == 1)
      store = MessageBox(mainWindow, "window を再スタートしてよいでしょうか", EngineCaption(),
                         MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    if (store) {
      LONG stored = SwitchDisplay(&dm, CDS_UPDATEREGISTRY);
      return stored == DISP_CHANGE_SUCCESSFUL || stored == DISP_CHANGE_RESTART ? DisplayRestartStored
                                                                                : DisplayNotSwitched;
    }
    if (restartMode != 0 && restartMode != 1) {
      ModeSwitched = 0;
      return CoverScreen(mainWindow, width, height, menuMode, DisplaySwitched);
    }
    dm.dmBitsPerPel = (DWORD)depth;
    if (SwitchDisplay(&dm, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) return DisplayNotSwitched;
    ModeSwitched = 1;
    return CoverScreen(mainWindow, width, height, menuMode, DisplayFallbackDepth);
  }
  char text[256];
  std::snprintf(text, sizeof text,
                "解像度の変更が出来ませんでした\nQuickResやMultiRes等のツールを終了させて下さい\n"
                "ChangeDisplaySettings error !!: %d x %d : %d bit : status %d)",
                width, height, bpp, (int)test);
  ErrorBox(text, MB_OK);
  return DisplayNotSwitched;
}

// Record 0 as it was before the switch, keeping what belongs to the present:
// the surface (which a script may have re-created meanwhile) and the text
// state.
static void RestoreMainRecord() {
  WindowRecord* rec = &WindowTable[MainWindowRecord];
  WindowRecord back = SavedMainRecord;
  back.rowPixels = rec->rowPixels;
  back.surfaceRows = rec->surfaceRows;
  back.rowBytes = rec->rowBytes;
  back.byteRows = rec->byteRows;
  // Fields 13 (depth) to 29 (palette realised).
  std::memcpy(&back.bitsPerPixel, &rec->bitsPerPixel,
              offsetof(WindowRecord, dragFlag) - offsetof(WindowRecord, bitsPerPixel));
  back.bitmap = rec->bitmap;
  back.bits = rec->bits;
  *rec = back;
}

int restore_display_setting(HWND mainWindow, int) {
  if (FullScreenFlag != 1) return 0;
  FullScreenFlag = 0;
  SaveWindowOffsets(mainWindow);
  RestoreMainRecord();
  if (ModeSwitched) {
    if (SwitchDisplay(&DesktopMode, 0) != DISP_CHANGE_SUCCESSFUL) return 0;
    ModeSwitched = 0;
  }
  SetDisplayScale(100, 100);
  WindowRecord* rec = &WindowTable[MainWindowRecord];
  RecomputeMainSizes();
  HWND after = (rec->exStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_NOTOPMOST;
  int x = (GetSystemMetrics(SM_CXFULLSCREEN) - rec->zoomOuterWidth) / 2;
  int y = (GetSystemMetrics(SM_CYFULLSCREEN) - rec->zoomOuterHeight) / 2;
  if (y < 0) y = 0;
  return ChangeDisplaySettingsSub(mainWindow, after, x, y, rec->width, rec->height) ? 1 : -1;
}

int RestoreDisplayAtExit(HWND) {
  if (FullScreenFlag != 1) return 0;
  FullScreenFlag = 0;
  if (!ModeSwitched) return 1;
  ModeSwitched = 0;
  return SwitchDisplay(&DesktopMode, 0) == DISP_CHANGE_SUCCESSFUL ? 1 : 0;
}
