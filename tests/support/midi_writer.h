// Standard MIDI files made in the test run.
#pragma once
#include <cstdint>
#include <vector>

struct MidiNote {
  uint32_t start = 0, length = 0;  // ticks
  uint8_t key = 60, velocity = 100, channel = 0;
};

// A format-0 file (format 1: a tempo track, then the notes' track) with the
// given division and tempo (microseconds a quarter note), program `program`
// on every channel used, the notes, and an end of track at the last note off.
// `channelPrograms[c]`, when given, is channel c's program instead. A
// division with its top bit set is SMPTE time (frames a second as the
// negative high byte, ticks a frame as the low one).
std::vector<uint8_t> WriteMidiFile(const std::vector<MidiNote>& notes, int format = 0, uint16_t division = 480,
                                   uint32_t usPerQuarter = 500000, uint8_t program = 0,
                                   const std::vector<uint8_t>& channelPrograms = {});
// A tune of `count` notes of `ms` milliseconds each, back to back, rising.
std::vector<uint8_t> MidiTune(int count, int ms, int format = 0);
