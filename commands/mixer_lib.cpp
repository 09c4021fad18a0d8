// The mixer lib (opcode 225): the script's side of the volume control (the
// main, CD, MIDI and wave sources: slider, fader level, fader, end action,
// routes, the volume dialog), of the four sound channels (load, play, stop,
// volumes and faders) and of the volume sliders; a wave length query and a
// character lookup.
//
// Volumes above 65535 are stored, then end the program with the row's box;
// a negative volume is stored as 0, since a negative level would wrap the
// channel's unsigned volume product. The uninstaller has no volume control:
// its volume rows read their operands only and its getters give 0.
#include <cstring>

#include "core/base/build.h"
#include "core/script/command_frame.h"
#include "commands/lib_dispatch.h"
#include "core/base/run_state.h"
#include "core/base/window_state.h"
#include "core/base/script_vars.h"
#include "core/script/expr.h"
#include "dialogs/volume_dialog.h"
#include "graphics/window_surface.h"
#include "sound/channel_volume.h"
#include "sound/channels.h"
#include "sound/ogg_dll.h"
#include "sound/slots.h"
#include "sound/stream.h"
#include "sound/volume_control.h"
#include "sound/wave_load.h"

namespace {

bool NoVolume() { return CurrentBuild && !CurrentBuild->hasVolumeControl; }

// What a volume row stores: negatives as 0.
int32_t Stored(int32_t value) { return value < 0 ? 0 : value; }

// Stored already; above 65535 the program ends with `text`.
int32_t TooHigh(int32_t value, const char* text) {
  if (value <= 65535) return 0;
  return CommandFatal(text);
}

using SetSource = void (*)();
const SetSource SetOf[VolumeSourceCount] = {SetMainVolume, SetCddaVolume, SetMidiVolume, SetWaveVolume};

// A source's slider or fader level := value; applied when active.
int32_t SetSourceValue(int source, bool fader, int32_t value, const char* text) {
  VolumeSourceState* s = VolumeSourceOf(source);
  (fader ? s->faderLevel : s->slider) = Stored(value);
  if (int32_t r = TooHigh(value, text)) return r;
  if (ActiveFlag) SetOf[source]();
  return 0;
}

int32_t GetSourceValue(int source, bool fader) {
  if (NoVolume()) return 0;
  const VolumeSourceState* s = VolumeSourceOf(source);
  return fader ? s->faderLevel : s->slider;
}

void SetSourceFader(int source, int32_t step, int32_t interval) {
  VolumeSourceState* s = VolumeSourceOf(source);
  s->faderStep = step;
  s->faderReload = interval;
  s->faderCounter = interval;
}

// Rows with one value: a source's slider or fader level.
template <int Source, bool Fader>
int32_t SourceSetRow(const char* text) {
  int32_t value = EvalExpr();
  if (NoVolume()) return 0;
  return SetSourceValue(Source, Fader, value, text);
}

template <int Source, bool Fader>
int32_t SourceGetRow() {
  int32_t var = EvalExprRef();
  SetVar(var, GetSourceValue(Source, Fader));
  return 0;
}

template <int Source>
int32_t SourceFaderRow() {
  int32_t step = EvalExpr(), interval = EvalExpr();
  if (!NoVolume()) SetSourceFader(Source, step, interval);
  return 0;
}

template <int Source>
int32_t SourceFadeEndRow() {
  int32_t action = EvalExpr();
  if (!NoVolume()) VolumeSourceOf(Source)->faderEndAction = action;
  return 0;
}

// 0: v value, v (ignored).
int32_t _set_cdda_vol() {
  int32_t value = EvalExpr();
  EvalExpr();
  if (NoVolume()) return 0;
  return SetSourceValue(VolumeCdda, false, value, "_set_cdda_vol の値が高すぎますす");
}

// 1: &v value, &v zero.
int32_t _get_cdda_vol() {
  int32_t var = EvalExprRef(), zero = EvalExprRef();
  SetVar(var, GetSourceValue(VolumeCdda, false));
  SetVar(zero, 0);
  return 0;
}

// 2: v value, v (ignored).
int32_t _set_cdda_fader_vol() {
  int32_t value = EvalExpr();
  EvalExpr();
  if (NoVolume()) return 0;
  return SetSourceValue(VolumeCdda, true, value, "_set_cdda_fader_vol の値が高すぎますす");
}

// 3: &v value, &v zero.
int32_t _get_cdda_fader_vol() {
  int32_t var = EvalExprRef(), zero = EvalExprRef();
  SetVar(var, GetSourceValue(VolumeCdda, true));
  SetVar(zero, 0);
  return 0;
}

// 4: v step, v (ignored), v interval, v (ignored).
int32_t _set_cdda_fader() {
  int32_t step = EvalExpr();
  EvalExpr();
  int32_t interval = EvalExpr();
  EvalExpr();
  if (!NoVolume()) SetSourceFader(VolumeCdda, step, interval);
  return 0;
}

// 6: &v ms, v slot. The data size over the average rate, read from a
// canonical 44-byte header; 0 for anything else, an empty slot or a rate of 0.
int32_t _get_wave_length() {
  int32_t var = EvalExprRef(), slot = EvalExpr();
  const SoundImage& img = SoundSlot(slot);
  int32_t ms = 0;
  if (img.size >= 44 && img.bytes.size() >= 44 && std::memcmp(img.bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(img.bytes.data() + 36, "data", 4) == 0) {
    uint32_t data, rate;
    std::memcpy(&data, img.bytes.data() + 40, 4);
    std::memcpy(&rate, img.bytes.data() + 28, 4);
    if (rate) ms = (int32_t)((uint64_t)data * 1000 / rate);
  }
  SetVar(var, ms);
  return 0;
}

// The route and give-back variables of rows 7 and 8: main at first and
// first + 1, CD at + 5 and + 6, MIDI at + 10 and + 11, wave at + 15 and + 16.
constexpr int RouteVarOffset[VolumeSourceCount] = {0, 5, 10, 15};

// 7: &v first.
int32_t _mixer_start() {
  int32_t first = EvalExprRef();
  if (NoVolume()) return 0;
  for (int s = 0; s < VolumeSourceCount; s++) {
    VolumeSourceState* v = VolumeSourceOf(s);
    v->route = GetVar((uint32_t)(first + RouteVarOffset[s]));
    v->noRestore = GetVar((uint32_t)(first + RouteVarOffset[s] + 1)) != 0;
  }
  StartVolumeControl(MainWindowHandle());
  return 0;
}

// 8: &v first, read after the dialog.
int32_t _volume_dialog() {
  if (NoVolume()) {
    EvalExprRef();
    AfterDialog(WaitThenFlush);
    return 1;
  }
  BeginDialogCommand(0);
  RunVolumeDialog(MainWindowHandle());
  int32_t result = EndDialogCommand(0);
  int32_t first = EvalExprRef();
  // Each variable is written only inside the array.
  for (int s = 0; s < VolumeSourceCount; s++) {
    const VolumeSourceState* v = VolumeSourceOf(s);
    SetVar((uint32_t)(first + RouteVarOffset[s]), v->route);
    SetVar((uint32_t)(first + RouteVarOffset[s] + 1), v->noRestore ? 1 : 0);
  }
  return result;
}

// Channel rows: a channel outside 0-3 changes nothing and reads 0.
int32_t SetChannelValue(int32_t channel, bool fader, int32_t value, const char* text) {
  ChannelVolumeState* c = ChannelVolumeOf(channel);
  if (!c) return TooHigh(value, text);
  (fader ? c->faderLevel : c->scriptVolume) = Stored(value);
  if (int32_t r = TooHigh(value, text)) return r;
  if (ActiveFlag) SetChannelVolume(channel);
  return 0;
}

int32_t GetChannelValue(int32_t channel, bool fader) {
  const ChannelVolumeState* c = NoVolume() ? nullptr : ChannelVolumeOf(channel);
  return c ? (fader ? c->faderLevel : c->scriptVolume) : 0;
}

// 33: v channel, v slot.
int32_t _dsound_load_slot() {
  int32_t channel = EvalExpr(), slot = EvalExpr();
  LoadChannelFromSlot(channel, slot);
  return 0;
}

// 34: v channel, s name, v slot.
int32_t _dsound_load_file() {
  int32_t channel = EvalExpr();
  char* name = FetchText(WorkText);
  int32_t slot = EvalExpr();
  return LoadChannelFromFile(name, channel, slot);
}

// 35: v channel, v flags, v priority: the fixed volume 65535, centred.
int32_t _dsound_play() {
  int32_t channel = EvalExpr(), flags = EvalExpr(), priority = EvalExpr();
  PlaySoundChannel(channel, (DWORD)flags, priority, 0, 65535, 0);
  return 0;
}

int32_t _dsound_stop() {
  StopSoundChannel(EvalExpr());
  return 0;
}

int32_t _dsound_stop_all() {
  StopAllSoundChannels();
  return 0;
}

int32_t _dsound_free() {
  FreeSoundChannel(EvalExpr());
  return 0;
}

int32_t _dsound_free_all() {
  if (!NoVolume()) FreeAllSoundChannels();
  return 0;
}

// 40: v rule, v threshold.
int32_t _set_sound_priority() {
  int32_t rule = EvalExpr(), threshold = EvalExpr();
  SetSoundPriority(rule, threshold);
  return 0;
}

int32_t _dsound_is_ready() {
  SetVar(EvalExprRef(), GetSoundMode() == -1 ? 1 : 0);
  return 0;
}

int32_t _dsound_init() {
  if (!NoVolume()) InitDirectSound(MainWindowHandle());
  return 0;
}

// 43: &v, v channel.
int32_t _dsound_get_length() {
  int32_t var = EvalExprRef(), channel = EvalExpr();
  SetVar(var, (int32_t)GetSoundLength(channel));
  return 0;
}

// 44: &v, v channel.
int32_t _dsound_is_playing() {
  int32_t var = EvalExprRef(), channel = EvalExpr();
  SetVar(var, IsSoundPlaying(channel));
  return 0;
}

int32_t _dsound_shutdown() {
  if (!NoVolume()) ShutdownDirectSound();
  return 0;
}

// 46: v channel, v flags, v priority, v slider.
int32_t _dsound_play_slider() {
  int32_t channel = EvalExpr(), flags = EvalExpr(), priority = EvalExpr(), slider = EvalExpr();
  PlaySoundChannel(channel, (DWORD)flags, priority, 1, slider, 0);
  return 0;
}

// 47: v channel, v flags, v priority, v id.
int32_t _dsound_play_id() {
  int32_t channel = EvalExpr(), flags = EvalExpr(), priority = EvalExpr(), id = EvalExpr();
  PlaySoundChannel(channel, (DWORD)flags, priority, 2, id, 0);
  return 0;
}

// Rows 48-51 with a slider number the build has no slider for.
int32_t SliderRowResult(int ok) {
  if (ok) return 0;
  ErrorBox("ミキサースライダーの数が異常です", 0);
  return 1;
}

// 48: v slider, &v variable.
int32_t _mixer_set_slider_var() {
  int32_t slider = EvalExpr(), var = EvalExprRef();
  return NoVolume() ? 0 : SliderRowResult(SetVolumeSliderVar(slider, var));
}

// 49: v slider, v kind.
int32_t _mixer_set_slider_kind() {
  int32_t slider = EvalExpr(), kind = EvalExpr();
  return NoVolume() ? 0 : SliderRowResult(SetVolumeSliderKind(slider, kind));
}

// 50: v slider, s caption.
int32_t _mixer_set_slider_caption() {
  int32_t slider = EvalExpr();
  char* caption = FetchText(WorkText);
  return NoVolume() ? 0 : SliderRowResult(SetVolumeSliderCaption(slider, caption));
}

// 51: v slider, v low, v high.
int32_t _mixer_set_slider_range() {
  int32_t slider = EvalExpr(), low = EvalExpr(), high = EvalExpr();
  return NoVolume() ? 0 : SliderRowResult(SetVolumeSliderRange(slider, low, high));
}

// 52: v channel, v value.
int32_t _mixer_set_dsound_vol() {
  int32_t channel = EvalExpr(), value = EvalExpr();
  return NoVolume() ? 0 : SetChannelValue(channel, false, value, "_mixer_set_dsound_vol の値が高すぎますす");
}

// 53: v channel, &v.
int32_t _mixer_get_dsound_vol() {
  int32_t channel = EvalExpr(), var = EvalExprRef();
  SetVar(var, GetChannelValue(channel, false));
  return 0;
}

// 54: v channel, v value.
int32_t _mixer_set_dsound_fader_vol() {
  int32_t channel = EvalExpr(), value = EvalExpr();
  return NoVolume() ? 0 : SetChannelValue(channel, true, value, "_mixer_set_dsound_fader_vol の値が高すぎますす");
}

// 55: v channel, &v.
int32_t _mixer_get_dsound_fader_vol() {
  int32_t channel = EvalExpr(), var = EvalExprRef();
  SetVar(var, GetChannelValue(channel, true));
  return 0;
}

// 56: v channel, v step, v interval.
int32_t _mixer_set_dsound_fader() {
  int32_t channel = EvalExpr(), step = EvalExpr(), interval = EvalExpr();
  ChannelVolumeState* c = NoVolume() ? nullptr : ChannelVolumeOf(channel);
  if (c) {
    c->faderStep = step;
    c->faderReload = interval;
    c->faderCounter = interval;
  }
  return 0;
}

// 57: v channel, v action.
int32_t _mixer_set_dsound_fade_end() {
  int32_t channel = EvalExpr(), action = EvalExpr();
  ChannelVolumeState* c = NoVolume() ? nullptr : ChannelVolumeOf(channel);
  if (c) c->faderEndAction = action;
  return 0;
}

// 58: v stream, v channel, s name, v slot, v flags, v priority, v slider.
int32_t _dsound_load_play() {
  int32_t stream = EvalExpr(), channel = EvalExpr();
  char* name = FetchText(WorkText);
  int32_t slot = EvalExpr(), flags = EvalExpr(), priority = EvalExpr(), slider = EvalExpr();
  if (stream == 1 && GetSoundMode() == -1)
    return StreamChannelFromFile(name, channel, slot, (DWORD)flags, priority, 1, slider, 0);
  if (int r = LoadChannelFromFile(name, channel, slot)) return r;
  PlaySoundChannel(channel, (DWORD)flags, priority, 1, slider, 0);
  return 0;
}

int32_t _unload_ogg() {
  UnloadOggDll();
  return 0;
}

// 60: v channel, v flags, v priority, v id, v pan.
int32_t _dsound_play_id_pan() {
  int32_t channel = EvalExpr(), flags = EvalExpr(), priority = EvalExpr(), id = EvalExpr(), pan = EvalExpr();
  PlaySoundChannel(channel, (DWORD)flags, priority, 2, id, pan);
  return 0;
}

// 61: &v result, v index, v offset, s text, v ea, v sa, v eb, v sb, v ec,
// v sc, v ra, v rb, v rc, v rd, v re, v rz. The text's byte at index against
// the byte at offset of the strings sa, sb, sc; an index outside the text
// matches nothing.
int32_t _match_char_select() {
  int32_t var = EvalExprRef(), index = EvalExpr(), offset = EvalExpr();
  const char* text = FetchText(WorkText);
  int32_t ea = EvalExpr(), sa = EvalExpr(), eb = EvalExpr(), sb = EvalExpr(), ec = EvalExpr(), sc = EvalExpr();
  int32_t ra = EvalExpr(), rb = EvalExpr(), rc = EvalExpr(), rd = EvalExpr(), re = EvalExpr(), rz = EvalExpr();
  int32_t result = rz;
  if (index >= 0 && (size_t)index <= std::strlen(text)) {
    char c = text[index];
    auto is = [&](int32_t string) { return c == StringVarText(string, offset)[0]; };
    if (ea == 1 && eb == 1 && ec == 1) result = is(sa) ? ra : is(sb) ? rd : is(sc) ? re : rz;
    else if (ea == 1 && eb == 1 && ec == 0) result = is(sa) ? rb : is(sb) ? rc : rz;
    else if (ea == 1 && eb == 0 && ec == 0) result = is(sa) ? ra : rz;
  }
  SetVar(var, result);
  return 0;
}

int32_t Row9() { return SourceSetRow<VolumeMain, false>("_mixer_set_main_vol の値が高すぎますす"); }
int32_t Row11() { return SourceSetRow<VolumeMain, true>("_mixer_set_main_fader_vol の値が高すぎますす"); }
int32_t Row15() { return SourceSetRow<VolumeCdda, false>("_mixer_set_cdda_vol の値が高すぎますす"); }
int32_t Row17() { return SourceSetRow<VolumeCdda, true>("_mixer_set_cdda_fader_vol の値が高すぎますす"); }
int32_t Row21() { return SourceSetRow<VolumeMidi, false>("_mixer_set_midi_vol の値が高すぎますす"); }
int32_t Row23() { return SourceSetRow<VolumeMidi, true>("_mixer_set_midi_fader_vol の値が高すぎますす"); }
int32_t Row27() { return SourceSetRow<VolumeWave, false>("_mixer_set_wave_vol の値が高すぎますす"); }
int32_t Row29() { return SourceSetRow<VolumeWave, true>("_mixer_set_wave_fader_vol の値が高すぎますす"); }

const LibRowEntry MixerRows[] = {
    {0, _set_cdda_vol},
    {1, _get_cdda_vol},
    {2, _set_cdda_fader_vol},
    {3, _get_cdda_fader_vol},
    {4, _set_cdda_fader},
    {5, SourceFadeEndRow<VolumeCdda>},
    {6, _get_wave_length},
    {7, _mixer_start},
    {8, _volume_dialog},
    {9, Row9},
    {10, SourceGetRow<VolumeMain, false>},
    {11, Row11},
    {12, SourceGetRow<VolumeMain, true>},
    {13, SourceFaderRow<VolumeMain>},
    {14, SourceFadeEndRow<VolumeMain>},
    {15, Row15},
    {16, SourceGetRow<VolumeCdda, false>},
    {17, Row17},
    {18, SourceGetRow<VolumeCdda, true>},
    {19, SourceFaderRow<VolumeCdda>},
    {20, SourceFadeEndRow<VolumeCdda>},
    {21, Row21},
    {22, SourceGetRow<VolumeMidi, false>},
    {23, Row23},
    {24, SourceGetRow<VolumeMidi, true>},
    {25, SourceFaderRow<VolumeMidi>},
    {26, SourceFadeEndRow<VolumeMidi>},
    {27, Row27},
    {28, SourceGetRow<VolumeWave, false>},
    {29, Row29},
    {30, SourceGetRow<VolumeWave, true>},
    {31, SourceFaderRow<VolumeWave>},
    {32, SourceFadeEndRow<VolumeWave>},
    {33, _dsound_load_slot},
    {34, _dsound_load_file},
    {35, _dsound_play},
    {36, _dsound_stop},
    {37, _dsound_stop_all},
    {38, _dsound_free},
    {39, _dsound_free_all},
    {40, _set_sound_priority},
    {41, _dsound_is_ready},
    {42, _dsound_init},
    {43, _dsound_get_length},
    {44, _dsound_is_playing},
    {45, _dsound_shutdown},
    {46, _dsound_play_slider},
    {47, _dsound_play_id},
    {48, _mixer_set_slider_var},
    {49, _mixer_set_slider_kind},
    {50, _mixer_set_slider_caption},
    {51, _mixer_set_slider_range},
    {52, _mixer_set_dsound_vol},
    {53, _mixer_get_dsound_vol},
    {54, _mixer_set_dsound_fader_vol},
    {55, _mixer_get_dsound_fader_vol},
    {56, _mixer_set_dsound_fader},
    {57, _mixer_set_dsound_fade_end},
    {58, _dsound_load_play},
    {59, _unload_ogg},
    {60, _dsound_play_id_pan},
    {61, _match_char_select},
};

}  // namespace

extern const LibRowGroup MixerLibRowGroup = {LibMixer, MixerRows, BuildsAll};
