// The volume control (see volume_control.h): the four sources as one
// family, their faders, and the module's start, end and activation steps.
// The routes themselves are volume_routes.cpp.
#include "sound/volume_control.h"

#include "core/base/window_state.h"
#include "platform/audio/mixer_lines.h"
#include "sound/channel_volume.h"
#include "sound/channels.h"
#include "sound/cd_audio.h"
#include "sound/fader_step.h"
#include "sound/midi_music.h"
#include "sound/volume_routes.h"

// Combines each source's slider and fader level into the value its route is given, and moves the
// faders on every tick. Opening a source reads its slider from the route, and later changes reach
// the route through SetSource. Ending a source restores the route and then closes it. Running
// tells whether the routes are in use: the activation and deactivation steps do nothing without
// it. The callback window, its flags and the dialog window are kept because a route change opens
// the new route with them.
int MixerNoCallback = 0;
static VolumeSourceState Sources[VolumeSourceCount];
static int Running = 0;
static HWND CallbackWindow = 0;
static DWORD CallbackFlags = 0;
static HWND DialogWindow = 0;

VolumeSourceState* VolumeSourceOf(int source) {
  return source >= 0 && source < VolumeSourceCount ? &Sources[source] : nullptr;
}

// Maps a slider of 0-1000 to 0-65535: 500 gives 32768, and 1000 gives 65536, which the limit
// brings down to 65535. The 64-bit product cannot overflow for any slider value.
static int64_t SliderScale(const VolumeSourceState& s) {
  int64_t a = (int64_t)s.slider * 65536 / 1000;
  if (a > 65535) a = 65535;
  if (a < 0) a = 0;
  return a;
}

static int64_t FaderOf(const VolumeSourceState& s) {
  return s.faderLevel < 0 ? 0 : s.faderLevel > 65535 ? 65535 : s.faderLevel;
}

DWORD VolumeValueOf(int source) {
  const VolumeSourceState* s = VolumeSourceOf(source);
  if (!s) return 0;
  // Dividing by the full fader level leaves the slider's value unchanged at full fader: 32768 x
  // 65535 / 65535 = 32768.
  return (DWORD)(SliderScale(*s) * FaderOf(*s) / 65535);
}

DWORD RegistryVolumeOf(int source) {
  const VolumeSourceState* s = VolumeSourceOf(source);
  if (!s) return 0;
  // The divisor is 65535 x 256, so the result lies in 0-255: full slider and fader give 255, a
  // slider of 500 gives 128.
  return (DWORD)(SliderScale(*s) * FaderOf(*s) / 16776960);
}

void SetMixerNoCallback(int on) { MixerNoCallback = on; }
void SetVolumeDialogWindow(HWND dialog) { DialogWindow = dialog; }

// The dialogs room's trackbar follower, set at start-up.
static VolumeFollowFn gFollow = nullptr;

void SetVolumeDialogFollower(VolumeFollowFn follow) { gFollow = follow; }
HWND VolumeDialogWindow() { return DialogWindow; }

// The level a source's sound really has when its route controls nothing:
// the engine's own stream at its device volume, or for the main volume the
// output itself, which nothing scales.
static int32_t RealLevel(int s) {
  // All bits set reads as full volume in both words, so the main volume, which queries no device,
  // comes out as 1000.
  DWORD v = 0xFFFFFFFFu;
  if (s == VolumeCdda) auxGetVolume(0, &v);
  else if (s == VolumeMidi) midiOutGetVolume(0, &v);
  else if (s == VolumeWave) waveOutGetVolume(0, &v);
  // The two words are the left and right levels, and the louder one counts: 0x40008000 gives 32768
  // x 1000 / 65535 = 500.
  DWORD larger = LoWord(v) > HiWord(v) ? LoWord(v) : HiWord(v);
  return (int32_t)(larger * 1000 / 65535);
}

// One member of the family, by source.
static void InitSource(int s) {
  VolumeSourceState& v = Sources[s];
  OpenRoute(s, v.route, CallbackWindow, CallbackFlags, DialogWindow);
  int32_t slider;
  // A source whose route found nothing reads its real level, not 0.
  v.slider = RouteSlider(s, &slider) ? slider : RealLevel(s);
  v.faderCounter = v.faderReload = v.faderStep = v.faderEndAction = 0;
  // A full fader leaves the slider alone to decide the level until a fade starts.
  v.faderLevel = 65535;
}

static void SetSource(int s) { ApplyRoute(s, VolumeValueOf(s), RegistryVolumeOf(s)); }
static void RestoreSource(int s) { RestoreRoute(s); }

// The restore must come before the close, since it works on the route that is still open.
static void EndSource(int s) {
  if (!Sources[s].noRestore) RestoreRoute(s);
  CloseRoute(s);
}

// The slider and fader level carry over, so the new route is set to the current level at once.
static void SetSourceRoute(int s, int32_t route) {
  VolumeSourceState& v = Sources[s];
  if (!v.noRestore) RestoreRoute(s);
  CloseRoute(s);
  v.route = route;
  OpenRoute(s, route, CallbackWindow, CallbackFlags, DialogWindow);
  SetSource(s);
}

// The main volume covers all three kinds of sound, so its fade end stops each of them.
static void StopSourceSound(int s) {
  if (s == VolumeMain || s == VolumeCdda) CdStop();
  if (s == VolumeMain || s == VolumeMidi) MidiClose();
  if (s == VolumeMain || s == VolumeWave) SilenceSndPlaySound();
}

static void FaderTick(int s) {
  FaderStepResult r = StepFader(Sources[s]);
  if (r == FaderIdle) return;
  // With ActiveFlag clear the route is left alone; ApplyVolumesOnActivate sends the level reached
  // by then. A fade that ends in a stop still stops the sound.
  if (ActiveFlag) SetSource(s);
  if (r == FaderStopSound) StopSourceSound(s);
}

void InitMainVolume() { InitSource(VolumeMain); }
void InitCddaVolume() { InitSource(VolumeCdda); }
void InitMidiVolume() { InitSource(VolumeMidi); }
void InitWaveVolume() { InitSource(VolumeWave); }
void SetMainVolume() { SetSource(VolumeMain); }
void SetCddaVolume() { SetSource(VolumeCdda); }
void SetMidiVolume() { SetSource(VolumeMidi); }
void SetWaveVolume() { SetSource(VolumeWave); }
void RestoreMainVolume() { RestoreSource(VolumeMain); }
void RestoreCddaVolume() { RestoreSource(VolumeCdda); }
void RestoreMidiVolume() { RestoreSource(VolumeMidi); }
void RestoreWaveVolume() { RestoreSource(VolumeWave); }
void EndMainVolume() { EndSource(VolumeMain); }
void EndCddaVolume() { EndSource(VolumeCdda); }
void EndMidiVolume() { EndSource(VolumeMidi); }
void EndWaveVolume() { EndSource(VolumeWave); }
void SetMainVolumeRoute(int32_t route) { SetSourceRoute(VolumeMain, route); }
void SetCddaVolumeRoute(int32_t route) { SetSourceRoute(VolumeCdda, route); }
void SetMidiVolumeRoute(int32_t route) { SetSourceRoute(VolumeMidi, route); }
void SetWaveVolumeRoute(int32_t route) { SetSourceRoute(VolumeWave, route); }
void MainFaderTick() { FaderTick(VolumeMain); }
void CddaFaderTick() { FaderTick(VolumeCdda); }
void MidiFaderTick() { FaderTick(VolumeMidi); }
void WaveFaderTick() { FaderTick(VolumeWave); }
void DoNothing() {}

void StartVolumeControl(HWND window) {
  // A second start gives the first one's routes back and closes them before
  // opening them again, so no handle is left open and the values it saves
  // are the system's own; the engine's sliders are kept and applied.
  int again = Running;
  int32_t sliders[VolumeSourceCount];
  // Saved here because the Init calls below overwrite each slider with the level read from its
  // route.
  for (int s = 0; s < VolumeSourceCount; s++) sliders[s] = Sources[s].slider;
  StopVolumeControl();
  CallbackWindow = MixerNoCallback ? 0 : window;
  CallbackFlags = MixerNoCallback ? 0 : CALLBACK_WINDOW;
  InitMainVolume();
  InitCddaVolume();
  InitMidiVolume();
  InitWaveVolume();
  if (again)
    for (int s = 0; s < VolumeSourceCount; s++) Sources[s].slider = sliders[s];
  ResetVolumeTables();
  // On a first start this stays 0, so the next call returns at once and the levels just read are
  // not written back. On a second start it is 1, and the kept sliders are applied if ActiveFlag is
  // set.
  Running = again;
  ApplyVolumesOnActivate();
  Running = 1;
}

void StopVolumeControl() {
  if (!Running) return;
  Running = 0;
  EndMainVolume();
  EndCddaVolume();
  EndMidiVolume();
  EndWaveVolume();
  DoNothing();
}

int VolumeControlRunning() { return Running; }

// Closes the routes without restoring their values, unlike StopVolumeControl, and puts the sources
// back to their start values. The dialog follower stays set.
void ClearVolumeControl() {
  for (int s = 0; s < VolumeSourceCount; s++) CloseRoute(s);
  for (VolumeSourceState& v : Sources) v = VolumeSourceState{};
  Running = 0;
  MixerNoCallback = 0;
  CallbackWindow = DialogWindow = 0;
  CallbackFlags = 0;
}

void VolumeTick() {
  MainFaderTick();
  CddaFaderTick();
  MidiFaderTick();
  WaveFaderTick();
  ChannelFaderTick();
}

// The routes stay open, and the sliders and faders keep their values, so ApplyVolumesOnActivate
// can set the same levels again.
void RestoreVolumesOnDeactivate() {
  if (!Running) return;
  for (int s = 0; s < VolumeSourceCount; s++)
    if (!Sources[s].noRestore) RestoreSource(s);
}

void ApplyVolumesOnActivate() {
  if (!Running || !ActiveFlag) return;
  SetMainVolume();
  SetCddaVolume();
  SetMidiVolume();
  SetWaveVolume();
  ApplyChannelVolumes();
}

// A change made outside the engine becomes the source's slider, so 32768 is stored as 500. The
// fader level is untouched and nothing is sent back to the route.
void OnMixerChange(uintptr_t mixer, intptr_t control) {
  for (int s = 0; s < VolumeSourceCount; s++) {
    DWORD value;
    if (!RouteTakeChange(s, (HMIXER)mixer, (DWORD)control, &value)) continue;
    Sources[s].slider = (int32_t)(value * 1000 / 65535);
    if (DialogWindow && gFollow) gFollow(DialogWindow, s, Sources[s].slider);
  }
}
