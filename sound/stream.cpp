// Streamed channels (see stream.h). The buffer holds the whole sound; the
// thread only spreads the reading and decoding over the playing time. One
// lock serialises the refills of all streams. The GUI thread ends a stream
// by setting its stop event and joining the thread, so the thread never
// outlives the buffer or the file it works on; the events are shared with
// the buffer's notifications and live as long as either holds them.
#include "sound/stream.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "files/archive.h"
#include "files/load_file.h"
#include "platform/audio/mixer.h"
#include "platform/audio/riff.h"
#include "platform/kernel/files.h"
#include "sound/adpcm.h"
#include "sound/channels.h"

namespace {

constexpr DWORD RiffChunk = 1048576;
constexpr DWORD RiffNotifyStep = 524288;
constexpr DWORD PackedChunkFrames = 1048576;  // 512 KB of each side's ADPCM
constexpr DWORD PackedNotifyStep = 1048576;
constexpr DWORD PackedThreshold = 4194304;

struct Stream {
  std::thread thread;
  std::atomic<bool> running{false};
  HANDLE file = 0;
  int dataKind = 0;  // 0 RIFF PCM, 1 packed ADPCM
  DWORD dataBytes = 0;
  int64_t remaining = 0;
  DWORD writeOffset = 0;
  uint64_t dataStart = 0;  // handle offset of the samples or the ADPCM data
  DWORD frames = 0;     // packed: frames of the whole sound
  AdpcmState left, right;
  std::vector<BYTE> decodeBuffer;
  AudioEvent refill, stop;
  SoundBuffer buffer = 0;
  std::atomic<int> busy{0};
};

Stream Streams[SoundChannelCount];
std::mutex SoundStreamLock;

DWORD Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

int ReadAt(HANDLE file, uint64_t offset, void* out, DWORD count) {
  LONG high = (LONG)(offset >> 32);
  if (SetFilePointer(file, (LONG)(DWORD)offset, &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return 0;
  DWORD got = 0;
  return ReadFile(file, out, count, &got, nullptr) && got == count;
}

// Decodes `count` frames of both sides from frame `first` into `pcm` (16-bit
// stereo), reading the two stretches of ADPCM data the frames need. The
// right side's nibbles follow the left side's last one.
int DecodeStretch(Stream& s, DWORD first, DWORD count, BYTE* pcm) {
  for (int side = 0; side < 2; side++) {
    uint64_t nibble = (uint64_t)(side ? s.frames : 0) + first;
    uint64_t firstByte = nibble / 2;
    uint64_t lastByte = (nibble + count - 1) / 2;
    DWORD bytes = (DWORD)(lastByte - firstByte + 1);
    if (s.decodeBuffer.size() < bytes) s.decodeBuffer.resize(bytes);
    if (!ReadAt(s.file, s.dataStart + (DWORD)firstByte, s.decodeBuffer.data(), bytes)) return 0;
    DecodeAdpcmChannel(side ? &s.right : &s.left, (int16_t*)pcm + side, s.decodeBuffer.data(), bytes,
                       nibble - firstByte * 2, count);
  }
  return 1;
}

// One refill under the lock. 1 going on, 0 finished or failed.
int Refill(Stream& s) {
  void* mem;
  DWORD got;
  if (s.dataKind == 1) {
    DWORD done = s.writeOffset / 4;
    DWORD p = s.remaining > PackedThreshold ? PackedChunkFrames : (DWORD)((s.remaining / 4 + 1) & ~1);
    if (p > s.frames - done) p = s.frames - done;
    if (p == 0) return 0;
    if (!SoundBufferLock(s.buffer, s.writeOffset, p * 4, &mem, &got) || got != p * 4) return 0;
    int ok = DecodeStretch(s, done, p, (BYTE*)mem);
    if (!SoundBufferUnlock(s.buffer) || !ok) return 0;
    s.remaining -= (int64_t)p * 4;
    s.writeOffset += p * 4;
  } else {
    DWORD n = s.remaining > RiffChunk ? RiffChunk : (DWORD)s.remaining;
    if (!SoundBufferLock(s.buffer, s.writeOffset, n, &mem, &got)) return 0;
    int ok = ReadAt(s.file, s.dataStart + s.writeOffset, mem, got);
    if (!SoundBufferUnlock(s.buffer) || !ok) return 0;
    s.remaining -= n;
    s.writeOffset += n;
  }
  return s.remaining > 0;
}

void CloseFile(Stream& s) {
  if (s.file) CloseHandle(s.file);
  s.file = 0;
}

void StreamThread(int channel) {
  Stream& s = Streams[channel];
  for (;;) {
    AudioEvent events[2] = {s.refill, s.stop};
    int which = AudioEventWaitAny(events, 2, 0xFFFFFFFFu);
    std::lock_guard<std::mutex> lock(SoundStreamLock);
    if (which != 0) break;
    if (!s.file) continue;
    s.busy = 1;
    int more = Refill(s);
    if (!more && s.remaining > 0) {
      // A failed read or lock: the sound stops where its data ends.
      SoundBufferStop(s.buffer);
    }
    s.busy = 0;
    if (!more) {
      CloseFile(s);
      break;
    }
  }
  s.running = false;
}

// Everything a stream holds, once its thread has ended.
void FreeStream(Stream& s) {
  CloseFile(s);
  std::vector<BYTE>().swap(s.decodeBuffer);
  s.refill.reset();
  s.stop.reset();
  s.buffer = 0;
  s.remaining = 0;
}

// A stream's file read at offsets from its first byte, which lies at `base`
// in the handle (an archive member's data starts inside the archive).
struct FileAt {
  HANDLE file;
  uint64_t base;
};
int ReadFileAt(void* user, DWORD offset, BYTE* out, DWORD count) {
  const FileAt& at = *(const FileAt*)user;
  return ReadAt(at.file, at.base + offset, out, count);
}

// Writes `bytes` at offset 0 of the buffer through `fill`. 1 or 0.
template <typename Fill>
int FillStart(SoundBuffer b, DWORD bytes, Fill fill) {
  void* mem;
  DWORD got;
  if (!SoundBufferLock(b, 0, bytes, &mem, &got)) return 0;
  int ok = fill((BYTE*)mem, got);
  return SoundBufferUnlock(b) && ok;
}

}  // namespace

int StreamChannelFromFile(const char* name, int channel, int slot, DWORD playFlags, int32_t priority,
                          int32_t volumeSource, int32_t volumeArgument, LONG pan) {
  if (channel < 0 || channel >= SoundChannelCount) return -1;
  SetChannelSource(channel, slot, 2);
  DropChannelBuffer(channel);
  Stream& s = Streams[channel];
  DWORD fileSize = 0;
  HANDLE file = OpenFileHandle(name, &fileSize);
  if (file == INVALID_HANDLE_VALUE) return -1;
  LONG baseHigh = 0;
  DWORD baseLow = SetFilePointer(file, 0, &baseHigh, FILE_CURRENT);
  uint64_t base = ((uint64_t)(DWORD)baseHigh << 32) | baseLow;
  BYTE head[4 + PackedHeaderBytes];
  DWORD got = 0;
  int kind = 0;
  uint32_t mode = 0;
  if (!ReadFile(file, head, 4, &got, nullptr) || got != 4) {
    CloseHandle(file);
    return -1;
  }
  WAVEFORMATEX f;
  DWORD dataBytes;
  uint64_t dataStart;
  if (std::memcmp(head, "RIFF", 4) == 0) {
    // Read by its chunks: a fmt chunk of any size, other chunks (LIST and
    // the like) before the data.
    FileAt at{file, base};
    RiffLayout layout;
    if (!RiffLocate(fileSize, ReadFileAt, &at, &layout)) {
      CloseHandle(file);
      return -1;
    }
    f = layout.format;
    dataBytes = layout.dataBytes;
    dataStart = base + layout.dataOffset;
  } else {
    kind = 1;
    mode = Le32(head);
    if (!ReadFile(file, head + 4, PackedHeaderBytes, &got, nullptr) || got != PackedHeaderBytes ||
        !RiffReadCanonicalHeader(head + 4, &f, &dataBytes)) {
      CloseHandle(file);
      return -1;
    }
    DWORD room = fileSize > 48 ? fileSize - 48 : 0;
    if (PackedMinBytes(mode, dataBytes) > room) {
      CloseHandle(file);
      return -1;
    }
    dataStart = base + 48;
  }
  if (dataBytes == 0) {
    CloseHandle(file);
    return -1;
  }
  // The buffer holds the sound and nothing behind it: a looped sound goes
  // from its last frame straight on to its first, and no refill writes past
  // the last whole frame.
  SoundBuffer b = SoundBufferCreate(f, dataBytes);
  if (!b) {
    CloseHandle(file);
    return -1;
  }
  uint64_t length = f.nAvgBytesPerSec ? (uint64_t)dataBytes * 1000 / f.nAvgBytesPerSec : 0;
  bool threaded = false;
  int ok = 1;
  if (kind == 1 && (dataBytes < PackedThreshold || mode != 8)) {
    // Short or other packed modes: decoded whole before the sound starts.
    CloseHandle(file);
    file = 0;
    FileBuffer image;
    // The file as loaded may not be the one whose header sized the buffer
    // (its first word can make it look LZSS-packed): its size must agree.
    DWORD checked = 0;
    ok = LoadFileAlloc(name, &image, LoadMaybePacked) && PackedSizeOk(image.data(), gLoadedSize, &checked) &&
         checked == dataBytes && FillStart(b, dataBytes, [&](BYTE* mem, DWORD) {
           return DecodePackedWave(mode, mem, image.data() + 4, gLoadedSize - 4, 0);
         });
  } else if (kind == 1) {
    FreeStream(s);
    s.file = file;
    s.dataKind = 1;
    s.dataStart = dataStart;
    s.dataBytes = dataBytes;
    s.frames = dataBytes / 4;
    s.left = AdpcmState{};
    s.right = AdpcmState{};
    s.buffer = b;
    ok = FillStart(b, PackedChunkFrames * 4, [&](BYTE* mem, DWORD) {
      return DecodeStretch(s, 0, PackedChunkFrames, mem);
    });
    s.remaining = (int64_t)dataBytes - PackedChunkFrames * 4;
    s.writeOffset = PackedChunkFrames * 4;
    threaded = true;
  } else if (dataBytes < RiffChunk) {
    ok = FillStart(b, dataBytes, [&](BYTE* mem, DWORD n) { return ReadAt(file, dataStart, mem, n); });
    CloseHandle(file);
    file = 0;
  } else {
    FreeStream(s);
    s.file = file;
    s.dataKind = 0;
    s.dataStart = dataStart;
    s.dataBytes = dataBytes;
    s.buffer = b;
    ok = FillStart(b, RiffChunk, [&](BYTE* mem, DWORD n) { return ReadAt(file, dataStart, mem, n); });
    s.remaining = (int64_t)dataBytes - RiffChunk;
    s.writeOffset = RiffChunk;
    threaded = true;
  }
  if (ok && threaded) {
    DWORD step = kind ? PackedNotifyStep : RiffNotifyStep;
    DWORD per = kind ? PackedThreshold : RiffChunk;
    DWORD n = (DWORD)(((uint64_t)dataBytes + per - 1) / per);
    s.refill = AudioEventCreate();
    s.stop = AudioEventCreate();
    std::vector<SoundNotify> notify;
    for (DWORD i = 0; i + 1 < n; i++) notify.push_back({(i + 1) * step, s.refill});
    notify.push_back({DSBPN_OFFSETSTOP, s.stop});
    ok = SoundBufferSetNotify(b, notify.data(), (DWORD)notify.size());
    if (ok) {
      s.running = true;
      s.thread = std::thread(StreamThread, channel);
    }
  }
  if (!ok) {
    FreeStream(s);
    SoundBufferRelease(b);
    return -1;
  }
  SetChannelBuffer(channel, b, length);
  StartChannelBuffer(channel, playFlags, volumeSource, volumeArgument, pan);
  return 0;
}

void StreamEnd(int channel) {
  if (channel < 0 || channel >= SoundChannelCount) return;
  Stream& s = Streams[channel];
  if (s.thread.joinable()) {
    // The buffer may never have played (a lost buffer), so its stop event
    // may never come: the stop is signalled here too.
    AudioEventSet(s.stop);
    s.thread.join();
  }
  FreeStream(s);
}

void StreamForget(int channel) {
  if (channel < 0 || channel >= SoundChannelCount) return;
  StreamEnd(channel);
}

void StreamShutdown() {
  for (int c = 0; c < SoundChannelCount; c++) StreamEnd(c);
}

int StreamThreadRunning(int channel) {
  if (channel < 0 || channel >= SoundChannelCount) return 0;
  return Streams[channel].running ? 1 : 0;
}

int StreamIdle(int channel) {
  if (channel < 0 || channel >= SoundChannelCount) return 1;
  Stream& s = Streams[channel];
  return !s.running || (!AudioEventIsSet(s.refill) && !s.busy) ? 1 : 0;
}
