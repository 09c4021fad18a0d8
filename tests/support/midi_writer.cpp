// MIDI fixtures: events sorted by tick, delta times as variable-length
// quantities, note-offs as note-ons of velocity 0.
#include "tests/support/midi_writer.h"

#include <algorithm>

namespace {

// Collects 7-bit groups from the lowest up, then emits them in reverse, with the top bit set on
// all but the last byte. 480 is 0x60 in the low group and 3 above it, so it comes out as 83 60.
// Five bytes hold any 32-bit value.
void Vlq(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = (uint8_t)(0x80 | (v & 0x7F));
  while (n) out.push_back(buf[--n]);
}

void Chunk(std::vector<uint8_t>& file, const char* id, const std::vector<uint8_t>& body) {
  file.insert(file.end(), id, id + 4);
  uint32_t n = (uint32_t)body.size();
  // The length is big-endian and counts the body without the id or itself.
  for (int s = 24; s >= 0; s -= 8) file.push_back((uint8_t)(n >> s));
  file.insert(file.end(), body.begin(), body.end());
}

// Order 0 marks the tempo and program events, which puts them ahead of notes that start at tick 0.
struct Event {
  uint32_t tick;
  int order;  // offs before ons at the same tick
  std::vector<uint8_t> bytes;
};

}  // namespace

std::vector<uint8_t> WriteMidiFile(const std::vector<MidiNote>& notes, int format, uint16_t division,
                                   uint32_t usPerQuarter, uint8_t program,
                                   const std::vector<uint8_t>& channelPrograms) {
  // The tempo is three big-endian bytes: 500000 is 0x07A120, stored as 07 A1 20.
  std::vector<Event> tempo = {{0, 0, {0xFF, 0x51, 3, (uint8_t)(usPerQuarter >> 16), (uint8_t)(usPerQuarter >> 8),
                                      (uint8_t)usPerQuarter}}};
  std::vector<Event> events;
  uint32_t end = 0;
  bool used[16] = {};
  for (const MidiNote& n : notes) used[n.channel & 15] = true;
  for (int c = 0; c < 16; c++)
    if (used[c])
      events.push_back({0, 0, {(uint8_t)(0xC0 | c), (size_t)c < channelPrograms.size() ? channelPrograms[c] : program}});
  for (const MidiNote& n : notes) {
    events.push_back({n.start, 2, {(uint8_t)(0x90 | (n.channel & 15)), n.key, n.velocity}});
    events.push_back({n.start + n.length, 1, {(uint8_t)(0x90 | (n.channel & 15)), n.key, 0}});
    end = std::max(end, n.start + n.length);
  }
  auto track = [&](std::vector<Event> list) {
    // A stable sort keeps the tempo ahead of the program changes, which share its tick and order
    // in format 0.
    std::stable_sort(list.begin(), list.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    std::vector<uint8_t> body;
    uint32_t at = 0;
    for (const Event& e : list) {
      Vlq(body, e.tick - at);
      at = e.tick;
      body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // The end event is placed at the last note off in either track, so a separate tempo track
    // lasts as long as the notes.
    Vlq(body, end - at);
    body.insert(body.end(), {0xFF, 0x2F, 0});
    return body;
  };
  std::vector<uint8_t> file;
  std::vector<uint8_t> header = {0, (uint8_t)format, 0, (uint8_t)(format == 0 ? 1 : 2), (uint8_t)(division >> 8),
                                 (uint8_t)division};
  Chunk(file, "MThd", header);
  if (format == 0) {
    events.insert(events.begin(), tempo.begin(), tempo.end());
    Chunk(file, "MTrk", track(events));
  } else {
    Chunk(file, "MTrk", track(tempo));
    Chunk(file, "MTrk", track(events));
  }
  return file;
}

std::vector<uint8_t> MidiTune(int count, int ms, int format) {
  // 480 ticks a quarter note of 500 ms: 24 ticks every 25 ms.
  std::vector<MidiNote> notes;
  // Rounds down to whole ticks: 10 ms gives 9, not 9.6.
  uint32_t ticks = (uint32_t)ms * 480 / 500;
  for (int i = 0; i < count; i++) {
    MidiNote n;
    n.start = (uint32_t)i * ticks;
    n.length = ticks;
    // The scale climbs twelve semitones from 60 and then starts over, so note 12 has key 60 again.
    n.key = (uint8_t)(60 + i % 12);
    notes.push_back(n);
  }
  return WriteMidiFile(notes, format);
}
