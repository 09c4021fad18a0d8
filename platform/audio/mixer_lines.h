// The computer's volume controls in the manner of the Windows mixer and
// device volume functions.
//
// Mixer devices hold destination lines (speakers, headphones...), each with
// source lines connected to it (wave out, CD, synthesizer...); a line has
// controls, of which the engine uses the volume (0-65535). On a real machine
// the one mixer device is the default ALSA card's simple-mixer elements:
// "Master" and "Headphone" are destinations, "PCM", "Line", "Mic", "Aux",
// "Phone" and "PC Speaker" sources of the first one, next to the compact-disc
// and synthesizer lines, which are the engine's own CD and MIDI streams.
// Headless runs have a scripted virtual mixer instead (none unless a test
// adds one). A control changed by anyone, the program included, posts
// MM_MIXM_CONTROL_CHANGE (handle, control id) to every handle opened with
// CALLBACK_WINDOW on that mixer.
//
// The aux (CD audio), midiOut and waveOut devices are the engine's own CD,
// MIDI and wave streams: their volumes scale those streams in the software
// mixer (low word left, high word right).
#pragma once
#include <string>
#include <vector>
#include <cstdint>

#include "platform/audio/mixer.h"
#include "platform/wintypes.h"

using HMIXER = uint32_t;  // 0 none

constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr UINT MIXERR_INVALLINE = 1024;
constexpr UINT MIXERR_INVALCONTROL = 1025;
constexpr UINT MMSYSERR_INVALHANDLE = 5;
constexpr UINT MMSYSERR_INVALPARAM = 11;

constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_DIGITAL = 1;
constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_LINE = 2;
constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_MONITOR = 3;
constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_SPEAKERS = 4;
constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_HEADPHONES = 5;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_DIGITAL = 0x1001;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_LINE = 0x1002;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE = 0x1003;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER = 0x1004;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC = 0x1005;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_TELEPHONE = 0x1006;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER = 0x1007;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT = 0x1008;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY = 0x1009;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_ANALOG = 0x100A;
constexpr DWORD MIXERLINE_LINEF_SOURCE = 0x80000000u;

constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUTE = 0x20010002;

// mixerGetLineInfo: which line the record's fields name.
constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0;  // dwDestination
constexpr DWORD MIXER_GETLINEINFOF_SOURCE = 1;       // dwDestination, dwSource
constexpr DWORD MIXER_GETLINEINFOF_LINEID = 2;       // dwLineID
constexpr DWORD MIXER_GETLINEINFOF_COMPONENTTYPE = 3;  // dwComponentType: the first such line
// mixerGetLineControls: every control of the line, or the first of a type.
constexpr DWORD MIXER_GETLINECONTROLSF_ALL = 0;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYTYPE = 2;
constexpr DWORD MIXER_SETCONTROLDETAILSF_VALUE = 0;
constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0;

struct MIXERCAPS {
  char szPname[32];
  DWORD cDestinations;
};

struct MIXERLINE {
  DWORD dwDestination;
  DWORD dwSource;
  DWORD dwLineID;
  DWORD fdwLine;
  DWORD dwComponentType;
  DWORD cConnections;
  DWORD cControls;
  char szName[64];
};

struct MIXERCONTROL {
  DWORD dwControlID;
  DWORD dwControlType;
  DWORD cMultipleItems;
  DWORD lMinimum, lMaximum;
  char szName[32];
};

// One unsigned value for every channel of the control.
struct MIXERCONTROLDETAILS {
  DWORD cbStruct;
  DWORD dwControlID;
  DWORD cChannels;
  DWORD cMultipleItems;
  DWORD cbDetails;
  DWORD* paDetails;
};

UINT mixerGetNumDevs();
UINT mixerGetDevCaps(UINT id, MIXERCAPS* caps);
// `callback` gets the change notices when flags hold CALLBACK_WINDOW.
UINT mixerOpen(HMIXER* out, UINT id, HWND callback, DWORD flags);
UINT mixerClose(HMIXER mixer);
UINT mixerGetLineInfo(HMIXER mixer, MIXERLINE* line, DWORD flags);
// Fills up to `count` controls of line `lineId`; *got says how many.
UINT mixerGetLineControls(HMIXER mixer, DWORD lineId, DWORD controlType, DWORD flags, MIXERCONTROL* out, DWORD count,
                          DWORD* got);
UINT mixerGetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags);
UINT mixerSetControlDetails(HMIXER mixer, const MIXERCONTROLDETAILS* details, DWORD flags);
// Open handles (tests: every route closed what it opened).
int MixerOpenHandles();

// Device volumes: aux (CD audio), midiOut, waveOut.
constexpr WORD AUXCAPS_CDAUDIO = 1;
constexpr WORD AUXCAPS_AUXIN = 2;
constexpr DWORD MIDICAPS_VOLUME = 0x1;
constexpr DWORD WAVECAPS_VOLUME = 0x4;
constexpr WORD MM_UNMAPPED_MID = 0xFFFF;

struct DEVICECAPS {
  WORD wMid;
  WORD wPid;
  char szPname[32];
  WORD wTechnology;  // aux devices: AUXCAPS_*
  DWORD dwSupport;   // midiOut / waveOut: *_VOLUME
};
enum DeviceVolumeKind { DeviceAux = 0, DeviceMidiOut = 1, DeviceWaveOut = 2, DeviceVolumeKinds = 3 };
UINT auxGetNumDevs();
UINT midiOutGetNumDevs();
UINT waveOutGetNumDevs();
UINT auxGetDevCaps(UINT id, DEVICECAPS* caps);
UINT midiOutGetDevCaps(UINT id, DEVICECAPS* caps);
UINT waveOutGetDevCaps(UINT id, DEVICECAPS* caps);
UINT auxGetVolume(UINT id, DWORD* volume);
UINT auxSetVolume(UINT id, DWORD volume);
UINT midiOutGetVolume(UINT id, DWORD* volume);
UINT midiOutSetVolume(UINT id, DWORD volume);
UINT waveOutGetVolume(UINT id, DWORD* volume);
UINT waveOutSetVolume(UINT id, DWORD volume);

// Headless: the virtual mixer. A test builds mixers line by line; each line
// added gets a volume control with the given value (`withVolume` false: a
// line without controls). Ids are returned for later changes.
int VirtualMixerAdd(const char* name);  // the new mixer's id
// A destination of `mixer`; its line id.
DWORD VirtualMixerAddDestination(int mixer, DWORD componentType, bool withVolume, DWORD value);
// A source connected to destination `dest` (its index); its line id.
DWORD VirtualMixerAddSource(int mixer, int dest, DWORD componentType, bool withVolume, DWORD value);
// The volume control of a line (0 none).
DWORD VirtualMixerVolumeControl(int mixer, DWORD lineId);
// Another program moves a control (a notice goes to the callback windows).
void VirtualMixerSetValue(int mixer, DWORD controlId, DWORD value);
DWORD VirtualMixerValue(int mixer, DWORD controlId);
// The mixer refuses its caps query (a device that cannot be used).
void VirtualMixerFailCaps(int mixer, bool fail);
// Extra devices of a kind after the engine's own one (a card's own CD
// input, a device the engine must skip...), each with its own volume.
void VirtualDeviceAdd(DeviceVolumeKind kind, const DEVICECAPS& caps, DWORD volume);
DWORD VirtualDeviceVolume(DeviceVolumeKind kind, UINT id);
// Headless runs use the virtual mixer; this switches a headless run to the
// host's mixer (tests of the real path).
void MixerUseHost(bool on);
// Tests: the host's mixer as a card of these ALSA element names (all at
// `value`), kept in memory; the value of one (0xFFFFFFFF when unknown).
void MixerFakeHost(const std::vector<std::string>& elements, DWORD value);
DWORD MixerFakeHostValue(const char* element);
// Closes every handle, forgets the virtual mixer and the host's.
void MixerLinesReset();
