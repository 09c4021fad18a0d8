// The "cdaudio" device: the drive's table of contents in four time formats,
// and plays of a stretch of sectors into the mixer's CD input. One stream
// serves the drive (there is one head): a reader thread fills a ring of
// frames ahead of the mix, and the mix takes from it. On the virtual clock
// the mix waits for the reader, so a headless run hears every frame and
// ends each play at the same moment every time. A queued play (repeated
// music) follows the running one in the same stream: the reader reads on
// into it, and the mix crosses from one to the other inside a block.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/host/backend.h"
#include "platform/kernel/path.h"
#include "platform/kernel/zeroed.h"
#include "platform/media/cd_drive.h"
#include "platform/media/mci.h"

namespace {

constexpr uint32_t ChunkSectors = 16;
constexpr uint32_t RingSectors = 128;  // about 1.7 s ahead
constexpr size_t RingSamples = (size_t)RingSectors * CdFramesPerSector * 2;

// The drive's one stream. StreamLock is taken inside the mixer's lock (by
// the fill), so nothing holding it calls into the mixer.
struct Stream {
  std::mutex lock;
  std::condition_variable cv;
  bool playing = false;
  bool paused = false;
  MCIDEVICEID owner = 0;
  CdDiscInfo disc;
  uint64_t frame = 0;  // play position, in frames from sector 0
  uint64_t end = 0;    // frame where the play ends
  // The ring and the reader.
  // Untouched pages from the system until a play fills them.
  ZeroedArray<int16_t> ring = ZeroedAlloc<int16_t>(RingSamples);
  size_t head = 0, count = 0;  // samples
  uint32_t next = 0;           // next sector to read
  uint32_t endSector = 0;
  bool stop = false, readerDone = true, readFailed = false;
  // Counts the times the reader's place was moved under it; a read begun
  // before a move is dropped.
  uint64_t readGen = 0;
  // The play queued after this one: sectors [queuedFrom, queuedTo), and
  // whether the reader has gone on into it.
  bool queued = false, readerInQueued = false;
  uint32_t queuedFrom = 0, queuedTo = 0;
  std::thread reader;
};
Stream S;

bool IsAudioSector(const CdDiscInfo& disc, uint32_t lsn) {
  for (const CdTrackInfo& t : disc.tracks)
    if (lsn >= t.start && lsn < t.start + t.sectors) return t.audio;
  return false;
}

// Callers hold S.lock. Whether the reader has sectors left to read: of
// this play, or of the queued one once this play's are read.
bool ReaderHasMoreLocked() { return S.next < S.endSector || (S.queued && !S.readerInQueued); }

void ReaderMain() {
  std::vector<int16_t> buf((size_t)ChunkSectors * CdFramesPerSector * 2);
  for (;;) {
    uint32_t lsn, n;
    uint64_t gen;
    {
      std::unique_lock<std::mutex> lock(S.lock);
      S.cv.wait(lock, [] {
        return S.stop || !ReaderHasMoreLocked() ||
               RingSamples - S.count >= (size_t)ChunkSectors * CdFramesPerSector * 2;
      });
      if (!S.stop && S.next >= S.endSector && S.queued && !S.readerInQueued) {
        S.next = S.queuedFrom;
        S.endSector = S.queuedTo;
        S.readerInQueued = true;
      }
      if (S.stop || S.next >= S.endSector) {
        S.readerDone = true;
        S.cv.notify_all();
        return;
      }
      lsn = S.next;
      n = std::min(ChunkSectors, S.endSector - S.next);
      gen = S.readGen;
    }
    bool ok = CdDriveReadAudio(lsn, n, buf.data());
    std::lock_guard<std::mutex> lock(S.lock);
    if (S.stop || gen != S.readGen) continue;
    if (!ok) {
      S.readFailed = true;
      S.readerDone = true;
      S.cv.notify_all();
      return;
    }
    // Data sectors are heard as silence, not as noise.
    for (uint32_t i = 0; i < n; i++)
      if (!IsAudioSector(S.disc, lsn + i))
        memset(&buf[(size_t)i * CdFramesPerSector * 2], 0, CdSectorBytes);
    size_t samples = (size_t)n * CdFramesPerSector * 2;
    for (size_t i = 0; i < samples; i++) S.ring[(S.head + S.count + i) % RingSamples] = buf[i];
    S.count += samples;
    S.next += n;
    S.cv.notify_all();
  }
}

// Stops the stream and its reader; the position stays. GUI thread.
void StreamHalt() {
  {
    std::lock_guard<std::mutex> lock(S.lock);
    S.playing = false;
    S.stop = true;
    S.cv.notify_all();
  }
  if (S.reader.joinable()) S.reader.join();
}

// Plays on while the drive plays. A play that reaches its end with a play
// queued goes straight on into it within the same block.
bool Fill(int16_t* out, int frames, void*) {
  MCIDEVICEID ended = 0, continued = 0;
  UINT code = MCI_NOTIFY_SUCCESSFUL;
  bool playsOn;
  {
    std::unique_lock<std::mutex> lock(S.lock);
    if (!S.playing) return false;
    int done = 0;
    for (;;) {
      uint64_t want = std::min<uint64_t>((uint64_t)(frames - done), S.end - S.frame);
      if (ClockIsVirtual()) {
        // Generous: the reader only waits for the disk.
        S.cv.wait_for(lock, std::chrono::seconds(20), [&] { return S.count >= want * 2 || S.readerDone; });
      }
      size_t take = std::min<size_t>((size_t)want * 2, S.count);
      int16_t* to = out + (size_t)done * 2;
      for (size_t i = 0; i < take; i++) to[i] = S.ring[(S.head + i) % RingSamples];
      S.head = (S.head + take) % RingSamples;
      S.count -= take;
      S.frame += take / 2;
      done += (int)(take / 2);
      S.cv.notify_all();
      if (S.frame >= S.end && S.queued && !continued) {
        // The seam: the ring already holds the queued play's sectors next
        // (or the reader is about to read them).
        S.queued = false;
        S.readerInQueued = false;
        S.frame = (uint64_t)S.queuedFrom * CdFramesPerSector;
        S.end = (uint64_t)S.queuedTo * CdFramesPerSector;
        continued = S.owner;
        if (done < frames && S.frame < S.end) continue;
      }
      break;
    }
    if (S.frame >= S.end || (S.count == 0 && S.readerDone && S.readFailed)) {
      if (S.frame < S.end) code = MCI_NOTIFY_FAILURE;
      S.playing = false;
      S.stop = true;
      S.queued = false;
      ended = S.owner;
    }
    playsOn = S.playing;
  }
  if (continued) MciNotifyNext(continued, continued);
  if (ended) MciNotifyEnd(ended, code);
  return playsOn;
}

// The stream's state for a play of sectors [from, to) for device `id`, and
// its reader started.
void StreamStart(MCIDEVICEID id, const CdDiscInfo& disc, uint32_t from, uint32_t to) {
  std::lock_guard<std::mutex> lock(S.lock);
  S.disc = disc;
  S.owner = id;
  S.frame = (uint64_t)from * CdFramesPerSector;
  S.end = (uint64_t)to * CdFramesPerSector;
  S.head = S.count = 0;
  S.next = from;
  S.endSector = to;
  S.stop = false;
  S.readerDone = false;
  S.readFailed = false;
  S.paused = false;
  S.queued = false;
  S.readerInQueued = false;
  S.playing = true;
  S.reader = std::thread(ReaderMain);
}

// Queues sectors [from, to) after the play of device `id`, which must be
// playing, in place of any play queued before. A reader that has read all
// of the running play is started again for the queued one. GUI thread.
bool StreamQueue(MCIDEVICEID id, uint32_t from, uint32_t to) {
  {
    std::lock_guard<std::mutex> lock(S.lock);
    if (!S.playing || S.owner != id) return false;
    S.queued = true;
    S.queuedFrom = from;
    S.queuedTo = to;
    if (S.readerInQueued) {
      // The reader went on into the play this one replaces: what it read of
      // that play leaves the ring, behind the rest of the running play, which
      // is all in it, and the reader starts on this one instead.
      S.count = std::min(S.count, (size_t)(S.end - S.frame) * 2);
      S.next = from;
      S.endSector = to;
      S.readGen++;
    }
    if (!S.readerDone || S.readFailed) {
      S.cv.notify_all();
      return true;
    }
  }
  // The reader has ended (the running play is all in the ring); it exits
  // without touching the stream again, so a new one can take over.
  if (S.reader.joinable()) S.reader.join();
  std::lock_guard<std::mutex> lock(S.lock);
  if (!S.playing || !S.queued) return true;
  S.next = S.queuedFrom;
  S.endSector = S.queuedTo;
  S.readerInQueued = true;
  S.readerDone = false;
  S.reader = std::thread(ReaderMain);
  return true;
}

// Starts a play of sectors [from, to) for device `id`. GUI thread. The mix
// is pulled up to now before the play begins, and the input wakes after.
void StreamPlay(MCIDEVICEID id, const CdDiscInfo& disc, uint32_t from, uint32_t to) {
  StreamHalt();
  AudioStart();
  AudioSetSource(AudioSourceCd, Fill, nullptr);
  StreamStart(id, disc, from, to);
  AudioSourceWake(AudioSourceCd);
}

}  // namespace

CdReaderPlace CdStreamReaderPlace() {
  std::lock_guard<std::mutex> lock(S.lock);
  return CdReaderPlace{S.next, S.readerDone};
}

namespace {

uint32_t StreamSector() {
  std::lock_guard<std::mutex> lock(S.lock);
  return (uint32_t)(S.frame / CdFramesPerSector);
}

// One open device: its time format and the disc it last read.
struct Device {
  MCIDEVICEID id = 0;
  DWORD format = MCI_FORMAT_MSF;
  bool haveDisc = false;
  CdDiscInfo disc;
  uint32_t lastEnd = 0;  // end of the last play, for MCI_RESUME
};

// Rereads the table when no disc was seen yet (one may have come).
bool NeedDisc(Device* d) {
  if (!d->haveDisc) d->haveDisc = CdDriveReadToc(&d->disc);
  return d->haveDisc;
}

int TrackCount(const Device* d) { return (int)d->disc.tracks.size(); }

DWORD MsfOf(uint32_t sectors) { return MciMakeMsf(sectors / 4500, sectors / 75 % 60, sectors % 75); }

// A position of the device's format as a value.
DWORD PositionValue(const Device* d, uint32_t lsn) {
  uint32_t abs = lsn + CdMsfOffset;
  switch (d->format) {
    case MCI_FORMAT_MILLISECONDS: return (DWORD)((uint64_t)abs * 1000 / 75);
    case MCI_FORMAT_FRAMES: return abs;
    case MCI_FORMAT_TMSF: {
      int t = 0;
      for (int i = 0; i < TrackCount(d); i++)
        if (lsn >= d->disc.tracks[i].start) t = i;
      uint32_t in = lsn - d->disc.tracks[t].start;
      return MciMakeTmsf((DWORD)(d->disc.firstTrack + t), in / 4500, in / 75 % 60, in % 75);
    }
    default: return MsfOf(abs);
  }
}

// A length as a value (TMSF lengths are given as MSF).
DWORD LengthValue(const Device* d, uint32_t sectors) {
  switch (d->format) {
    case MCI_FORMAT_MILLISECONDS: return (DWORD)((uint64_t)sectors * 1000 / 75);
    case MCI_FORMAT_FRAMES: return sectors;
    default: return MsfOf(sectors);
  }
}

// A value of the device's format as a sector; `isEnd` lets the lead-out be
// named as the track after the last. 0 when out of range.
int SectorOf(const Device* d, DWORD v, bool isEnd, uint32_t* lsn) {
  uint64_t abs;
  switch (d->format) {
    case MCI_FORMAT_MILLISECONDS: abs = (uint64_t)v * 75 / 1000; break;
    case MCI_FORMAT_FRAMES: abs = v; break;
    case MCI_FORMAT_TMSF: {
      int t = (int)MciTmsfTrack(v) - d->disc.firstTrack;
      DWORD m = MciTmsfMinute(v), s = MciTmsfSecond(v), f = MciTmsfFrame(v);
      if (s >= 60 || f >= 75) return 0;
      uint64_t in = ((uint64_t)m * 60 + s) * 75 + f;
      if (isEnd && t == TrackCount(d) && in == 0) {
        *lsn = d->disc.leadout;
        return 1;
      }
      if (t < 0 || t >= TrackCount(d)) return 0;
      uint64_t at = d->disc.tracks[t].start + in;
      if (at > d->disc.leadout) return 0;
      *lsn = (uint32_t)at;
      return 1;
    }
    default: {
      DWORD m = MciMsfMinute(v), s = MciMsfSecond(v), f = MciMsfFrame(v);
      if (s >= 60 || f >= 75) return 0;
      abs = ((uint64_t)m * 60 + s) * 75 + f;
    }
  }
  if (abs < CdMsfOffset + d->disc.tracks[0].start || abs - CdMsfOffset > d->disc.leadout) return 0;
  *lsn = (uint32_t)(abs - CdMsfOffset);
  return 1;
}

MCIERROR Status(Device* d, MCIDEVICEID id, DWORD flags, MciParams* p) {
  if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  bool playing, paused;
  {
    std::lock_guard<std::mutex> lock(S.lock);
    playing = S.playing && S.owner == id;
    paused = S.paused;
  }
  switch (p->item) {
    case MCI_STATUS_MEDIA_PRESENT: p->result = NeedDisc(d); return 0;
    case MCI_STATUS_READY: p->result = NeedDisc(d); return 0;
    case MCI_STATUS_TIME_FORMAT: p->result = d->format; return 0;
    case MCI_STATUS_MODE:
      p->result = !NeedDisc(d) ? MCI_MODE_OPEN : playing ? MCI_MODE_PLAY : paused ? MCI_MODE_PAUSE : MCI_MODE_STOP;
      return 0;
    default: break;
  }
  if (!NeedDisc(d)) return MCIERR_DEVICE_NOT_READY;
  int t = -1;
  if (flags & MCI_TRACK) {
    t = (int)p->track - d->disc.firstTrack;
    if (t < 0 || t >= TrackCount(d)) return MCIERR_OUTOFRANGE;
  }
  switch (p->item) {
    case MCI_STATUS_NUMBER_OF_TRACKS: p->result = (DWORD)TrackCount(d); return 0;
    case MCI_STATUS_LENGTH:
      p->result = LengthValue(d, t >= 0 ? d->disc.tracks[t].sectors : d->disc.leadout - d->disc.tracks[0].start);
      return 0;
    case MCI_STATUS_POSITION:
      if (t >= 0 && d->format == MCI_FORMAT_TMSF)
        p->result = MciMakeTmsf((DWORD)(d->disc.firstTrack + t), 0, 0, 0);
      else
        p->result = PositionValue(d, t >= 0 ? d->disc.tracks[t].start : StreamSector());
      return 0;
    case MCI_STATUS_CURRENT_TRACK: {
      Device tmsf = *d;
      tmsf.format = MCI_FORMAT_TMSF;
      p->result = MciTmsfTrack(PositionValue(&tmsf, StreamSector()));
      return 0;
    }
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

MCIERROR Play(Device* d, MCIDEVICEID id, DWORD flags, MciParams* p, bool resume) {
  if (!NeedDisc(d)) return MCIERR_DEVICE_NOT_READY;
  uint32_t from = StreamSector(), to = resume ? d->lastEnd : d->disc.leadout;
  if (from < d->disc.tracks[0].start || from > d->disc.leadout) from = d->disc.tracks[0].start;
  if ((flags & MCI_FROM) && !SectorOf(d, p->from, false, &from)) return MCIERR_OUTOFRANGE;
  if ((flags & MCI_TO) && !SectorOf(d, p->to, true, &to)) return MCIERR_OUTOFRANGE;
  // A stretch of nothing is refused like one that ends before it starts: a
  // play that ended as it began would be played again by its own notice at
  // once, over and over, and the queue of messages would never empty.
  if (from >= to) return MCIERR_OUTOFRANGE;
  if (!IsAudioSector(d->disc, from)) return MCIERR_HARDWARE;
  d->lastEnd = to;
  if (flags & MCI_PLAY_QUEUED) return StreamQueue(id, from, to) ? 0 : MCIERR_NONAPPLICABLE_FUNCTION;
  StreamPlay(id, d->disc, from, to);
  return 0;
}

MCIERROR Open(MCIDEVICEID id, DWORD flags, const MciParams& p, void** device) {
  if (!CdDrivePresent()) return MCIERR_INVALID_DEVICE_NAME;
  if (flags & MCI_OPEN_ELEMENT) {
    // The element names a drive: "D:" or "D:\".
    const char* e = p.element;
    char letter = (char)(e[0] & ~0x20);
    bool drive = e[0] && e[1] == ':' && (!e[2] || ((e[2] == '\\' || e[2] == '/') && !e[3]));
    if (!drive || letter != CdromDriveLetter) return MCIERR_INVALID_DEVICE_NAME;
  }
  auto* d = new Device;
  d->id = id;
  d->haveDisc = CdDriveReadToc(&d->disc);
  {
    // A drive nobody plays on starts at the disc's first track.
    std::lock_guard<std::mutex> lock(S.lock);
    if (!S.playing && !S.paused) S.frame = d->haveDisc ? (uint64_t)d->disc.tracks[0].start * CdFramesPerSector : 0;
  }
  *device = d;
  return 0;
}

MCIERROR Command(void* device, MCIDEVICEID id, UINT command, DWORD flags, MciParams* p) {
  auto* d = (Device*)device;
  bool owns;
  {
    std::lock_guard<std::mutex> lock(S.lock);
    owns = S.owner == id;
  }
  switch (command) {
    case MCI_SET:
      if (flags & MCI_SET_TIME_FORMAT) {
        if (p->timeFormat != MCI_FORMAT_MSF && p->timeFormat != MCI_FORMAT_TMSF &&
            p->timeFormat != MCI_FORMAT_MILLISECONDS && p->timeFormat != MCI_FORMAT_FRAMES)
          return MCIERR_BAD_TIME_FORMAT;
        d->format = p->timeFormat;
      }
      return 0;
    case MCI_STATUS: return Status(d, id, flags, p);
    case MCI_PLAY: return Play(d, id, flags, p, false);
    case MCI_RESUME: return Play(d, id, 0, p, true);
    case MCI_STOP:
    case MCI_PAUSE:
      if (!NeedDisc(d)) return MCIERR_DEVICE_NOT_READY;
      if (owns) {
        bool was;
        {
          std::lock_guard<std::mutex> lock(S.lock);
          was = S.playing;
        }
        StreamHalt();
        std::lock_guard<std::mutex> lock(S.lock);
        S.paused = command == MCI_PAUSE && was;
      }
      return 0;
    case MCI_SEEK: {
      if (!NeedDisc(d)) return MCIERR_DEVICE_NOT_READY;
      uint32_t to = d->disc.tracks[0].start;
      if ((flags & MCI_TO) && !SectorOf(d, p->to, true, &to)) return MCIERR_OUTOFRANGE;
      StreamHalt();
      std::lock_guard<std::mutex> lock(S.lock);
      S.frame = (uint64_t)to * CdFramesPerSector;
      S.paused = false;
      S.owner = id;
      return 0;
    }
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

// Closing the device that plays stops the drive.
void Close(void* device) {
  auto* d = (Device*)device;
  bool owns;
  {
    std::lock_guard<std::mutex> lock(S.lock);
    owns = S.owner == d->id;
    if (owns) S.owner = 0;
  }
  if (owns) StreamHalt();
  delete d;
}

}  // namespace

extern const MciKind CdAudioKind = {"cdaudio", Open, Command, Close};
