// The layer's own loadable modules: parts of the layer that need large host
// libraries (SDL for a real display, FluidSynth for MIDI, FFmpeg for
// movies) are built as modules of their own and loaded on first use, so a
// run that never needs them never loads those libraries.
#pragma once

// Loads `file` (for example "libtarvi_midi.so") once, beside the program
// first, then in the folder the build put it in, and returns its export
// `entry`; null, with the reason on stderr the first time, when the module
// is missing or does not load. Later calls give the first call's answer.
void* LayerModuleEntry(const char* file, const char* entry);
// Whether `file` was loaded into this process.
bool LayerModuleLoaded(const char* file);
