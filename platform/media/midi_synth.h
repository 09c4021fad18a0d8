// The General MIDI SoundFont behind the "sequencer" device: the largest of
// the system's known GM SoundFonts (the small TimGM6mb one is always
// installed; a fuller one is preferred when present).
#pragma once
#include <string>

// The SoundFont file chosen, or "" when none is installed.
std::string MidiSoundFontPath();
// The SoundFont the synthesizer loaded (starting it if need be), or null.
const char* MidiSoundFontInUse();
