// The MIDI module's synthesizer on FluidSynth: one synthesizer with its
// SoundFont for the process and at most one player, timed by the samples
// rendered so a play follows the mix that pulls it. The "sequencer" device
// holds its lock around every call.
#include <fluidsynth.h>

#include <initializer_list>

#include "platform/media/midi_module.h"

namespace {

fluid_settings_t* Settings = nullptr;
fluid_synth_t* Synth = nullptr;
fluid_player_t* Player = nullptr;

void QuietLog(int, const char*, void*) {}

bool SynthStart(double rate, const char* font) {
  if (Synth) return true;
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, QuietLog, nullptr);
  Settings = new_fluid_settings();
  if (!Settings) return false;
  fluid_settings_setnum(Settings, "synth.sample-rate", rate);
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
  if (Synth && frames > 0) fluid_synth_write_s16(Synth, frames, out, 0, 2, out, 1, 2);
}

void SoundsOff() {
  if (Synth) fluid_synth_all_sounds_off(Synth, -1);
}

}  // namespace

extern "C" const MidiModuleEntries* TarviMidiModuleEntries() {
  static const MidiModuleEntries entries = {SynthStart, PlayerStart, PlayerStop, PlayerDone, Render, SoundsOff};
  return &entries;
}
