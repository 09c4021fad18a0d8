// Mixer devices and lines (see mixer_lines.h): one model of devices, lines
// and controls, filled from the host's ALSA elements or by the headless
// tests, and the handle table with its change notices. On the host the
// compact-disc and synthesizer source lines are the engine's own CD and
// MIDI streams: that music is digital streams through our mixer, never the
// card's analog CD input or its synthesizer, which are left alone.
#include "platform/audio/mixer_lines.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/mixer_internal.h"
#include "platform/host/backend.h"
#include "platform/windows/window.h"

namespace {

// One volume control. The id is its position in Device::controls plus one, which FindControl
// relies on. For a host element or an engine stream the value here is not consulted: ControlValue
// asks the source each time.
struct Control {
  DWORD id;
  DWORD type;
  DWORD value;   // the virtual mixer's value
  int element;   // the host element behind it, -1 virtual, EngineCd/EngineMidi a stream's gain
};
// Negative, so that `element >= 0` alone means a host element index, and apart from -1, which
// marks a virtual control.
constexpr int EngineCd = -2, EngineMidi = -3;

bool IsEngineStream(int element) { return element == EngineCd || element == EngineMidi; }
// Answers AudioGainMidi for anything that is not EngineCd, so callers check IsEngineStream first.
AudioGainKind GainOf(int element) { return element == EngineCd ? AudioGainCd : AudioGainMidi; }

// A destination or a source feeding one. Its controls are kept as indexes, not pointers, because
// Device::controls grows while lines are being added and would move its elements.
struct Line {
  DWORD lineId;
  DWORD componentType;
  DWORD dest;
  int source;  // index among the destination's sources, -1 a destination
  std::string name;
  std::vector<size_t> controls;  // indexes into Device::controls
};

// Its index in Devices is the mixer id callers pass. `failCaps` makes mixerGetDevCaps refuse, and
// `host` marks the probed card, which the VirtualMixer calls will not touch.
struct Device {
  std::string name;
  std::vector<Line> lines;
  std::vector<Control> controls;
  bool failCaps = false;
  bool host = false;
};

// An open mixer: the HMIXER is the slot's index plus one, so 0 can mean none. A callback of 0 gets
// no change notices.
struct Handle {
  bool used = false;
  int device = 0;
  HWND callback = 0;
};

// Guards all the tables and flags below. The helpers in this namespace do not take it themselves,
// apart from HostChanged, which arrives on the watcher's thread.
std::recursive_mutex LinesLock;
std::vector<Device> Devices;
std::vector<Handle> Handles;
bool UseHost = false;
bool HostProbed = false;
// Tests: a host card of these elements, their values kept here.
bool FakeHost = false;
// Runs parallel to FakeValues: the same index is the element number stored in Control::element.
std::vector<std::string> FakeNames;
std::vector<DWORD> FakeValues;

// Headless runs keep to the virtual mixer unless told otherwise.
bool HostWanted() { return UseHost || !ClockIsVirtual(); }

// The host's element names and the line each one makes.
struct ElementRole {
  const char* prefix;
  DWORD type;
};
// Matched as prefixes in this order, the first hit winning: "Master Mono" becomes speakers and
// "Microphone" a microphone line.
const ElementRole Roles[] = {
    {"Master", MIXERLINE_COMPONENTTYPE_DST_SPEAKERS},  {"Headphone", MIXERLINE_COMPONENTTYPE_DST_HEADPHONES},
    {"PCM", MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT},       {"Wave", MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT},
    {"Line", MIXERLINE_COMPONENTTYPE_SRC_LINE},
    {"Mic", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},    {"Aux", MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY},
    {"Phone", MIXERLINE_COMPONENTTYPE_SRC_TELEPHONE},   {"PC Speaker", MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER},
    {"Beep", MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER},
};

// Ignores case. 0 means no role, and ProbeHost then makes no line for that element.
DWORD RoleOf(const std::string& name) {
  for (const ElementRole& r : Roles)
    if (strncasecmp(name.c_str(), r.prefix, strlen(r.prefix)) == 0) return r.type;
  return 0;
}

// Source types start at 0x1000. RoleOf's 0 passes this test too, so the caller must rule it out
// first.
bool IsDestination(DWORD type) { return type < 0x1000; }

// Adds a destination when `dest` is negative, else a source of that destination, and returns the
// line id. Destinations number 0, 1, 2 across the device; sources number from 0 within their own
// destination.
DWORD AddLine(Device& d, int dest, DWORD type, const std::string& name) {
  Line l;
  l.componentType = type;
  l.name = name;
  if (dest < 0) {
    int index = 0;
    for (const Line& x : d.lines) index += x.source < 0;
    l.dest = (DWORD)index;
    l.source = -1;
    l.lineId = (DWORD)index;
  } else {
    int index = 0;
    for (const Line& x : d.lines) index += (x.source >= 0 && x.dest == (DWORD)dest);
    l.dest = (DWORD)dest;
    l.source = index;
    // The high word is the source's index plus one, so no source shares an id with a destination.
    // The first source of destination 0 gets 0x00010000, the second 0x00020000, and the first of
    // destination 1 gets 0x00010001.
    l.lineId = ((DWORD)(index + 1) << 16) | (DWORD)dest;
  }
  d.lines.push_back(l);
  return l.lineId;
}

// Attaches a volume control to a line that must already be in the device, found by its id.
void AddVolume(Device& d, DWORD lineId, DWORD value, int element) {
  // The id is taken before the push: the first control gets 1, leaving 0 free to mean no control.
  Control c{(DWORD)d.controls.size() + 1, MIXERCONTROL_CONTROLTYPE_VOLUME, value & 0xFFFF, element};
  d.controls.push_back(c);
  for (Line& l : d.lines)
    if (l.lineId == lineId) l.controls.push_back(d.controls.size() - 1);
}

// The host's card as one mixer device: destinations first, the sources
// connected to the first destination (one without a control when the card
// has sources but no master).
void ProbeHost() {
  if (HostProbed) return;
  // Set before the card is opened, so a failed open is not tried again at every call.
  HostProbed = true;
  std::vector<std::string> names;
  if (FakeHost) {
    names = FakeNames;
  } else if (!AlsaMixerOpen(&names)) {
    names.clear();
  }
  Device d;
  d.name = names.empty() ? "tarvi" : "ALSA default";
  d.host = true;
  for (size_t e = 0; e < names.size(); e++) {
    DWORD type = RoleOf(names[e]);
    // The 0 is only a placeholder, since reads of a host element go to the element itself. `e`
    // stays the index in the full name list even when earlier names made no line.
    if (type && IsDestination(type)) AddVolume(d, AddLine(d, -1, type, names[e]), 0, (int)e);
  }
  // The sources hang on the first destination (one without a control when
  // the card has no master, or there is no card).
  if (d.lines.empty()) AddLine(d, -1, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "Master");
  // The engine's streams come ahead of the card's own sources, so they have fixed ids: CD
  // 0x00010000, synthesizer 0x00020000. They exist even without a card.
  AddVolume(d, AddLine(d, 0, MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, "CD Audio"), 0, EngineCd);
  AddVolume(d, AddLine(d, 0, MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER, "Synthesizer"), 0, EngineMidi);
  // A second pass over the names: had sources been added in the first, the empty check above could
  // not tell that a destination was missing.
  for (size_t e = 0; e < names.size(); e++) {
    DWORD type = RoleOf(names[e]);
    if (type >= 0x1000) AddVolume(d, AddLine(d, 0, type, names[e]), 0, (int)e);
  }
  Devices.push_back(std::move(d));
}

// May append the host device, which can move the others, so take Device pointers only after
// calling it.
std::vector<Device>& Model() {
  if (HostWanted()) ProbeHost();
  return Devices;
}

// Null for 0, a number out of range or a closed slot. The pointer holds only while LinesLock is
// held and no device is added.
Device* OfHandle(HMIXER h) {
  if (h == 0 || h > Handles.size() || !Handles[h - 1].used) return nullptr;
  int id = Handles[h - 1].device;
  return id >= 0 && (size_t)id < Devices.size() ? &Devices[id] : nullptr;
}

Control* FindControl(Device& d, DWORD id) {
  return id >= 1 && id <= d.controls.size() ? &d.controls[id - 1] : nullptr;
}

// The current value, 0-65535, from wherever the control really lives. A stream's gain has two
// sides but a control reports one number, so the louder counts: left 0x4000 and right 0x8000 give
// 0x8000.
DWORD ControlValue(const Control& c) {
  if (IsEngineStream(c.element)) {
    DWORD g = AudioGetGain(GainOf(c.element));
    return LoWord(g) > HiWord(g) ? LoWord(g) : HiWord(g);
  }
  if (c.element < 0) return c.value;
  if (FakeHost) return (size_t)c.element < FakeValues.size() ? FakeValues[(size_t)c.element] : 0;
  return AlsaMixerGet(c.element);
}

// Posts to every window listening on the device, including that of the handle that made the
// change. The message carries the handle and the control id; the receiver reads the new value
// itself.
void Notify(int device, DWORD controlId) {
  for (size_t h = 0; h < Handles.size(); h++)
    if (Handles[h].used && Handles[h].device == device && Handles[h].callback)
      PostMessage(Handles[h].callback, MM_MIXM_CONTROL_CHANGE, (WPARAM)(h + 1), (LPARAM)controlId);
}

// The watcher thread's report: a host element changed.
void HostChanged(int element) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  for (size_t d = 0; d < Devices.size(); d++) {
    // Virtual devices announce their own changes when they are set.
    if (!Devices[d].host) continue;
    for (const Control& c : Devices[d].controls)
      if (c.element == element) Notify((int)d, c.id);
  }
}

// Indexes Devices unchecked: devices are removed only by MixerLinesReset, which empties Handles
// under the same lock.
bool AnyHostCallback() {
  for (const Handle& h : Handles)
    if (h.used && h.callback && Devices[h.device].host) return true;
  return false;
}

// Leaves cConnections at 0; mixerGetLineInfo counts it for destinations. A destination also
// reports source 0, so fdwLine is what tells it from a first source.
void FillLine(const Line& l, MIXERLINE* out) {
  out->dwDestination = l.dest;
  out->dwSource = l.source < 0 ? 0 : (DWORD)l.source;
  out->dwLineID = l.lineId;
  out->fdwLine = l.source < 0 ? 0 : MIXERLINE_LINEF_SOURCE;
  out->dwComponentType = l.componentType;
  out->cControls = (DWORD)l.controls.size();
  out->cConnections = 0;
  std::snprintf(out->szName, sizeof out->szName, "%s", l.name.c_str());
}

}  // namespace

// Going through Model, the first call may probe the host card.
UINT mixerGetNumDevs() {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  return (UINT)Model().size();
}

UINT mixerGetDevCaps(UINT id, MIXERCAPS* caps) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  std::vector<Device>& m = Model();
  if (id >= m.size() || !caps) return MMSYSERR_BADDEVICEID;
  if (m[id].failCaps) return MMSYSERR_NOTSUPPORTED;
  std::snprintf(caps->szPname, sizeof caps->szPname, "%s", m[id].name.c_str());
  caps->cDestinations = 0;
  for (const Line& l : m[id].lines) caps->cDestinations += l.source < 0;
  return MMSYSERR_NOERROR;
}

UINT mixerOpen(HMIXER* out, UINT id, HWND callback, DWORD flags) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  // Cleared first, so a refused open leaves 0, which no call accepts as a handle.
  if (out) *out = 0;
  std::vector<Device>& m = Model();
  if (!out || id >= m.size()) return MMSYSERR_BADDEVICEID;
  Handle h{true, (int)id, (flags & CALLBACK_WINDOW) ? callback : 0};
  // The lowest free slot is reused: with 1 and 2 open, closing 1 makes the next open return 1
  // again.
  size_t slot = 0;
  while (slot < Handles.size() && Handles[slot].used) slot++;
  if (slot == Handles.size()) Handles.push_back(h);
  else Handles[slot] = h;
  *out = (HMIXER)(slot + 1);
  // Only a host card can change behind our back, and only a handle with a window needs telling.
  if (m[id].host && h.callback) AlsaMixerWatch(HostChanged);
  return MMSYSERR_NOERROR;
}

UINT mixerClose(HMIXER mixer) {
  bool watch;
  {
    std::lock_guard<std::recursive_mutex> lock(LinesLock);
    if (!OfHandle(mixer)) return MMSYSERR_INVALHANDLE;
    // The slot is emptied, not erased, since erasing would renumber the handles after it.
    Handles[mixer - 1] = Handle{};
    watch = AnyHostCallback();
  }
  // The watcher reports under the lines' lock: it is stopped outside it.
  if (!watch) AlsaMixerWatch(nullptr);
  return MMSYSERR_NOERROR;
}

int MixerOpenHandles() {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  int n = 0;
  for (const Handle& h : Handles) n += h.used;
  return n;
}

// The flag chooses which fields of `line` are the query; the first matching line then overwrites
// the struct. With two lines of one component type, such as "PCM" and "Wave", the one added first
// answers.
UINT mixerGetLineInfo(HMIXER mixer, MIXERLINE* line, DWORD flags) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  Device* d = OfHandle(mixer);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!line) return MMSYSERR_INVALPARAM;
  for (const Line& l : d->lines) {
    bool match = false;
    switch (flags) {
      case MIXER_GETLINEINFOF_DESTINATION: match = l.source < 0 && l.dest == line->dwDestination; break;
      case MIXER_GETLINEINFOF_SOURCE:
        match = l.source >= 0 && l.dest == line->dwDestination && (DWORD)l.source == line->dwSource;
        break;
      case MIXER_GETLINEINFOF_LINEID: match = l.lineId == line->dwLineID; break;
      case MIXER_GETLINEINFOF_COMPONENTTYPE: match = l.componentType == line->dwComponentType; break;
      default: return MMSYSERR_INVALPARAM;
    }
    if (!match) continue;
    FillLine(l, line);
    if (l.source < 0)
      for (const Line& s : d->lines) line->cConnections += (s.source >= 0 && s.dest == l.dest);
    return MMSYSERR_NOERROR;
  }
  return MIXERR_INVALLINE;
}

// Writes at most `count` controls and reports the number in `got`. Asked for one by type, it stops
// at the first match and fails if there is none; otherwise a line without controls succeeds with
// 0.
UINT mixerGetLineControls(HMIXER mixer, DWORD lineId, DWORD controlType, DWORD flags, MIXERCONTROL* out, DWORD count,
                          DWORD* got) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  if (got) *got = 0;
  Device* d = OfHandle(mixer);
  if (!d) return MMSYSERR_INVALHANDLE;
  for (const Line& l : d->lines) {
    if (l.lineId != lineId) continue;
    DWORD n = 0;
    for (size_t c : l.controls) {
      const Control& ctl = d->controls[c];
      if (flags == MIXER_GETLINECONTROLSF_ONEBYTYPE && ctl.type != controlType) continue;
      if (n >= count) break;
      MIXERCONTROL& m = out[n++];
      m = MIXERCONTROL{};
      m.dwControlID = ctl.id;
      m.dwControlType = ctl.type;
      m.lMaximum = 65535;
      std::snprintf(m.szName, sizeof m.szName, "%s", l.name.c_str());
      if (flags == MIXER_GETLINECONTROLSF_ONEBYTYPE) break;
    }
    if (got) *got = n;
    if (flags == MIXER_GETLINECONTROLSF_ONEBYTYPE && n == 0) return MIXERR_INVALCONTROL;
    return MMSYSERR_NOERROR;
  }
  return MIXERR_INVALLINE;
}

UINT mixerGetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  Device* d = OfHandle(mixer);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!details || !details->paDetails || details->cbDetails < 4 || details->cChannels == 0) return MMSYSERR_INVALPARAM;
  Control* c = FindControl(*d, details->dwControlID);
  if (!c) return MIXERR_INVALCONTROL;
  DWORD v = ControlValue(*c);
  // Controls hold a single value, so each channel gets the same one; paDetails must have room for
  // cChannels DWORDs.
  for (DWORD ch = 0; ch < details->cChannels; ch++) details->paDetails[ch] = v;
  return MMSYSERR_NOERROR;
}

// Only the first channel's value is used, for all sides.
UINT mixerSetControlDetails(HMIXER mixer, const MIXERCONTROLDETAILS* details, DWORD flags) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  Device* d = OfHandle(mixer);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!details || !details->paDetails || details->cbDetails < 4 || details->cChannels == 0) return MMSYSERR_INVALPARAM;
  Control* c = FindControl(*d, details->dwControlID);
  if (!c) return MIXERR_INVALCONTROL;
  // Clamped, not masked: 70000 becomes 65535. The packing for the engine streams below needs it to
  // fit one word.
  DWORD v = details->paDetails[0] > 0xFFFF ? 0xFFFF : details->paDetails[0];
  if (c->element >= 0 && !FakeHost) {
    AlsaMixerSet(c->element, v);  // the host reports the change itself
    return MMSYSERR_NOERROR;
  }
  // The same level goes to both words, left and right: 0x8000 becomes 0x80008000.
  if (IsEngineStream(c->element)) AudioSetGain(GainOf(c->element), v | v << 16);
  else if (c->element >= 0 && (size_t)c->element < FakeValues.size()) FakeValues[(size_t)c->element] = v;
  else c->value = v;
  // No watcher covers these controls, so the notice is posted here.
  Notify(Handles[mixer - 1].device, c->id);
  return MMSYSERR_NOERROR;
}

// Returns the index in Devices, which is also the id that mixerOpen takes.
int VirtualMixerAdd(const char* name) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  Device d;
  d.name = name ? name : "";
  Devices.push_back(std::move(d));
  return (int)Devices.size() - 1;
}

static Device* VirtualDevice(int mixer) {
  return mixer >= 0 && (size_t)mixer < Devices.size() && !Devices[mixer].host ? &Devices[mixer] : nullptr;
}

// Failure is 0xFFFFFFFF because 0 is a real id, that of the first destination.
DWORD VirtualMixerAddDestination(int mixer, DWORD componentType, bool withVolume, DWORD value) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  Device* d = VirtualDevice(mixer);
  if (!d) return 0xFFFFFFFFu;
  DWORD id = AddLine(*d, -1, componentType, "destination");
  if (withVolume) AddVolume(*d, id, value, -1);
  return id;
}

DWORD VirtualMixerAddSource(int mixer, int dest, DWORD componentType, bool withVolume, DWORD value) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  Device* d = VirtualDevice(mixer);
  // A negative `dest` would make AddLine create a destination instead.
  if (!d || dest < 0) return 0xFFFFFFFFu;
  DWORD id = AddLine(*d, dest, componentType, "source");
  if (withVolume) AddVolume(*d, id, value, -1);
  return id;
}

// The id of the line's first volume control, or 0 when the device, line or control is not there.
DWORD VirtualMixerVolumeControl(int mixer, DWORD lineId) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  Device* d = VirtualDevice(mixer);
  if (!d) return 0;
  for (const Line& l : d->lines)
    if (l.lineId == lineId)
      for (size_t c : l.controls)
        if (d->controls[c].type == MIXERCONTROL_CONTROLTYPE_VOLUME) return d->controls[c].id;
  return 0;
}

// Stands for a change made from elsewhere: listeners are notified as they are after
// mixerSetControlDetails. The value is cut to its low 16 bits, not clamped.
void VirtualMixerSetValue(int mixer, DWORD controlId, DWORD value) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  Device* d = VirtualDevice(mixer);
  Control* c = d ? FindControl(*d, controlId) : nullptr;
  if (!c) return;
  c->value = value & 0xFFFF;
  Notify(mixer, controlId);
}

DWORD VirtualMixerValue(int mixer, DWORD controlId) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  Device* d = VirtualDevice(mixer);
  Control* c = d ? FindControl(*d, controlId) : nullptr;
  return c ? c->value : 0;
}

void VirtualMixerFailCaps(int mixer, bool fail) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  if (Device* d = VirtualDevice(mixer)) d->failCaps = fail;
}

// Lets a run on the virtual clock use the host card, from the next call that goes through Model.
// Turning it off does not remove a card already probed.
void MixerUseHost(bool on) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  UseHost = on;
}

void MixerFakeHost(const std::vector<std::string>& elements, DWORD value) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  UseHost = true;
  FakeHost = true;
  // Makes the next Model call probe again, this time from the fake names.
  HostProbed = false;
  FakeNames = elements;
  FakeValues.assign(elements.size(), value & 0xFFFF);
}

// Matches the whole name, case included. 0xFFFFFFFF for an unknown element cannot be mistaken for
// a value, since those stay within 65535.
DWORD MixerFakeHostValue(const char* element) {
  std::lock_guard<std::recursive_mutex> lock(LinesLock);
  for (size_t i = 0; i < FakeNames.size(); i++)
    if (FakeNames[i] == element) return FakeValues[i];
  return 0xFFFFFFFFu;
}

// The tables are emptied under the lock, but the watcher is stopped after it is released, as in
// mixerClose, because HostChanged takes that lock. A report arriving in between finds no devices
// and does nothing. The watcher is stopped before the mixer it watches is closed.
void MixerLinesReset() {
  {
    std::lock_guard<std::recursive_mutex> lock(LinesLock);
    Handles.clear();
    Devices.clear();
    UseHost = false;
    HostProbed = false;
    FakeHost = false;
    FakeNames.clear();
    FakeValues.clear();
  }
  AlsaMixerWatch(nullptr);
  AlsaMixerClose();
  DeviceVolumesReset();
}
