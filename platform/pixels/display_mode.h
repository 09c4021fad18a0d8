// Display modes: the modes the host offers, the test and the switch of the
// screen's resolution, depth and refresh rate, and the screen's current
// figures. A switched mode is shown as desktop full screen with scaling: the
// virtual screen takes the mode's size and a windowing backend scales it
// onto the real screen.
#pragma once
#include "platform/windows/window.h"

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;

constexpr DWORD CDS_UPDATEREGISTRY = 0x00000001;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;

constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_RESTART = 1;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;
constexpr LONG DISP_CHANGE_NOTUPDATED = -3;
constexpr LONG DISP_CHANGE_BADFLAGS = -4;
constexpr LONG DISP_CHANGE_BADPARAM = -5;

constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;
constexpr DWORD ENUM_REGISTRY_SETTINGS = 0xFFFFFFFEu;

// Indexes of GetDisplayCaps.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int VREFRESH = 116;

// A mode as the host offers it.
struct DisplayModeInfo {
  DWORD width, height, bitsPerPixel, frequency;
};

// Only the fields the engine uses; `dmFields` says which hold a value.
struct DEVMODE {
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFrequency;
};

// Mode `modeNum` of the host's list (0 up; FALSE past the end), or the mode
// in force (ENUM_CURRENT_SETTINGS) or stored for the next start
// (ENUM_REGISTRY_SETTINGS). `device` must be null (the one display).
BOOL EnumDisplaySettings(const char* device, DWORD modeNum, DEVMODE* mode);

// Tests (CDS_TEST), stores for the next start (CDS_UPDATEREGISTRY) or
// switches to the mode; fields left out of `dmFields` keep the current
// values, and a null mode goes back to the stored one. A switch changes the
// virtual screen's size and sends WM_DISPLAYCHANGE (wParam the depth,
// lParam the size) to every top-level window before it returns.
LONG ChangeDisplaySettings(DEVMODE* mode, DWORD flags);
LONG ChangeDisplaySettingsEx(const char* device, DEVMODE* mode, HWND hwnd, DWORD flags,
                             void* param);

// HORZRES, VERTRES, BITSPIXEL or VREFRESH of the mode in force; 0 otherwise.
int GetDisplayCaps(int index);
