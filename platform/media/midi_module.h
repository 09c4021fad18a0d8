// The MIDI synthesizer lives in a module of its own (libtarvi_midi.so, built
// from the layer's fluid_*.cpp files) so that FluidSynth, and SDL which it
// pulls in, load only when a MIDI device first opens. The module keeps one
// synthesizer and at most one player; the "sequencer" device serialises
// every call.
#pragma once
#include <cstddef>
#include <cstdint>

struct MidiModuleEntries {
  // Starts the synthesizer at `rate` with the SoundFont `font`; false when
  // it cannot (once started, later calls are true).
  bool (*synthStart)(double rate, const char* font);
  // A new player over a standard MIDI file in memory (the caller keeps the
  // bytes alive while it plays), started at its beginning; false when the
  // synthesizer refuses the file (the player is then dropped).
  bool (*playerStart)(const uint8_t* smf, size_t size);
  // Stops and drops the player and silences the synthesizer.
  void (*playerStop)();
  // Whether the player has played its file to the end.
  bool (*playerDone)();
  // Renders `frames` stereo frames of signed 16-bit samples into `out`.
  void (*render)(int16_t* out, int frames);
  // Cuts every sounding note (a pause).
  void (*soundsOff)();
};

extern "C" const MidiModuleEntries* TarviMidiModuleEntries();

// The module's table, loading the module on first use; null when it cannot
// be loaded.
const MidiModuleEntries* MidiModule();
// Whether the module is loaded in this process.
bool MidiModuleLoaded();
