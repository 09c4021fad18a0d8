// The aux (CD audio), midiOut and waveOut devices: device 0 of each is the
// engine's own CD, MIDI or wave stream, whose volume is a gain of the
// software mixer; headless tests may add further devices that only keep a
// volume.
#include <cstdio>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/mixer_internal.h"
#include "platform/audio/mixer_lines.h"

namespace {

// Answers the capability and volume calls of three device kinds through the shared helpers Count,
// Caps, GetVolume and SetVolume. Id 0 goes to the mixer's gain for that kind, so a change there is
// heard in later mix passes; higher ids index the Extra lists, whose volumes are stored and read
// back only. MixLock guards the lists.
struct ExtraDevice {
  DEVICECAPS caps;
  DWORD volume;
};

std::vector<ExtraDevice> Extra[DeviceVolumeKinds];

// Indexed by DeviceVolumeKind, like OwnName below, so both tables must keep the order of that
// enum.
const AudioGainKind GainOfKind[DeviceVolumeKinds] = {AudioGainCd, AudioGainMidi, AudioGainWave};
const char* const OwnName[DeviceVolumeKinds] = {"CD Audio", "Synthesizer", "Wave Out"};

// The built-in device is counted even when no extra was added; with two extras the result is 3 and
// the valid ids are 0 to 2.
UINT Count(DeviceVolumeKind kind) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  return 1 + (UINT)Extra[kind].size();
}

UINT Caps(DeviceVolumeKind kind, UINT id, DEVICECAPS* caps) {
  if (!caps) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  if (id == 0) {
    *caps = DEVICECAPS{};
    caps->wMid = MM_UNMAPPED_MID;
    caps->wPid = (WORD)(kind + 1);
    // snprintf cuts a name that is too long for szPname and still terminates it.
    std::snprintf(caps->szPname, sizeof caps->szPname, "%s", OwnName[kind]);
    caps->wTechnology = kind == DeviceAux ? AUXCAPS_CDAUDIO : 0;
    caps->dwSupport = kind == DeviceMidiOut ? MIDICAPS_VOLUME : kind == DeviceWaveOut ? WAVECAPS_VOLUME : 0;
    return MMSYSERR_NOERROR;
  }
  // Id 0 has returned above, so the unsigned subtraction cannot wrap; id 1 is the first extra.
  if (id - 1 >= Extra[kind].size()) return MMSYSERR_BADDEVICEID;
  *caps = Extra[kind][id - 1].caps;
  return MMSYSERR_NOERROR;
}

// A null pointer is refused before the id is looked at, and a bad id leaves *volume untouched.
UINT GetVolume(DeviceVolumeKind kind, UINT id, DWORD* volume) {
  if (!volume) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  if (id == 0) {
    *volume = AudioGetGain(GainOfKind[kind]);
    return MMSYSERR_NOERROR;
  }
  if (id - 1 >= Extra[kind].size()) return MMSYSERR_BADDEVICEID;
  *volume = Extra[kind][id - 1].volume;
  return MMSYSERR_NOERROR;
}

// AudioSetGain takes MixLock again on this thread, which works because the mutex is recursive. The
// low word is the left gain and the high word the right: 0x8000FFFF plays left in full and right
// at half.
UINT SetVolume(DeviceVolumeKind kind, UINT id, DWORD volume) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  if (id == 0) {
    AudioSetGain(GainOfKind[kind], volume);
    return MMSYSERR_NOERROR;
  }
  if (id - 1 >= Extra[kind].size()) return MMSYSERR_BADDEVICEID;
  Extra[kind][id - 1].volume = volume;
  return MMSYSERR_NOERROR;
}

}  // namespace

UINT auxGetNumDevs() { return Count(DeviceAux); }
UINT midiOutGetNumDevs() { return Count(DeviceMidiOut); }
UINT waveOutGetNumDevs() { return Count(DeviceWaveOut); }
UINT auxGetDevCaps(UINT id, DEVICECAPS* caps) { return Caps(DeviceAux, id, caps); }
UINT midiOutGetDevCaps(UINT id, DEVICECAPS* caps) { return Caps(DeviceMidiOut, id, caps); }
UINT waveOutGetDevCaps(UINT id, DEVICECAPS* caps) { return Caps(DeviceWaveOut, id, caps); }
UINT auxGetVolume(UINT id, DWORD* volume) { return GetVolume(DeviceAux, id, volume); }
UINT auxSetVolume(UINT id, DWORD volume) { return SetVolume(DeviceAux, id, volume); }
UINT midiOutGetVolume(UINT id, DWORD* volume) { return GetVolume(DeviceMidiOut, id, volume); }
UINT midiOutSetVolume(UINT id, DWORD volume) { return SetVolume(DeviceMidiOut, id, volume); }
UINT waveOutGetVolume(UINT id, DWORD* volume) { return GetVolume(DeviceWaveOut, id, volume); }
UINT waveOutSetVolume(UINT id, DWORD volume) { return SetVolume(DeviceWaveOut, id, volume); }

// Appending keeps the ids already given out; the first device added to a kind gets id 1.
void VirtualDeviceAdd(DeviceVolumeKind kind, const DEVICECAPS& caps, DWORD volume) {
  if (kind < 0 || kind >= DeviceVolumeKinds) return;
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Extra[kind].push_back(ExtraDevice{caps, volume});
}

// An unknown kind or id gives 0, the same answer as a device turned down to 0.
DWORD VirtualDeviceVolume(DeviceVolumeKind kind, UINT id) {
  DWORD v = 0;
  if (kind >= 0 && kind < DeviceVolumeKinds) GetVolume(kind, id, &v);
  return v;
}

// Drops the extra devices only; the gains behind each device 0 keep their values here and are
// restored by AudioReset.
void DeviceVolumesReset() {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  for (auto& e : Extra) e.clear();
}
