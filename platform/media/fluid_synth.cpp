// The MIDI module's synthesizer on FluidSynth: one synthesizer with its
// SoundFont for the process and at most one player, timed by the samples
// rendered so a play follows the mix that pulls it. The "sequencer" device
// holds its lock around every call.
//
// Level: FluidSynth's own gain (0.2) leaves General MIDI music far below
// CD audio and waves at the same volume. At 0.5 a piece of a handful of
// instruments sits within a few decibels of them; the few passages where
// many loud voices add up beyond full scale go through a peak limiter
// (instant attack, 200 ms release, ceiling 1 dB under full scale) instead
// of being clipped.
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/media/midi_module.h"

namespace {

fluid_settings_t* Settings = nullptr;
fluid_synth_t* Synth = nullptr;
fluid_player_t* Player = nullptr;

constexpr double SynthGain = 0.5;
constexpr float Ceiling = 0.891f;  // -1 dBFS
float Envelope = 0;
float Release = 0;
std::vector<float> Left, Right;

void QuietLog(int, const char*, void*) {}

bool SynthStart(double rate, const char* font) {
  if (Synth) return true;
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, QuietLog, nullptr);
  Settings = new_fluid_settings();
  if (!Settings) return false;
  fluid_settings_setnum(Settings, "synth.sample-rate", rate);
  fluid_settings_setnum(Settings, "synth.gain", SynthGain);
  Release = (float)std::exp(-1.0 / (0.2 * rate));
  Envelope = 0;
  fluid_settings_setstr(Settings, "player.timing-source", "sample");
  fluid_settings_setint(Settings, "synth.cpu-cores", 1);
  Synth = new_fluid_synth(Settings);
  if (!Synth || fluid_synth_sfload(Synth, font, 1) == FLUID_FAILED) {
    if (Synth) delete_fluid_synth(Synth);
    delete_fluid_settings(Settings);
    Synth = nullptr;
    Settings = nullptr;
    return false;
  }
  return true;
}

void PlayerStop() {
  if (Player) {
    fluid_player_stop(Player);
    delete_fluid_player(Player);
    Player = nullptr;
  }
  if (Synth) fluid_synth_system_reset(Synth);
  Envelope = 0;
}

bool PlayerStart(const uint8_t* smf, size_t size) {
  PlayerStop();
  if (!Synth) return false;
  Player = new_fluid_player(Synth);
  if (!Player || fluid_player_add_mem(Player, smf, size) != FLUID_OK || fluid_player_play(Player) != FLUID_OK) {
    PlayerStop();
    return false;
  }
  return true;
}

bool PlayerDone() { return !Player || fluid_player_get_status(Player) == FLUID_PLAYER_DONE; }

void Render(int16_t* out, int frames) {
  if (!Synth || frames <= 0) return;
  if (Left.size() < (size_t)frames) {
    Left.resize((size_t)frames);
    Right.resize((size_t)frames);
  }
  fluid_synth_write_float(Synth, frames, Left.data(), 0, 1, Right.data(), 0, 1);
  for (int i = 0; i < frames; i++) {
    float l = Left[(size_t)i], r = Right[(size_t)i];
    float peak = std::max(std::fabs(l), std::fabs(r));
    Envelope = std::max(peak, Envelope * Release);
    float g = Envelope > Ceiling ? Ceiling / Envelope : 1.0f;
    out[2 * i] = (int16_t)std::lrint(std::clamp(l * g, -1.0f, 1.0f) * 32767.0f);
    out[2 * i + 1] = (int16_t)std::lrint(std::clamp(r * g, -1.0f, 1.0f) * 32767.0f);
  }
}

void SoundsOff() {
  if (Synth) fluid_synth_all_sounds_off(Synth, -1);
}

}  // namespace

extern "C" const MidiModuleEntries* TarviMidiModuleEntries() {
  static const MidiModuleEntries entries = {SynthStart, PlayerStart, PlayerStop, PlayerDone, Render, SoundsOff};
  return &entries;
}
