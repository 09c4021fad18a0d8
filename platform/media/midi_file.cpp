// The MIDI file walk: chunks, then every event of every track with its
// absolute tick; tempo changes from all tracks make one map that turns the
// last tick into milliseconds.
#include "platform/media/midi_file.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t Be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return (uint16_t)(p[0] << 8 | p[1]); }
uint32_t Le32(const uint8_t* p) { return (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0]; }

// A variable-length quantity of at most four bytes; 0 when it runs out.
int Vlq(const uint8_t* p, size_t end, size_t* at, uint32_t* out) {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) {
    if (*at >= end) return 0;
    uint8_t b = p[(*at)++];
    v = v << 7 | (b & 0x7F);
    if (!(b & 0x80)) {
      *out = v;
      return 1;
    }
  }
  return 0;
}

struct Tempo {
  uint64_t tick;
  uint32_t usPerQuarter;
};

// One event of a track as read: its delta time, status (the running one
// when the file left it out), meta type, and where its bytes lie.
struct Event {
  uint32_t delta;
  uint8_t status;
  uint8_t metaType;
  size_t start;  // the first byte after the delta (the status when written)
  size_t data;   // the first data byte (a meta or exclusive message's payload)
  size_t end;    // the byte after the event
};

// Reads the event at *at and moves past it; `running` is the running
// status, which channel messages set and exclusive ones clear (meta events
// keep it: files in the wild rely on that). 0 when malformed: a quantity or
// a length that runs out, a data byte with its top bit set, a system
// common or real-time byte.
int ReadEvent(const uint8_t* p, size_t end, size_t* at, uint8_t* running, Event* ev) {
  if (!Vlq(p, end, at, &ev->delta) || *at >= end) return 0;
  ev->start = *at;
  ev->metaType = 0;
  uint8_t status = p[*at];
  if (status & 0x80) {
    (*at)++;
  } else {
    if (!*running) return 0;
    status = *running;
  }
  ev->status = status;
  if (status == 0xFF) {
    if (*at >= end) return 0;
    ev->metaType = p[(*at)++];
  }
  if (status == 0xFF || status == 0xF0 || status == 0xF7) {
    uint32_t len;
    if (!Vlq(p, end, at, &len) || len > end - *at) return 0;
    ev->data = *at;
    *at += len;
    if (status != 0xFF) *running = 0;
  } else if (status >= 0xF0) {
    return 0;
  } else {
    size_t n = (status & 0xE0) == 0xC0 ? 1 : 2;
    if (end - *at < n) return 0;
    for (size_t i = 0; i < n; i++)
      if (p[*at + i] & 0x80) return 0;
    ev->data = *at;
    *at += n;
    *running = status;
  }
  ev->end = *at;
  return 1;
}

// Walks one track; 0 when malformed.
int WalkTrack(const uint8_t* p, size_t end, std::vector<Tempo>* tempos, uint64_t* lastTick, int* notes) {
  size_t at = 0;
  uint64_t tick = 0;
  uint8_t running = 0;
  while (at < end) {
    Event ev;
    if (!ReadEvent(p, end, &at, &running, &ev)) return 0;
    tick += ev.delta;
    // Every event sounds or takes effect at its tick, so the piece lasts to it.
    *lastTick = std::max(*lastTick, tick);
    if (ev.status == 0xFF && ev.metaType == 0x51) {
      if (ev.end - ev.data != 3) return 0;
      uint32_t us = (uint32_t)p[ev.data] << 16 | (uint32_t)p[ev.data + 1] << 8 | p[ev.data + 2];
      if (us == 0) return 0;
      tempos->push_back({tick, us});
    }
    if ((ev.status & 0xF0) == 0x90 && p[ev.data + 1] != 0) (*notes)++;
    if (ev.status == 0xFF && ev.metaType == 0x2F) return 1;  // end of track; what follows is ignored
  }
  return 1;  // a track without an end-of-track event is taken as it stands
}

}  // namespace

int MidiFileRead(const uint8_t* data, size_t size, MidiFileInfo* out) {
  *out = MidiFileInfo{};
  if (!data || size > MidiMaxBytes) return 0;
  // RIFF "RMID": the standard file is the "data" chunk.
  if (size >= 12 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "RMID", 4) == 0) {
    size_t at = 12;
    const uint8_t* inner = nullptr;
    size_t innerSize = 0;
    while (at + 8 <= size) {
      uint32_t len = Le32(data + at + 4);
      if (len > size - at - 8) return 0;
      if (memcmp(data + at, "data", 4) == 0) {
        inner = data + at + 8;
        innerSize = len;
        break;
      }
      at += 8 + (size_t)len + (len & 1);
    }
    if (!inner) return 0;
    data = inner;
    size = innerSize;
  }
  if (size < 14 || memcmp(data, "MThd", 4) != 0) return 0;
  uint32_t hlen = Be32(data + 4);
  if (hlen < 6 || hlen > size - 8) return 0;
  int format = Be16(data + 8), tracks = Be16(data + 10);
  uint16_t division = Be16(data + 12);
  if (format > 2 || tracks == 0 || (format == 0 && tracks != 1) || division == 0) return 0;
  double msPerTick = 0;  // SMPTE timing: fixed
  if (division & 0x8000) {
    int fps = 256 - (division >> 8);
    int sub = division & 0xFF;
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || sub == 0) return 0;
    msPerTick = 1000.0 / ((fps == 29 ? 29.97 : fps) * sub);
  }
  std::vector<Tempo> tempos;
  uint64_t lastTick = 0;
  int found = 0, notes = 0;
  size_t at = 8 + (size_t)hlen;
  while (at + 8 <= size && found < tracks) {
    uint32_t len = Be32(data + at + 4);
    if (len > size - at - 8) return 0;
    if (memcmp(data + at, "MTrk", 4) == 0) {
      if (!WalkTrack(data + at + 8, len, &tempos, &lastTick, &notes)) return 0;
      found++;
    }
    at += 8 + (size_t)len;
  }
  if (found == 0) return 0;
  // Fewer tracks than the header says: the ones present play.
  std::stable_sort(tempos.begin(), tempos.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
  double ms = 0;
  if (msPerTick > 0) {
    ms = (double)lastTick * msPerTick;
  } else {
    uint64_t tick = 0;
    uint32_t us = 500000;
    for (const Tempo& t : tempos) {
      if (t.tick >= lastTick) break;
      ms += (double)(t.tick - tick) * us / 1000.0 / division;
      tick = t.tick;
      us = t.usPerQuarter;
    }
    ms += (double)(lastTick - tick) * us / 1000.0 / division;
  }
  out->smf = data;
  out->smfSize = size;
  out->format = format;
  out->tracks = found;
  out->lastTick = lastTick;
  out->lengthMs = ms;
  out->notes = notes;
  out->division = division;
  return 1;
}

namespace {

void PutBe32(std::vector<uint8_t>* v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v->push_back((uint8_t)(x >> s));
}

void PutVlq(std::vector<uint8_t>* v, uint32_t x) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = x & 0x7F;
  while (x >>= 7) buf[n++] = (uint8_t)(0x80 | (x & 0x7F));
  while (n) v->push_back(buf[--n]);
}

// A delta that dropped tempo events made longer than a variable-length
// quantity holds is split by empty text events, which play nothing.
void PutDelta(std::vector<uint8_t>* v, uint64_t delta) {
  for (; delta > 0x0FFFFFFF; delta -= 0x0FFFFFFF) {
    PutVlq(v, 0x0FFFFFFF);
    v->insert(v->end(), {0xFF, 0x01, 0x00});
  }
  PutVlq(v, (uint32_t)delta);
}

// Copies one track's events without its tempo events, whose delta times
// pass to the next event; `tempo` (non-zero) is put first. 0 when malformed.
int CopyTrack(const uint8_t* p, size_t end, uint32_t tempo, std::vector<uint8_t>* body) {
  if (tempo) body->insert(body->end(), {0x00, 0xFF, 0x51, 0x03, (uint8_t)(tempo >> 16), (uint8_t)(tempo >> 8),
                                        (uint8_t)tempo});
  size_t at = 0;
  uint64_t carried = 0;
  uint8_t running = 0;
  while (at < end) {
    Event ev;
    if (!ReadEvent(p, end, &at, &running, &ev)) return 0;
    carried += ev.delta;
    if (ev.status == 0xFF && ev.metaType == 0x51) continue;
    PutDelta(body, carried);
    carried = 0;
    if (ev.status < 0xF0) {
      // Written with its status byte, so a dropped event in between never
      // breaks a running status.
      body->push_back(ev.status);
      body->insert(body->end(), p + ev.data, p + ev.end);
    } else {
      body->insert(body->end(), p + ev.start, p + ev.end);
    }
    if (ev.status == 0xFF && ev.metaType == 0x2F) return 1;
  }
  // A track the reader takes without its end gets one.
  PutDelta(body, carried);
  body->insert(body->end(), {0xFF, 0x2F, 0x00});
  return 1;
}

}  // namespace

int MidiFileToTicks(const MidiFileInfo& info, std::vector<uint8_t>* out) {
  out->clear();
  if (!info.smf || !(info.division & 0x8000)) return 0;
  const uint8_t* data = info.smf;
  size_t size = info.smfSize;
  if (size < 14) return 0;
  int fps = 256 - (info.division >> 8);
  int sub = info.division & 0xFF;
  if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || sub == 0) return 0;
  // One tick keeps its length: fps x sub ticks a second, so a quarter of
  // nominal fps x sub ticks lasts one second (29 is 29.97 frames a second).
  uint32_t ticksPerQuarter = (uint32_t)((fps == 29 ? 30 : fps) * sub);
  double perSecond = (fps == 29 ? 29.97 : fps) * sub;
  uint32_t tempo = (uint32_t)(ticksPerQuarter * 1000000.0 / perSecond + 0.5);
  uint32_t hlen = Be32(data + 4);
  out->insert(out->end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6});
  out->insert(out->end(), data + 8, data + 12);  // format and track count
  out->push_back((uint8_t)(ticksPerQuarter >> 8));
  out->push_back((uint8_t)ticksPerQuarter);
  size_t at = 8 + (size_t)hlen;
  bool first = true;
  int copied = 0;
  // The tracks the reader took, no more.
  while (at + 8 <= size && copied < info.tracks) {
    uint32_t len = Be32(data + at + 4);
    if (len > size - at - 8) return 0;
    if (memcmp(data + at, "MTrk", 4) == 0) {
      std::vector<uint8_t> body;
      if (!CopyTrack(data + at + 8, len, first ? tempo : 0, &body)) {
        out->clear();
        return 0;
      }
      first = false;
      copied++;
      out->insert(out->end(), {'M', 'T', 'r', 'k'});
      PutBe32(out, (uint32_t)body.size());
      out->insert(out->end(), body.begin(), body.end());
    }
    at += 8 + (size_t)len;
  }
  return first ? 0 : 1;
}
