// The routes of the volume control (see volume_routes.h).
#include "sound/volume_routes.h"

#include <cstdio>
#include <cstring>

#include "core/base/config.h"
#include "files/registry.h"
#include "platform/windows/box.h"
#include "sound/cd_audio.h"
#include "sound/midi_music.h"
#include "sound/volume_control.h"

// Turns a route number into something that can be read and written, and keeps what it opened in
// one table entry per volume source. OpenRoute clears the entry, lets Choose pick a kind, and
// fills in lines, devices or units together with the values found there. ApplyRoute and
// RestoreRoute then go by that kind and share the same setters, one passing the engine's value,
// the other the saved ones. CloseRoute must come before another OpenRoute of the same source,
// since opening zeroes the entry, handles included.
static RouteState Routes[VolumeSourceCount];

static const char CdAudioKey[] = "2:\\System\\CurrentControlSet\\Control\\MediaResources\\mci\\cdaudio";

const RouteState* RouteOf(int source) {
  return source >= 0 && source < VolumeSourceCount ? &Routes[source] : nullptr;
}

// The dialogs room's drive-count question, set at start-up.
static CdUnitAskFn gAskCdUnits = nullptr;

void SetCdUnitAsker(CdUnitAskFn ask) { gAskCdUnits = ask; }

namespace {

// What a route number of a source asks for: mixer lines of the first
// component type found among `tryTypes` (else `lastType`, or the devices
// when `deviceFallback`), the devices, the registry, or nothing.
struct RouteChoice {
  int kind;
  DWORD tryTypes[4];
  int tryCount;
  DWORD lastType;  // 0: none
  bool deviceFallback;
};

// A number that no branch takes leaves the kind at RouteNone, such as 1 for the main volume, 3 for
// CD or 2 for MIDI and wave.
RouteChoice Choose(int source, int32_t route) {
  RouteChoice c{RouteNone, {}, 0, 0, false};
  // A fixed type goes into lastType with tryCount left at 0, so OpenRoute skips its try loop and
  // opens this type alone.
  auto mixer = [&](DWORD type) {
    c.kind = RouteMixer;
    c.lastType = type;
  };
  switch (source) {
    case VolumeMain:
      if (route == 0) {
        // Types 4, 5, 1 and 2 are tried in this order until one yields a line; 3 is opened only
        // when all four yield none.
        c = RouteChoice{RouteMixer, {4, 5, 1, 2}, 4, 3, false};
      } else if (route >= 2 && route <= 9) {
        // Route 2 gives destination type 1 and route 9 gives type 8.
        mixer((DWORD)route - 1);
      }
      break;
    // The fixed CD routes run from 4, giving source type 0x1001, to 13, giving 0x100A. MIDI and
    // wave reach the same types one number earlier, from 3 to 12.
    case VolumeCdda:
      if (route == 0) c = RouteChoice{RouteMixer, {0x1005, 0x1009}, 2, 0x1001, false};
      else if (route == 1) c.kind = RouteDevices;
      else if (route == 2) c.kind = RouteRegistry;
      else if (route >= 4 && route <= 13) mixer(0x1001 + (DWORD)route - 4);
      break;
    case VolumeMidi:
    case VolumeWave: {
      DWORD own = source == VolumeMidi ? 0x1004 : 0x1008;
      // With lastType 0 and deviceFallback set, finding no line of the source's own type leads
      // OpenRoute to the devices.
      if (route == 0) c = RouteChoice{RouteMixer, {own}, 1, 0, true};
      else if (route == 1) c.kind = RouteDevices;
      else if (route >= 3 && route <= 12) mixer(0x1001 + (DWORD)route - 3);
      break;
    }
  }
  return c;
}

// Caps lines and devices alike. It must not exceed MaxRouteLines, because the loops that fill
// those arrays check no other bound.
int LineLimit(int source) { return source == VolumeCdda ? 26 : 16; }

// Asks for one channel, so a single DWORD comes back for the whole line rather than one per
// channel.
DWORD ReadControl(HMIXER h, DWORD control, DWORD multipleItems, DWORD* value) {
  MIXERCONTROLDETAILS d{24, control, 1, multipleItems, 4, value};
  return mixerGetControlDetails(h, &d, MIXER_GETCONTROLDETAILSF_VALUE);
}

// Destination lines of `type`, one per mixer, opened with the callback.
void OpenDestinationLines(RouteState& r, DWORD type, HWND callback, DWORD flags) {
  r.lineCount = 0;
  UINT mixers = mixerGetNumDevs();
  for (UINT id = 0; id < mixers && r.lineCount < 16; id++) {
    HMIXER h = 0;
    if (mixerOpen(&h, id, callback, flags) != MMSYSERR_NOERROR) continue;
    MIXERCAPS caps;
    MIXERLINE line{};
    line.dwComponentType = type;
    MIXERCONTROL control{};
    DWORD got = 0, value = 0;
    // The order matters: the line query supplies the line ID for the control query, which supplies
    // the control ID for the read. The value read last becomes the saved one.
    if (mixerGetDevCaps(id, &caps) != MMSYSERR_NOERROR ||
        mixerGetLineInfo(h, &line, MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR ||
        mixerGetLineControls(h, line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, MIXER_GETLINECONTROLSF_ONEBYTYPE,
                             &control, 1, &got) != MMSYSERR_NOERROR ||
        got == 0 || ReadControl(h, control.dwControlID, control.cMultipleItems, &value) != MMSYSERR_NOERROR) {
      // CloseRoute closes only handles stored in the table, so a mixer that gives no line has to
      // be closed here.
      mixerClose(h);
      continue;
    }
    r.lines[r.lineCount++] = RouteLine{h, id, control.dwControlID, control.cMultipleItems, value};
  }
}

// Source lines of `type`: every destination of every mixer that has one
// gives a line; each is opened again afterwards with the callback.
void OpenSourceLines(RouteState& r, DWORD type, int limit, HWND callback, DWORD flags) {
  r.lineCount = 0;
  UINT mixers = mixerGetNumDevs();
  for (UINT id = 0; id < mixers && r.lineCount < limit; id++) {
    HMIXER h = 0;
    // This handle serves the search only, so it asks for no change notices.
    if (mixerOpen(&h, id, 0, 0) != MMSYSERR_NOERROR) continue;
    MIXERCAPS caps;
    if (mixerGetDevCaps(id, &caps) != MMSYSERR_NOERROR) {
      mixerClose(h);
      continue;
    }
    for (DWORD d = 0; d < caps.cDestinations && r.lineCount < limit; d++) {
      MIXERLINE dest{};
      dest.dwDestination = d;
      if (mixerGetLineInfo(h, &dest, MIXER_GETLINEINFOF_DESTINATION) != MMSYSERR_NOERROR) continue;
      for (DWORD s = 0; s < dest.cConnections && r.lineCount < limit; s++) {
        MIXERLINE src{};
        src.dwDestination = d;
        src.dwSource = s;
        if (mixerGetLineInfo(h, &src, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR) continue;
        if (!(src.fdwLine & MIXERLINE_LINEF_SOURCE) || src.dwComponentType != type) continue;
        if (mixerGetLineInfo(h, &src, MIXER_GETLINEINFOF_LINEID) != MMSYSERR_NOERROR || src.cControls == 0) continue;
        MIXERCONTROL controls[64];
        DWORD got = 0;
        if (mixerGetLineControls(h, src.dwLineID, 0, MIXER_GETLINECONTROLSF_ALL, controls, 64, &got) !=
            MMSYSERR_NOERROR)
          continue;
        // Only the first volume control of a line is considered; the break ends the search even if
        // its value could not be read.
        for (DWORD c = 0; c < got; c++) {
          if (controls[c].dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME) continue;
          DWORD value = 0;
          if (ReadControl(h, controls[c].dwControlID, controls[c].cMultipleItems, &value) == MMSYSERR_NOERROR)
            r.lines[r.lineCount++] = RouteLine{0, id, controls[c].dwControlID, controls[c].cMultipleItems, value};
          break;
        }
      }
    }
    mixerClose(h);
  }
  // Every line gets a handle of its own, even when several share a mixer, so CloseRoute can close
  // them one by one. A line whose reopen fails stays in the table with handle 0: its saved value
  // still serves RouteSlider, but SetLines passes over it.
  for (int i = 0; i < r.lineCount; i++)
    if (mixerOpen(&r.lines[i].handle, r.lines[i].mixerId, callback, flags) != MMSYSERR_NOERROR) r.lines[i].handle = 0;
}

// Main looks among a mixer's destinations, the other sources among the lines feeding them.
// componentType ends up as the last type tried, whether or not it gave a line.
void OpenLines(int source, RouteState& r, DWORD type, HWND callback, DWORD flags) {
  r.componentType = type;
  if (source == VolumeMain) OpenDestinationLines(r, type, callback, flags);
  else OpenSourceLines(r, type, LineLimit(source), callback, flags);
}

// The engine's own device of a kind and any other that can set a volume;
// the device with manufacturer 26, product 16 is left alone.
void OpenDevices(int source, RouteState& r) {
  r.deviceCount = 0;
  int limit = LineLimit(source);
  auto skip = [](const DEVICECAPS& c) { return c.wMid == 26 && c.wPid == 16; };
  if (source == VolumeCdda) {
    // Auxiliary inputs are considered only when no CD audio device was found; the two sorts are
    // never mixed in one table.
    for (WORD want : {AUXCAPS_CDAUDIO, AUXCAPS_AUXIN}) {
      UINT n = auxGetNumDevs();
      for (UINT id = 0; id < n && r.deviceCount < limit; id++) {
        DEVICECAPS caps;
        if (auxGetDevCaps(id, &caps) == MMSYSERR_NOERROR && (caps.wTechnology & want) && !skip(caps))
          r.devices[r.deviceCount++] = id;
      }
      if (r.deviceCount) break;
    }
    for (int i = 0; i < r.deviceCount; i++)
      if (auxGetVolume(r.devices[i], &r.deviceSaved[i]) != MMSYSERR_NOERROR) r.deviceSaved[i] = 0;
    return;
  }
  bool midi = source == VolumeMidi;
  UINT n = midi ? midiOutGetNumDevs() : waveOutGetNumDevs();
  for (UINT id = 0; id < n && r.deviceCount < limit; id++) {
    DEVICECAPS caps;
    UINT rc = midi ? midiOutGetDevCaps(id, &caps) : waveOutGetDevCaps(id, &caps);
    if (rc != MMSYSERR_NOERROR || skip(caps)) continue;
    if (caps.dwSupport & (midi ? MIDICAPS_VOLUME : WAVECAPS_VOLUME)) r.devices[r.deviceCount++] = id;
  }
  for (int i = 0; i < r.deviceCount; i++) {
    UINT rc = midi ? midiOutGetVolume(r.devices[i], &r.deviceSaved[i]) : waveOutGetVolume(r.devices[i], &r.deviceSaved[i]);
    if (rc != MMSYSERR_NOERROR) r.deviceSaved[i] = 0;
  }
}

// With `values` null every device gets `same`; otherwise values[i] belongs to devices[i], as
// deviceSaved does.
void SetDevices(int source, const RouteState& r, const DWORD* values, DWORD same) {
  for (int i = 0; i < r.deviceCount; i++) {
    DWORD v = values ? values[i] : same;
    if (source == VolumeCdda) auxSetVolume(r.devices[i], v);
    else if (source == VolumeMidi) midiOutSetVolume(r.devices[i], v);
    else waveOutSetVolume(r.devices[i], v);
  }
}

void UnitPath(char* out, size_t size, int unit, bool value) {
  std::snprintf(out, size, "%s\\unit %d%s", CdAudioKey, unit, value ? "\\Volume Settings" : "");
}

void ExclamationBox(HWND owner, const char* text) { MessageBox(owner, text, ConfigString(CfgCaption), MB_ICONEXCLAMATION); }

// The CD driver's units and their "Volume Settings" values; a unit without
// one gets (unit, 255).
void OpenUnits(RouteState& r, HWND owner) {
  r.unitCount = 0;
  // Leaves unitCount at 0, so RouteSlider reports nothing and WriteUnits later has no unit to
  // write.
  if (!RegExists(CdAudioKey)) {
    ExclamationBox(owner, "【CD-ROMドライブ内部のボリュームをコントロールする】の設定が出来ません");
    return;
  }
  char path[160];
  // Gaps in the numbering are allowed: with units 0 and 2 present the table holds 0, 2.
  for (int n = 0; n < MaxRouteUnits; n++) {
    UnitPath(path, sizeof path, n, false);
    if (RegExists(path)) r.units[r.unitCount++] = n;
  }
  if (r.unitCount == 0) {
    int count = gAskCdUnits ? gAskCdUnits(owner) : 0;
    for (int n = 0; n < count && n < MaxRouteUnits; n++) r.units[r.unitCount++] = n;
  }
  for (int i = 0; i < r.unitCount; i++) {
    BYTE* saved = r.unitSaved[i];
    // Two little-endian DWORDs, the unit number and then the volume: unit 1 becomes 01 00 00 00 FF
    // 00 00 00. RouteSlider and WriteUnits rely on the volume being at byte 4.
    DWORD fresh[2] = {(DWORD)r.units[i], 255};
    std::memcpy(saved, fresh, 8);
    char key[160];
    UnitPath(key, sizeof key, r.units[i], false);
    UnitPath(path, sizeof path, r.units[i], true);
    // A missing value is created with the default at once. When a read fails, the default is
    // copied again in case the read had touched the buffer.
    if (!RegExists(key) || !RegExists(path)) RegWriteBinary(path, fresh, 8);
    else if (!RegRead(path, saved, 8)) std::memcpy(saved, fresh, 8);
  }
}

// A null `volume` writes the saved bytes back unchanged; otherwise only bytes 4 to 7 are replaced,
// in a copy, so the saved value survives for the restore.
void WriteUnits(const RouteState& r, const DWORD* volume) {
  char path[160];
  for (int i = 0; i < r.unitCount; i++) {
    BYTE bytes[8];
    std::memcpy(bytes, r.unitSaved[i], 8);
    if (volume) std::memcpy(bytes + 4, volume, 4);
    UnitPath(path, sizeof path, r.units[i], true);
    RegWriteBinary(path, bytes, 8);
  }
  CdProbeDevice();
}

void SetLines(RouteState& r, bool saved, DWORD same) {
  for (int i = 0; i < r.lineCount; i++) {
    if (!r.lines[i].handle) continue;
    DWORD v = saved ? r.lines[i].saved : same;
    MIXERCONTROLDETAILS d{24, r.lines[i].controlId, 1, r.lines[i].multipleItems, 4, &v};
    mixerSetControlDetails(r.lines[i].handle, &d, MIXER_SETCONTROLDETAILSF_VALUE);
  }
}

}  // namespace

void OpenRoute(int source, int32_t route, HWND callback, DWORD flags, HWND owner) {
  if (source < 0 || source >= VolumeSourceCount) return;
  RouteState& r = Routes[source];
  std::memset(&r, 0, sizeof r);
  RouteChoice c = Choose(source, route);
  r.kind = c.kind;
  if (c.kind == RouteDevices) OpenDevices(source, r);
  else if (c.kind == RouteRegistry) OpenUnits(r, owner);
  if (c.kind != RouteMixer) return;
  // Stops at the first type that gives a line, since each further attempt would reset lineCount
  // and lose the open handles.
  for (int i = 0; i < c.tryCount && r.lineCount == 0; i++) OpenLines(source, r, c.tryTypes[i], callback, flags);
  if (r.lineCount) return;
  if (c.lastType) {
    OpenLines(source, r, c.lastType, callback, flags);
  } else if (c.deviceFallback) {
    // The kind has to change along with the table, because applying, restoring and the slider all
    // go by it.
    r.kind = RouteDevices;
    r.componentType = 0;
    r.fallback = 1;
    OpenDevices(source, r);
  }
}

// The first line, device or unit speaks for the whole route. On a 0 return `slider` is left
// untouched.
int RouteSlider(int source, int32_t* slider) {
  const RouteState* r = RouteOf(source);
  if (!r) return 0;
  if (r->kind == RouteMixer && r->lineCount) {
    *slider = (int32_t)(r->lines[0].saved * 1000 / 65535);
  } else if (r->kind == RouteDevices && r->deviceCount) {
    // The two words hold the two channels' volumes, and the louder one sets the slider: 0x40008000
    // gives 32768 * 1000 / 65535 = 500.
    DWORD s = r->deviceSaved[0];
    DWORD larger = LoWord(s) > HiWord(s) ? LoWord(s) : HiWord(s);
    *slider = (int32_t)(larger * 1000 / 65535);
  } else if (r->kind == RouteRegistry && r->unitCount) {
    DWORD volume;
    std::memcpy(&volume, r->unitSaved[0] + 4, 4);
    // A stored value beyond 255 comes from outside: the slider stays in range.
    *slider = volume > 255 ? 1000 : (int32_t)(volume * 1000 / 255);
  } else {
    return 0;
  }
  return 1;
}

void ApplyRoute(int source, DWORD v, DWORD registryValue) {
  if (source < 0 || source >= VolumeSourceCount) return;
  RouteState& r = Routes[source];
  if (r.kind == RouteMixer) {
    SetLines(r, false, v);
    r.applied = v;
  } else if (r.kind == RouteDevices) {
    // Multiplying by 65537 copies the value into both words, so 0x8000 becomes 0x80008000. This
    // needs `v` to be at most 65535.
    SetDevices(source, r, nullptr, v * 65537);
  } else if (r.kind == RouteRegistry) {
    WriteUnits(r, &registryValue);
  }
}

void RestoreRoute(int source) {
  if (source < 0 || source >= VolumeSourceCount) return;
  RouteState& r = Routes[source];
  if (r.kind == RouteMixer) {
    SetLines(r, true, 0);
    // The notice this write brings back is the engine's own, not a change
    // by another program.
    if (r.lineCount) r.applied = r.lines[0].saved;
  } else if (r.kind == RouteDevices) {
    SetDevices(source, r, r.deviceSaved, 0);
  } else if (r.kind == RouteRegistry) {
    WriteUnits(r, nullptr);
  }
}

// Restores no volume, so RestoreRoute has to run first if the system's values are to come back.
// The zeroed entry has kind RouteNone, which makes a second close harmless.
void CloseRoute(int source) {
  if (source < 0 || source >= VolumeSourceCount) return;
  RouteState& r = Routes[source];
  if (r.kind == RouteMixer)
    for (int i = 0; i < r.lineCount; i++)
      if (r.lines[i].handle) mixerClose(r.lines[i].handle);
  std::memset(&r, 0, sizeof r);
}

int RouteTakeChange(int source, HMIXER mixer, DWORD control, DWORD* value) {
  if (source < 0 || source >= VolumeSourceCount) return 0;
  RouteState& r = Routes[source];
  if (r.kind != RouteMixer || r.lineCount == 0) return 0;
  RouteLine& first = r.lines[0];
  // Other lines may send notices too, but only the first one is followed, as it is the one
  // RouteSlider reads.
  if (!first.handle || first.handle != mixer || first.controlId != control) return 0;
  DWORD now = 0;
  if (ReadControl(first.handle, first.controlId, first.multipleItems, &now) != MMSYSERR_NOERROR) return 0;
  // Small differences from rounding pass as the engine's own write: after 0x8000 was applied,
  // 0x80FF is ignored while 0x7F00 counts as a change.
  if ((now >> 8) == (r.applied >> 8)) return 0;
  // From here on RestoreRoute gives back the other program's value on this line instead of the one
  // found at opening.
  first.saved = now;
  *value = now;
  return 1;
}
