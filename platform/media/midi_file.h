// Standard MIDI files (and the RIFF "RMID" wrapping of one): a strict walk
// of every chunk and event before the synthesizer sees the bytes, and the
// file's length in milliseconds from its tempo map. A file this reader
// refuses is not played.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct MidiFileInfo {
  const uint8_t* smf = nullptr;  // the standard MIDI file inside the input
  size_t smfSize = 0;
  int format = 0;                // 0, 1 or 2
  int tracks = 0;
  uint64_t lastTick = 0;         // the latest event of any track
  double lengthMs = 0;           // up to that event
  int notes = 0;                 // note-on events with a velocity
  uint16_t division = 0;         // the header's: ticks a quarter, or SMPTE (top bit set)
};

// Longest file taken (a game's music is a few hundred kilobytes).
constexpr size_t MidiMaxBytes = 16u << 20;

// 1 and *out when `data` is a well-formed file: the header's format,
// track count and division valid, each track chunk inside the file, each
// event complete inside its chunk (lengths, data bytes below 0x80, running
// status only after a channel message). Chunks of other types are skipped.
// `out->smf` points into `data`.
int MidiFileRead(const uint8_t* data, size_t size, MidiFileInfo* out);

// The file of `info` (read by MidiFileRead) with SMPTE timing turned into
// ticks a quarter note at a fixed tempo of the same tick length, its tempo
// events dropped (SMPTE time ignores them), for players that only keep
// musical time. 1 and *out, or 0 when the file has no SMPTE timing or does
// not walk.
int MidiFileToTicks(const MidiFileInfo& info, std::vector<uint8_t>* out);
