// The routes of the volume control, one table per source: the mixer lines
// found for a component type, the aux / midiOut / waveOut devices, or the
// CD driver's registry units, each with the system value saved when the
// route was opened. The volume control (volume_control.h) decides when to
// open, apply, give back and close; this file knows how.
#pragma once
#include <cstdint>

#include "platform/audio/mixer_lines.h"
#include "platform/wintypes.h"

enum RouteKind { RouteNone = 0, RouteMixer = 1, RouteDevices = 2, RouteRegistry = 3 };

constexpr int MaxRouteLines = 26;  // CD; the others stop at 16
constexpr int MaxRouteUnits = 16;

struct RouteLine {
  HMIXER handle;  // 0: the reopen with the callback failed
  UINT mixerId;
  DWORD controlId;
  DWORD multipleItems;
  DWORD saved;
};

struct RouteState {
  int kind;  // RouteKind in use
  RouteLine lines[MaxRouteLines];
  int lineCount;
  DWORD applied;  // the mixer value the engine last wrote to its lines
  DWORD componentType;
  UINT devices[MaxRouteLines];
  DWORD deviceSaved[MaxRouteLines];
  int deviceCount;
  int32_t units[MaxRouteUnits];
  BYTE unitSaved[MaxRouteUnits][8];
  int unitCount;
  int fallback;  // MIDI and wave: the automatic route fell back to devices
};

// Null outside 0-3.
const RouteState* RouteOf(int source);

// Opens `route` of `source` and saves the system's values (the mixers with
// `callback` and `flags` for their change notices). `owner` is the volume
// dialog, if open, for the registry route's boxes.
void OpenRoute(int source, int32_t route, HWND callback, DWORD flags, HWND owner);
// The slider the saved system value stands for (0-1000); 0 when the route
// holds no line, device or unit.
int RouteSlider(int source, int32_t* slider);
// Writes the engine's value: `v` (0-65535) to lines and devices, and to the
// registry units the 0-255 value taken from `registryWord`.
void ApplyRoute(int source, DWORD v, DWORD registryValue);
// Writes the saved values back.
void RestoreRoute(int source);
// Closes the lines and forgets the tables.
void CloseRoute(int source);
// A change notice for (mixer, control): 1, with the control's current value,
// when it is the source's first line and the value differs in its high byte
// from what the engine last wrote; the value then becomes the saved one.
int RouteTakeChange(int source, HMIXER mixer, DWORD control, DWORD* value);

// Asks how many CD-ROM drives there are when the registry lists none: the
// count, 0 when cancelled (the dialogs room's, set by the application shell
// at start-up; none: 0).
using CdUnitAskFn = int (*)(HWND owner);
void SetCdUnitAsker(CdUnitAskFn ask);
