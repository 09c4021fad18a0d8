// The volume control over the headless virtual mixer and the engine's own
// device volumes: route choice, start values, apply and give back, change
// notices, faders, the CD driver's registry route.
#include <gtest/gtest.h>

#include <cstring>

#include "app/wndproc.h"
#include "dialogs/volume_dialog.h"
#include "files/registry.h"
#include "platform/audio/mixer_lines.h"
#include "platform/media/cd_drive.h"
#include "platform/toolkit/dialog.h"
#include "resources/dialog_templates.h"
#include "sound/volume_control.h"
#include "sound/volume_routes.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/test_window.h"

using namespace snd;

namespace {

constexpr DWORD Spk = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, Hp = MIXERLINE_COMPONENTTYPE_DST_HEADPHONES,
                Dig = MIXERLINE_COMPONENTTYPE_DST_DIGITAL, LineOut = MIXERLINE_COMPONENTTYPE_DST_LINE,
                Mon = MIXERLINE_COMPONENTTYPE_DST_MONITOR;
constexpr DWORD SrcCd = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, SrcAux = MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY,
                SrcDigital = MIXERLINE_COMPONENTTYPE_SRC_DIGITAL, SrcSynth = MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER,
                SrcWave = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, SrcLine = MIXERLINE_COMPONENTTYPE_SRC_LINE;

const char CdKey[] = "2:\\System\\CurrentControlSet\\Control\\MediaResources\\mci\\cdaudio";

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

}  // namespace

struct VolumeControl : SoundTest {
  HWND window = 0;
  void SetUp() override {
    SoundTest::SetUp();
    window = sb::OpenTestWindow("VolumeTest", PlainProc, 0, 0, 320, 240);
    ASSERT_NE(window, 0u);
    ClearVolumeControl();
    ResetVolumeTables();
    ActiveFlag = 1;
    // A machine with CD volume settings has a drive (here without a disc):
    // writing them opens the CD device once.
    CdDriveSetSource("/dev/null");
  }
  void TearDown() override {
    StopVolumeControl();
    ClearVolumeControl();
    CdDriveSetSource(nullptr);
    ActiveFlag = 0;
    SoundTest::TearDown();
  }
  // Hands the queued change notices to the volume control; how many came.
  int Deliver() {
    MSG m;
    int n = 0;
    while (PeekMessage(&m, 0, MM_MIXM_CONTROL_CHANGE, MM_MIXM_CONTROL_CHANGE, PM_REMOVE)) {
      OnMixerChange(m.wParam, m.lParam);
      n++;
    }
    return n;
  }
  void Start(int32_t main, int32_t cd, int32_t midi, int32_t wave) {
    int32_t routes[] = {main, cd, midi, wave};
    for (int s = 0; s < VolumeSourceCount; s++) VolumeSourceOf(s)->route = routes[s];
    StartVolumeControl(window);
  }
  int32_t Slider(int s) { return VolumeSourceOf(s)->slider; }
};

TEST_F(VolumeControl, EngineValueFollowsTheFormula) {
  struct Case {
    int32_t slider, fader;
    DWORD value, registry;
  } cases[] = {{1000, 65535, 65535, 255}, {500, 65535, 32768, 128}, {0, 65535, 0, 0},
               {1000, 32768, 32768, 128}, {2000, 65535, 65535, 255}, {-5, 65535, 0, 0}};
  for (const Case& c : cases) {
    VolumeSourceOf(VolumeMain)->slider = c.slider;
    VolumeSourceOf(VolumeMain)->faderLevel = c.fader;
    EXPECT_EQ(VolumeValueOf(VolumeMain), c.value) << c.slider << " " << c.fader;
    EXPECT_EQ(RegistryVolumeOf(VolumeMain), c.registry) << c.slider << " " << c.fader;
  }
}

// Each row: the destination types of the one mixer, the main route, and the
// component type and line count the route ends with.
TEST_F(VolumeControl, MainRouteChoice) {
  struct Case {
    std::vector<DWORD> dests;
    int32_t route;
    DWORD type;
    int lines;
  } cases[] = {
      {{LineOut, Hp, Spk}, 0, Spk, 1}, {{LineOut, Hp}, 0, Hp, 1},   {{LineOut, Dig}, 0, Dig, 1},
      {{LineOut}, 0, LineOut, 1},      {{Mon, 7}, 0, Mon, 1},      {{7}, 0, Mon, 0},
      {{}, 0, Mon, 0},                 {{Spk, Mon}, 4, Mon, 1},    {{Spk, 8}, 9, 8, 1},
      {{Spk}, 1, 0, 0},                {{Spk}, 10, 0, 0},          {{Spk}, -1, 0, 0},
  };
  for (const Case& c : cases) {
    MixerLinesReset();
    ClearVolumeControl();
    if (!c.dests.empty()) {
      int m = VirtualMixerAdd("card");
      for (DWORD t : c.dests) VirtualMixerAddDestination(m, t, true, 0x4000);
    }
    Start(c.route, 3, 2, 2);
    const RouteState* r = RouteOf(VolumeMain);
    EXPECT_EQ(r->componentType, c.type) << "route " << c.route << " first " << (c.dests.empty() ? 0 : c.dests[0]);
    EXPECT_EQ(r->lineCount, c.lines) << "route " << c.route;
    if (c.lines) EXPECT_EQ(Slider(VolumeMain), 0x4000 * 1000 / 65535);
    StopVolumeControl();
    EXPECT_EQ(MixerOpenHandles(), 0);
  }
}

TEST_F(VolumeControl, UnusableMixersAndLinesAreLeftOut) {
  int broken = VirtualMixerAdd("no caps");
  VirtualMixerAddDestination(broken, Spk, true, 100);
  VirtualMixerFailCaps(broken, true);
  int mute = VirtualMixerAdd("no volume");
  VirtualMixerAddDestination(mute, Spk, false, 0);
  int good = VirtualMixerAdd("good");
  VirtualMixerAddDestination(good, Spk, true, 65535);
  Start(0, 3, 2, 2);
  const RouteState* r = RouteOf(VolumeMain);
  ASSERT_EQ(r->lineCount, 1);
  EXPECT_EQ(r->lines[0].mixerId, (UINT)good);
  EXPECT_EQ(Slider(VolumeMain), 1000);
  EXPECT_EQ(MixerOpenHandles(), 1);
}

// Source routes: the sources found on a mixer of two destinations (each
// destination carries the source, so one mixer gives two lines).
TEST_F(VolumeControl, SourceRouteChoice) {
  struct Case {
    int source;
    std::vector<DWORD> sources;
    int32_t route;
    int kind;
    DWORD type;
    int lines;
  } cases[] = {
      {VolumeCdda, {SrcAux, SrcCd}, 0, RouteMixer, SrcCd, 2},
      {VolumeCdda, {SrcAux, SrcLine}, 0, RouteMixer, SrcAux, 2},
      {VolumeCdda, {SrcLine}, 0, RouteMixer, SrcDigital, 0},
      {VolumeCdda, {SrcDigital}, 0, RouteMixer, SrcDigital, 2},
      {VolumeCdda, {SrcLine}, 5, RouteMixer, SrcLine, 2},
      {VolumeCdda, {SrcCd}, 1, RouteDevices, 0, 0},
      {VolumeCdda, {SrcCd}, 3, RouteNone, 0, 0},
      {VolumeCdda, {SrcCd}, 14, RouteNone, 0, 0},
      {VolumeMidi, {SrcSynth}, 0, RouteMixer, SrcSynth, 2},
      {VolumeMidi, {SrcWave}, 0, RouteDevices, 0, 0},
      {VolumeMidi, {SrcWave}, 10, RouteMixer, SrcWave, 2},
      {VolumeMidi, {SrcWave}, 2, RouteNone, 0, 0},
      {VolumeWave, {SrcWave, SrcSynth}, 0, RouteMixer, SrcWave, 2},
      {VolumeWave, {SrcSynth}, 0, RouteDevices, 0, 0},
      {VolumeWave, {SrcSynth}, 6, RouteMixer, SrcSynth, 2},
      {VolumeWave, {SrcSynth}, 13, RouteNone, 0, 0},
  };
  for (const Case& c : cases) {
    MixerLinesReset();
    ClearVolumeControl();
    int m = VirtualMixerAdd("card");
    VirtualMixerAddDestination(m, Spk, true, 65535);
    VirtualMixerAddDestination(m, 7, true, 65535);
    for (int d = 0; d < 2; d++)
      for (DWORD t : c.sources) VirtualMixerAddSource(m, d, t, true, 0x8000);
    int32_t routes[] = {1, 3, 2, 2};
    routes[c.source] = c.route;
    Start(routes[0], routes[1], routes[2], routes[3]);
    const RouteState* r = RouteOf(c.source);
    std::string what = "source " + std::to_string(c.source) + " route " + std::to_string(c.route);
    EXPECT_EQ(r->kind, c.kind) << what;
    EXPECT_EQ(r->componentType, c.type) << what;
    EXPECT_EQ(r->lineCount, c.lines) << what;
    if (c.kind == RouteDevices) {
      EXPECT_EQ(r->deviceCount, 1) << what;
      EXPECT_EQ(r->fallback, c.route == 0) << what;
      EXPECT_EQ(Slider(c.source), 1000) << what;  // the engine's streams start at full volume
    }
    if (c.lines) EXPECT_EQ(Slider(c.source), 0x8000 * 1000 / 65535) << what;
    StopVolumeControl();
    EXPECT_EQ(MixerOpenHandles(), 0) << what;
  }
}

TEST_F(VolumeControl, DeviceListsSkipTheExcludedDeviceAndThoseWithoutVolume) {
  DEVICECAPS skipped{26, 16, "skipped", 0, WAVECAPS_VOLUME};
  DEVICECAPS fixed{1, 2, "fixed", 0, 0};
  DEVICECAPS card{1, 3, "card", 0, WAVECAPS_VOLUME};
  VirtualDeviceAdd(DeviceWaveOut, skipped, 0x1111);
  VirtualDeviceAdd(DeviceWaveOut, fixed, 0x2222);
  VirtualDeviceAdd(DeviceWaveOut, card, MakeLong(0x1000, 0x3000));
  Start(1, 3, 2, 1);
  const RouteState* r = RouteOf(VolumeWave);
  ASSERT_EQ(r->deviceCount, 2);
  EXPECT_EQ(r->devices[0], 0u);
  EXPECT_EQ(r->devices[1], 3u);
  VolumeSourceOf(VolumeWave)->slider = 500;
  SetWaveVolume();
  EXPECT_EQ(AudioGetGain(AudioGainWave), 32768u * 65537);
  EXPECT_EQ(VirtualDeviceVolume(DeviceWaveOut, 3), 32768u * 65537);
  EXPECT_EQ(VirtualDeviceVolume(DeviceWaveOut, 1), 0x1111u);
  StopVolumeControl();
  EXPECT_EQ(AudioGetGain(AudioGainWave), 0xFFFFFFFFu);
  EXPECT_EQ(VirtualDeviceVolume(DeviceWaveOut, 3), MakeLong(0x1000, 0x3000));
}

// The device route scales the engine's own wave output.
TEST_F(VolumeControl, WaveDeviceRouteScalesTheMix) {
  StartMixer();
  Start(1, 3, 2, 1);
  VolumeSourceOf(VolumeWave)->slider = 250;
  SetWaveVolume();
  std::vector<int16_t> pcm(4410 * 2, 8000);
  ASSERT_EQ(sndPlaySound(RiffFile(2, 44100, 16, Pcm16(pcm)).data(), (DWORD)(44 + pcm.size() * 2), SND_MEMORY | SND_ASYNC), 1);
  std::vector<int16_t> out = Run(50);
  ASSERT_GT(out.size(), 100u);
  // 250 of 1000 is 16384 of 65535: a quarter, less a hair.
  EXPECT_NEAR(out[20], 8000 * 16384 / 65536, 2);
}

TEST_F(VolumeControl, ApplyGiveBackAndActivation) {
  int m = VirtualMixerAdd("card");
  DWORD master = VirtualMixerVolumeControl(m, VirtualMixerAddDestination(m, Spk, true, 40000));
  DWORD wave = VirtualMixerVolumeControl(m, VirtualMixerAddSource(m, 0, SrcWave, true, 30000));
  Start(0, 3, 2, 0);
  VolumeSourceOf(VolumeWave)->noRestore = 1;
  EXPECT_EQ(Slider(VolumeMain), 40000 * 1000 / 65535);
  VolumeSourceOf(VolumeMain)->slider = 500;
  VolumeSourceOf(VolumeWave)->slider = 250;
  SetMainVolume();
  SetWaveVolume();
  EXPECT_EQ(VirtualMixerValue(m, master), 32768u);
  EXPECT_EQ(VirtualMixerValue(m, wave), 16384u);
  Deliver();  // the engine's own writes come back and change nothing
  EXPECT_EQ(Slider(VolumeMain), 500);
  // Losing the focus gives the saved value back, except where the script
  // asked to keep the engine's; the notice that brings is no change.
  ActiveFlag = 0;
  RestoreVolumesOnDeactivate();
  EXPECT_EQ(VirtualMixerValue(m, master), 40000u);
  EXPECT_EQ(VirtualMixerValue(m, wave), 16384u);
  EXPECT_GT(Deliver(), 0);
  EXPECT_EQ(Slider(VolumeMain), 500);
  ActiveFlag = 1;
  ApplyVolumesOnActivate();
  EXPECT_EQ(VirtualMixerValue(m, master), 32768u);
  StopVolumeControl();
  EXPECT_EQ(VirtualMixerValue(m, master), 40000u);
  EXPECT_EQ(VirtualMixerValue(m, wave), 16384u);
  EXPECT_EQ(MixerOpenHandles(), 0);
  EXPECT_EQ(VolumeControlRunning(), 0);
}

TEST_F(VolumeControl, ChangesByOtherPrograms) {
  int m = VirtualMixerAdd("card");
  DWORD master = VirtualMixerVolumeControl(m, VirtualMixerAddDestination(m, Spk, true, 0x8000));
  Start(0, 3, 2, 2);
  SetMainVolume();
  Deliver();
  ASSERT_EQ(RouteOf(VolumeMain)->applied, 0x8000u * 1000 / 65535 * 65536 / 1000);
  DWORD applied = RouteOf(VolumeMain)->applied;
  int32_t slider = Slider(VolumeMain);
  // The same high byte: ignored.
  VirtualMixerSetValue(m, master, (applied & 0xFF00) | 0xFF);
  EXPECT_EQ(Deliver(), 1);
  EXPECT_EQ(Slider(VolumeMain), slider);
  // A new high byte: taken as the engine's value and as the one given back.
  VirtualMixerSetValue(m, master, 0x2000);
  EXPECT_EQ(Deliver(), 1);
  EXPECT_EQ(Slider(VolumeMain), 0x2000 * 1000 / 65535);
  StopVolumeControl();
  EXPECT_EQ(VirtualMixerValue(m, master), 0x2000u);
}

TEST_F(VolumeControl, NoCallbackMeansNoNotices) {
  int m = VirtualMixerAdd("card");
  DWORD master = VirtualMixerVolumeControl(m, VirtualMixerAddDestination(m, Spk, true, 0x8000));
  SetMixerNoCallback(1);
  Start(0, 3, 2, 2);
  VirtualMixerSetValue(m, master, 0x1000);
  EXPECT_EQ(Deliver(), 0);
  EXPECT_EQ(Slider(VolumeMain), 0x8000 * 1000 / 65535);
}

// A second start without a stop closes what the first opened and saves the
// system's own value, not the engine's; the sliders stay.
TEST_F(VolumeControl, SecondStartReopens) {
  int m = VirtualMixerAdd("card");
  DWORD master = VirtualMixerVolumeControl(m, VirtualMixerAddDestination(m, Spk, true, 50000));
  Start(0, 3, 2, 2);
  VolumeSourceOf(VolumeMain)->slider = 100;
  SetMainVolume();
  StartVolumeControl(window);
  EXPECT_EQ(MixerOpenHandles(), 1);
  EXPECT_EQ(RouteOf(VolumeMain)->lines[0].saved, 50000u);
  EXPECT_EQ(Slider(VolumeMain), 100);
  EXPECT_EQ(VirtualMixerValue(m, master), VolumeValueOf(VolumeMain));
  StopVolumeControl();
  EXPECT_EQ(VirtualMixerValue(m, master), 50000u);
}

TEST_F(VolumeControl, SourceFaders) {
  int m = VirtualMixerAdd("card");
  DWORD master = VirtualMixerVolumeControl(m, VirtualMixerAddDestination(m, Spk, true, 65535));
  Start(0, 3, 2, 1);
  VolumeSourceState* v = VolumeSourceOf(VolumeMain);
  // Down by a tenth each tick: the tenth step leaves 5, the eleventh reaches
  // the limit.
  v->faderStep = -6553;
  v->faderReload = v->faderCounter = 1;
  for (int i = 0; i < 10; i++) VolumeTick();
  EXPECT_EQ(v->faderLevel, 5);
  EXPECT_EQ(v->faderCounter, 1);
  EXPECT_EQ(VirtualMixerValue(m, master), VolumeValueOf(VolumeMain));
  VolumeTick();
  EXPECT_EQ(v->faderLevel, 0);
  EXPECT_EQ(v->faderCounter, 0);
  EXPECT_EQ(VirtualMixerValue(m, master), 0u);
  // Up from 0 by 65535 every second tick: the first step lands on the
  // limit, the second reaches it and stops the wave voice.
  StartMixer();
  VolumeSourceState* w = VolumeSourceOf(VolumeWave);
  w->faderLevel = 0;
  w->faderStep = 65535;
  w->faderReload = w->faderCounter = 2;
  w->faderEndAction = 1;
  std::vector<int16_t> pcm(44100 * 2, 1000);
  ASSERT_EQ(sndPlaySound(RiffFile(2, 44100, 16, Pcm16(pcm)).data(), (DWORD)(44 + pcm.size() * 2), SND_MEMORY | SND_ASYNC), 1);
  for (int i = 0; i < 2; i++) VolumeTick();
  EXPECT_EQ(w->faderLevel, 65535);
  EXPECT_EQ(w->faderCounter, 2);
  EXPECT_EQ(VoiceIsPlaying(), 1);
  for (int i = 0; i < 2; i++) VolumeTick();
  EXPECT_EQ(w->faderCounter, 0);
  EXPECT_EQ(VoiceIsPlaying(), 0);
  // Inactive: the level steps but nothing is written.
  ActiveFlag = 0;
  v->faderStep = 1000;
  v->faderCounter = 1;
  VolumeTick();
  EXPECT_EQ(v->faderLevel, 1000);
  EXPECT_EQ(VirtualMixerValue(m, master), 0u);
}

TEST_F(VolumeControl, RegistryRouteWithoutTheDriverKey) {
  BoxQueueAnswer(IDOK);
  Start(1, 2, 2, 2);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_NE(BoxLog()[0].text.find((const char*)u8"設定が出来ません"), std::string::npos);
  EXPECT_EQ(BoxLog()[0].flags, (UINT)MB_ICONEXCLAMATION);
  EXPECT_EQ(RouteOf(VolumeCdda)->unitCount, 0);
}

TEST_F(VolumeControl, RegistryRouteUnits) {
  char path[200];
  std::snprintf(path, sizeof path, "%s\\unit 0\\Volume Settings", CdKey);
  BYTE unit0[8] = {9, 0, 0, 0, 51, 0, 0, 0};
  ASSERT_EQ(RegWriteBinary(path, unit0, 8), 1);
  std::snprintf(path, sizeof path, "%s\\unit 2\\Other", CdKey);
  ASSERT_EQ(RegWriteDword(path, 1), 1);
  Start(1, 2, 2, 2);
  const RouteState* r = RouteOf(VolumeCdda);
  ASSERT_EQ(r->unitCount, 2);
  EXPECT_EQ(r->units[0], 0);
  EXPECT_EQ(r->units[1], 2);
  EXPECT_EQ(Slider(VolumeCdda), 200);
  // Unit 2 had no value: it was given (2, 255).
  BYTE got[8];
  std::snprintf(path, sizeof path, "%s\\unit 2\\Volume Settings", CdKey);
  ASSERT_EQ(RegRead(path, got, 8), 1);
  EXPECT_EQ(got[0], 2);
  EXPECT_EQ(got[4], 255);
  VolumeSourceOf(VolumeCdda)->slider = 1000;
  SetCddaVolume();
  std::snprintf(path, sizeof path, "%s\\unit 0\\Volume Settings", CdKey);
  ASSERT_EQ(RegRead(path, got, 8), 1);
  EXPECT_EQ(got[0], 9);  // the first word stays
  EXPECT_EQ(got[4], 255);
  StopVolumeControl();
  ASSERT_EQ(RegRead(path, got, 8), 1);
  EXPECT_EQ(std::memcmp(got, unit0, 8), 0);
  EXPECT_TRUE(BoxLog().empty()) << BoxLog().front().text;
}

TEST_F(VolumeControl, RegistryRouteAsksForTheDrives) {
  InstallDialogTemplates();
  ASSERT_EQ(RegWriteDword((std::string(CdKey) + "\\Other").c_str(), 1), 1);
  DialogClearAnswers();
  // Cancel: no units, and nothing written.
  ASSERT_EQ(DialogQueueAction("116 select 1020 3"), 1);
  ASSERT_EQ(DialogQueueAction("116 press 2"), 1);
  Start(1, 2, 2, 2);
  EXPECT_EQ(RouteOf(VolumeCdda)->unitCount, 0);
  StopVolumeControl();
  ClearVolumeControl();
  ASSERT_EQ(DialogQueueAction("116 select 1020 3"), 1);
  ASSERT_EQ(DialogQueueAction("116 press 1"), 1);
  Start(1, 2, 2, 2);
  const RouteState* r = RouteOf(VolumeCdda);
  ASSERT_EQ(r->unitCount, 3);
  EXPECT_EQ(r->units[2], 2);
  EXPECT_EQ(Slider(VolumeCdda), 1000);
  EXPECT_EQ(DialogAnswersLeft(), 0);
  DialogClearAnswers();
}

TEST_F(VolumeControl, RouteChangeGivesBackTheOldRouteFirst) {
  int m = VirtualMixerAdd("card");
  DWORD master = VirtualMixerVolumeControl(m, VirtualMixerAddDestination(m, Spk, true, 60000));
  DWORD line = VirtualMixerVolumeControl(m, VirtualMixerAddDestination(m, LineOut, true, 20000));
  Start(0, 3, 2, 2);
  VolumeSourceOf(VolumeMain)->slider = 500;
  SetMainVolume();
  SetMainVolumeRoute(3);  // line out
  EXPECT_EQ(VirtualMixerValue(m, master), 60000u);
  EXPECT_EQ(VirtualMixerValue(m, line), 32768u);
  EXPECT_EQ(Slider(VolumeMain), 500);
  EXPECT_EQ(MixerOpenHandles(), 1);
  SetMainVolumeRoute(1);  // none
  EXPECT_EQ(VirtualMixerValue(m, line), 20000u);
  EXPECT_EQ(MixerOpenHandles(), 0);
}

// The host's mixer: a machine without a card offers no mixer, and either
// way the control starts and ends cleanly.
TEST_F(VolumeControl, HostMixer) {
  MixerUseHost(true);
  UINT n = mixerGetNumDevs();
  Start(0, 0, 0, 0);
  if (n == 0) EXPECT_EQ(RouteOf(VolumeMain)->lineCount, 0);
  StopVolumeControl();
  EXPECT_EQ(MixerOpenHandles(), 0);
}

// On the host the CD and MIDI music are the engine's own streams: their
// volumes on the automatic route and on their own lines are those streams'
// levels, with a card (whose analog CD, synthesizer, auxiliary and line
// inputs stay as they were) or without one; the end gives the level back.
TEST_F(VolumeControl, CdAndMidiVolumesOnTheHostAreTheEnginesStreams) {
  struct Music {
    const char* name;
    int source;
    DWORD line;
    AudioGainKind gain;
    void (*apply)();
  } musics[] = {{"cd", VolumeCdda, SrcCd, AudioGainCd, SetCddaVolume},
                {"midi", VolumeMidi, SrcSynth, AudioGainMidi, SetMidiVolume}};
  struct Case {
    bool card;
    int32_t route;
  } cases[] = {{true, 0}, {true, 8}, {false, 0}, {false, 8}};
  for (const Music& m : musics) {
    for (const Case& c : cases) {
      int32_t route = c.route == 8 && m.source == VolumeMidi ? 6 : c.route;  // the synthesizer line
      SCOPED_TRACE(std::string(m.name) + " card " + std::to_string(c.card) + " route " + std::to_string(route));
      StopVolumeControl();
      ClearVolumeControl();
      MixerLinesReset();
      if (c.card)
        MixerFakeHost({"Master", "PCM", "CD", "Synth", "MIDI", "Aux", "Line", "Mic"}, 40000);
      else
        MixerUseHost(true);
      AudioSetGain(m.gain, MakeLong(0xC000, 0xC000));
      if (m.source == VolumeCdda)
        Start(1, route, 2, 2);
      else
        Start(1, 2, route, 2);
      const RouteState* r = RouteOf(m.source);
      EXPECT_EQ(r->componentType, m.line);
      ASSERT_EQ(r->lineCount, 1);
      EXPECT_EQ(Slider(m.source), 0xC000 * 1000 / 65535);
      VolumeSourceOf(m.source)->slider = 500;
      m.apply();
      EXPECT_EQ(AudioGetGain(m.gain), MakeLong(32768, 32768));
      for (const char* input : {"CD", "Synth", "MIDI", "Aux", "Line", "Mic"})
        EXPECT_EQ(MixerFakeHostValue(input), c.card ? 40000u : 0xFFFFFFFFu) << input;
      StopVolumeControl();
      EXPECT_EQ(AudioGetGain(m.gain), MakeLong(0xC000, 0xC000));
      EXPECT_EQ(MixerOpenHandles(), 0);
    }
  }
}

// A source whose route controls nothing reads the level its sound has:
// the engine's own stream at its device volume, the main output at full.
TEST_F(VolumeControl, UncontrolledSourcesReadTheirRealLevel) {
  ASSERT_EQ(auxSetVolume(0, MakeLong(0x8000, 0x8000)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutSetVolume(0, MakeLong(0x4000, 0x2000)), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutSetVolume(0, 0xFFFFFFFFu), MMSYSERR_NOERROR);
  Start(1, 3, 2, 2);
  EXPECT_EQ(Slider(VolumeMain), 1000);
  EXPECT_EQ(Slider(VolumeCdda), 0x8000 * 1000 / 65535);
  EXPECT_EQ(Slider(VolumeMidi), 0x4000 * 1000 / 65535);
  EXPECT_EQ(Slider(VolumeWave), 1000);
}
