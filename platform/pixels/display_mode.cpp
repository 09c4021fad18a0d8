// The mode in force, the mode stored for the next start, and the switches
// between them. The backend supplies the list of modes and answers tests
// and switches; the virtual screen follows every switch.
#include "platform/pixels/display_mode.h"

#include <vector>

#include "platform/host/backend.h"

// Keeps three modes: the one in force, the desktop's own and the one stored for the next start.
// DisplayReset makes all three equal, taking the desktop's figures from the backend when it offers
// them. ChangeDisplaySettingsEx fills a partial request from the current mode, then tests it,
// stores it or passes it to Apply. Apply records a mode only once the backend has accepted it,
// then resizes the virtual screen and tells the windows.
static DisplayModeInfo Current{1024, 768, 32, 60};
static DisplayModeInfo Desktop{1024, 768, 32, 60};
static DisplayModeInfo Stored{1024, 768, 32, 60};

static bool Same(const DisplayModeInfo& a, const DisplayModeInfo& b) {
  return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
         a.frequency == b.frequency;
}

void DisplayReset() {
  if (Backend()->DesktopMode) Backend()->DesktopMode(&Desktop);
  Current = Stored = Desktop;
  ScreenSetSize((int)Current.width, (int)Current.height);
}

DisplayModeInfo DisplayCurrentMode() { return Current; }

// The refresh rate is left out, so going from 60 to 75 Hz alone does not count as switched, though
// Apply treats it as a change.
bool DisplayIsSwitched() {
  return Current.width != Desktop.width || Current.height != Desktop.height ||
         Current.bitsPerPixel != Desktop.bitsPerPixel;
}

static void Fill(DEVMODE* dm, const DisplayModeInfo& m) {
  dm->dmDriverExtra = 0;
  dm->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  dm->dmBitsPerPel = m.bitsPerPixel;
  dm->dmPelsWidth = m.width;
  dm->dmPelsHeight = m.height;
  dm->dmDisplayFrequency = m.frequency;
}

BOOL EnumDisplaySettings(const char* device, DWORD modeNum, DEVMODE* dm) {
  if (device || !dm) return 0;
  if (modeNum == ENUM_CURRENT_SETTINGS) {
    Fill(dm, Current);
    return 1;
  }
  if (modeNum == ENUM_REGISTRY_SETTINGS) {
    Fill(dm, Stored);
    return 1;
  }
  DisplayModeInfo m;
  if (!Backend()->EnumMode || !Backend()->EnumMode(modeNum, &m)) return 0;
  Fill(dm, m);
  return 1;
}

static LONG Apply(const DisplayModeInfo& target) {
  LONG answer = Backend()->SwitchMode ? Backend()->SwitchMode(target, false) : DISP_CHANGE_FAILED;
  if (answer != DISP_CHANGE_SUCCESSFUL) return answer;
  bool changed = !Same(Current, target);
  // Set before any message goes out, so a window that asks for the mode while handling
  // WM_DISPLAYCHANGE gets the new one.
  Current = target;
  if (!changed) return answer;
  ScreenSetSize((int)target.width, (int)target.height);
  // Every top-level window hears of the change before the call returns.
  std::vector<HWND> tops = WindowTopLevels();
  // A handler may destroy windows that are still in this list, so each handle is checked just
  // before use.
  for (HWND h : tops)
    if (IsWindow(h))
      SendMessage(h, WM_DISPLAYCHANGE, target.bitsPerPixel,
                  (LPARAM)MakeLong((WORD)target.width, (WORD)target.height));
  // A second pass, so the backend hears of a window only after all the handlers have run.
  for (HWND h : tops)
    if (IsWindow(h) && Backend()->WindowChanged) Backend()->WindowChanged(h);
  return answer;
}

LONG ChangeDisplaySettingsEx(const char* device, DEVMODE* dm, HWND, DWORD flags, void*) {
  if (device) return DISP_CHANGE_BADPARAM;
  if (flags & ~(CDS_UPDATEREGISTRY | CDS_TEST | CDS_FULLSCREEN)) return DISP_CHANGE_BADFLAGS;
  if (!dm || dm->dmFields == 0) {
    if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
    return Apply(Stored);
  }
  // With 1024x768x32 in force, a request naming only 800x600 becomes 800x600x32 at the current
  // rate.
  DisplayModeInfo target = Current;
  if (dm->dmFields & DM_PELSWIDTH) target.width = dm->dmPelsWidth;
  if (dm->dmFields & DM_PELSHEIGHT) target.height = dm->dmPelsHeight;
  if (dm->dmFields & DM_BITSPERPEL) target.bitsPerPixel = dm->dmBitsPerPel;
  if (dm->dmFields & DM_DISPLAYFREQUENCY) target.frequency = dm->dmDisplayFrequency;
  // The limit of 32767 keeps each side positive in its 16-bit half of the WM_DISPLAYCHANGE lParam.
  if (target.width == 0 || target.height == 0 || target.width > 0x7FFF ||
      target.height > 0x7FFF || target.bitsPerPixel == 0)
    return DISP_CHANGE_BADMODE;
  // Comes before the store, so CDS_TEST together with CDS_UPDATEREGISTRY stores nothing.
  if (flags & CDS_TEST)
    return Backend()->SwitchMode ? Backend()->SwitchMode(target, true) : DISP_CHANGE_FAILED;
  if (flags & CDS_UPDATEREGISTRY) {
    // Kept for the next start; the mode in force stays.
    LONG answer = Backend()->SwitchMode ? Backend()->SwitchMode(target, true) : DISP_CHANGE_FAILED;
    if (answer != DISP_CHANGE_SUCCESSFUL && answer != DISP_CHANGE_RESTART) return answer;
    Stored = target;
    return DISP_CHANGE_RESTART;
  }
  return Apply(target);
}

LONG ChangeDisplaySettings(DEVMODE* dm, DWORD flags) {
  return ChangeDisplaySettingsEx(nullptr, dm, 0, flags, nullptr);
}

int GetDisplayCaps(int index) {
  switch (index) {
    case HORZRES: return (int)Current.width;
    case VERTRES: return (int)Current.height;
    case BITSPIXEL: return (int)Current.bitsPerPixel;
    case VREFRESH: return (int)Current.frequency;
  }
  return 0;
}
