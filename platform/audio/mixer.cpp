// The software mixer's buffers and its mix. Every buffer is a plain byte
// block with a play position in 16.16 fixed-point frames; a mix pass walks
// the playing buffers, scales them by their gains and sums into 32 bits
// before clipping to 16. The device callback (sdl_audio_device.cpp) or the
// clock (AudioPull) decides when a pass runs; both go through MixLock.
//
// Without a device the clock pulls the mix. The virtual clock calls back
// only when it reaches the time the mixer asked for: the end of the next
// block of 10 ms, or sooner when a buffer reaches a notification or its end,
// and never while nothing plays (no buffer, no stream input that has
// anything to play), so a clock query stays a counter update.
// On the host clock a thread of ours pulls every few milliseconds in the
// device's place, so streams end and notifications arrive without a card.
#include "platform/audio/mixer.h"
#include "platform/audio/mixer_internal.h"
#include "platform/audio/mixer_lines.h"
#include "platform/host/backend.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

static void MixerClockTick();

std::recursive_mutex MixLock;

namespace {

struct Buffer {
  WAVEFORMATEX format{};
  std::vector<BYTE> data;
  DWORD frames = 0;
  uint32_t generation = 0;
  bool playing = false;
  bool looping = false;
  bool lost = false;
  uint64_t pos = 0;       // frames << 16
  uint32_t step = 0;      // frames << 16 per output frame
  LONG volume = 0;
  LONG pan = 0;
  int32_t gainL = 65536, gainR = 65536;  // Q16, volume and pan together
  std::vector<SoundNotify> notify;
  std::vector<BYTE> lockCopy;
  DWORD lockOffset = 0;
  bool locked = false;
};

constexpr int MaxBuffers = 4096;
constexpr uint32_t IndexMask = 0xFFF;

std::vector<std::unique_ptr<Buffer>> Buffers;
uint32_t NextGeneration = 1;
bool Started = false;
bool RefuseStart = false;
DWORD RefusedRate = 0;
DWORD Gains[AudioGainKinds] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
AudioSourceFill Sources[AudioSourceKinds] = {};
void* SourceUsers[AudioSourceKinds] = {};
bool SourceIdle[AudioSourceKinds] = {};  // its last fill said it plays no more
bool Capturing = false;
std::vector<int16_t> Captured;
std::vector<int32_t> Accum;
std::vector<int16_t> SourceScratch;
// The clock's mix position: milliseconds of the clock already mixed.
bool PullStarted = false;
DWORD PulledMs = 0;
std::atomic<bool> DeviceDrives{false};
constexpr DWORD BlockMs = 10;

// The host clock's puller, in the device's place when none opened.
std::mutex PullerLock;
std::condition_variable PullerWake;
std::thread Puller;
bool PullerStop = false;
constexpr int PullerPeriodMs = 5;

Buffer* Find(SoundBuffer handle) {
  uint32_t index = (handle & IndexMask);
  if (handle == 0 || index == 0 || index > Buffers.size()) return nullptr;
  Buffer* b = Buffers[index - 1].get();
  if (!b || b->generation != (handle >> 12)) return nullptr;
  return b;
}

// Hundredths of a decibel to a Q16 factor; the floor is silence.
int32_t GainOf(LONG hundredths) {
  if (hundredths <= DSBVOLUME_MIN) return 0;
  if (hundredths >= 0) return 65536;
  return (int32_t)std::lround(65536.0 * std::pow(10.0, hundredths / 2000.0));
}

void UpdateGains(Buffer* b) {
  LONG left = b->volume + (b->pan > 0 ? -b->pan : 0);
  LONG right = b->volume + (b->pan < 0 ? b->pan : 0);
  b->gainL = GainOf(left);
  b->gainR = GainOf(right);
}

uint32_t StepFor(DWORD rate) { return (uint32_t)(((uint64_t)rate << 16) / MixRate); }

int32_t SampleAt(const Buffer* b, DWORD frame, int ch) {
  if (b->format.wBitsPerSample == 8) {
    return ((int32_t)b->data[(size_t)frame * b->format.nChannels + ch] - 128) << 8;
  }
  const BYTE* p = &b->data[((size_t)frame * b->format.nChannels + ch) * 2];
  return (int16_t)(p[0] | (p[1] << 8));
}

void Fire(Buffer* b, DWORD fromByte, DWORD toByte) {
  for (auto& n : b->notify) {
    if (n.offset != DSBPN_OFFSETSTOP && n.offset >= fromByte && n.offset < toByte) AudioEventSet(n.event);
  }
}

void FireStop(Buffer* b) {
  for (auto& n : b->notify) {
    if (n.offset == DSBPN_OFFSETSTOP) AudioEventSet(n.event);
  }
}

int32_t Scale(int32_t sample, int32_t gain) { return (int32_t)(((int64_t)sample * gain) >> 16); }

void MixBuffer(Buffer* b, int32_t* acc, int frames, int32_t waveL, int32_t waveR) {
  int32_t gl = (int32_t)(((int64_t)b->gainL * waveL) >> 16);
  int32_t gr = (int32_t)(((int64_t)b->gainR * waveR) >> 16);
  DWORD blockAlign = b->format.nBlockAlign;
  DWORD startByte = (DWORD)(b->pos >> 16) * blockAlign;
  bool stereo = b->format.nChannels == 2;
  for (int i = 0; i < frames; i++) {
    DWORD frame = (DWORD)(b->pos >> 16);
    if (frame >= b->frames) {
      Fire(b, startByte, b->frames * blockAlign + 1);
      if (!b->looping) {
        b->playing = false;
        b->pos = 0;
        FireStop(b);
        return;
      }
      b->pos -= (uint64_t)b->frames << 16;
      frame = (DWORD)(b->pos >> 16);
      startByte = 0;
      if (frame >= b->frames) {  // a step longer than the buffer
        b->pos = 0;
        frame = 0;
      }
    }
    uint32_t frac = (uint32_t)(b->pos & 0xFFFF);
    int32_t l = SampleAt(b, frame, 0);
    int32_t r = stereo ? SampleAt(b, frame, 1) : l;
    if (frac) {
      DWORD next = frame + 1;
      if (next >= b->frames) next = b->looping ? 0 : frame;
      int32_t l2 = SampleAt(b, next, 0);
      int32_t r2 = stereo ? SampleAt(b, next, 1) : l2;
      l += (int32_t)(((int64_t)(l2 - l) * frac) >> 16);
      r += (int32_t)(((int64_t)(r2 - r) * frac) >> 16);
    }
    acc[2 * i] += Scale(l, gl);
    acc[2 * i + 1] += Scale(r, gr);
    b->pos += b->step;
  }
  DWORD endFrame = (DWORD)(b->pos >> 16);
  Fire(b, startByte, std::min(endFrame, b->frames) * blockAlign);
}

void StopBuffer(Buffer* b) {
  if (!b->playing) return;
  b->playing = false;
  FireStop(b);
}

// The mix frames up to a clock millisecond: 441 in every 10 ms.
DWORD FramesAt(DWORD ms) { return ms / 10 * 441 + ms % 10 * 441 / 10; }

bool AnythingPlays() {
  if (Capturing) return true;
  for (int k = 0; k < AudioSourceKinds; k++)
    if (Sources[k] && !SourceIdle[k]) return true;
  for (auto& b : Buffers)
    if (b && b->playing) return true;
  return false;
}

// Mix frames until `b` passes its next notification, stops, or (looped,
// with notifications) comes round; ~0 when none of these lies ahead.
uint64_t FramesToEvent(const Buffer* b) {
  uint64_t end = (uint64_t)b->frames << 16;
  uint64_t best = ~0ull;
  // A pass sees a position it mixed past; the stop and the return to the
  // start are seen by the frame after the last one.
  auto take = [&](uint64_t distance, uint64_t extra) {
    best = std::min(best, (distance + b->step - 1) / b->step + extra);
  };
  bool notifies = !b->notify.empty() && b->format.nBlockAlign;
  if (b->pos < end && (!b->looping || notifies)) take(end - b->pos, 1);
  if (!notifies) return best;
  for (const SoundNotify& n : b->notify) {
    if (n.offset == DSBPN_OFFSETSTOP) continue;
    uint64_t at = ((uint64_t)(n.offset / b->format.nBlockAlign) + 1) << 16;
    if (at > b->pos) take(at - b->pos, 0);
  }
  return best;
}

// Tells the virtual clock when the mix must next run. MixLock held.
void Rearm() {
  if (DeviceDrives || !ClockIsVirtual() || !AnythingPlays()) {
    ClockSetNeverDue();
    return;
  }
  if (!PullStarted) {
    ClockSetDue(ClockNow());
    return;
  }
  DWORD due = PulledMs + BlockMs;
  uint64_t frames = ~0ull;
  for (auto& b : Buffers)
    if (b && b->playing) frames = std::min(frames, FramesToEvent(b.get()));
  if (frames < (uint64_t)BlockMs * 441 / 10) {
    DWORD ms = PulledMs + (DWORD)(frames * 10 / 441);
    while (FramesAt(ms) - FramesAt(PulledMs) < frames) ms++;
    if ((int32_t)(ms - due) < 0) due = ms;
  }
  ClockSetDue(due);
}

void PullerMain() {
  std::unique_lock<std::mutex> lock(PullerLock);
  while (!PullerStop) {
    PullerWake.wait_for(lock, std::chrono::milliseconds(PullerPeriodMs));
    if (PullerStop) break;
    lock.unlock();
    if (!ClockIsVirtual()) AudioPull();
    lock.lock();
  }
}

void PullerStart() {
  std::lock_guard<std::mutex> lock(PullerLock);
  if (Puller.joinable()) return;
  PullerStop = false;
  Puller = std::thread(PullerMain);
}

void PullerEnd() {
  {
    std::lock_guard<std::mutex> lock(PullerLock);
    if (!Puller.joinable()) return;
    PullerStop = true;
  }
  PullerWake.notify_all();
  Puller.join();
}

}  // namespace

WAVEFORMATEX PcmFormat(WORD channels, DWORD rate, WORD bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = (WORD)(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

int AudioStart() {
  bool open = false;
  {
    std::lock_guard<std::recursive_mutex> lock(MixLock);
    if (RefuseStart) return 0;
    if (!Started) {
      Started = true;
      PullStarted = false;
      open = !ClockIsVirtual();
    }
  }
  ClockSetAdvanceHook(MixerClockTick);
  // Without a device the host clock pulls the mix, so streams still end and
  // notifications still arrive; the game goes on without sound.
  if (open && !AudioOpenDevice()) PullerStart();
  return 1;
}

void AudioStop() {
  PullerEnd();
  AudioCloseDevice();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  for (auto& b : Buffers) {
    if (b) StopBuffer(b.get());
    b.reset();
  }
  Started = false;
}

static DWORD RefusedAbove = 0;

int AudioSetCooperativeLevel(HWND, DWORD level) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  if (level < 1 || level > 4) return 0;
  return RefusedAbove == 0 || level <= RefusedAbove ? 1 : 0;
}

void AudioRefuseLevelsAbove(DWORD level) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  RefusedAbove = level;
}

int AudioIsStarted() {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  return Started ? 1 : 0;
}

SoundBuffer SoundBufferCreate(const WAVEFORMATEX& f, DWORD bytes) {
  if (f.wFormatTag != WAVE_FORMAT_PCM || (f.nChannels != 1 && f.nChannels != 2)) return 0;
  if ((f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nSamplesPerSec < 100 || f.nSamplesPerSec > 200000)
    return 0;
  DWORD align = f.nChannels * f.wBitsPerSample / 8;
  if (bytes < align || bytes > (256u << 20)) return 0;
  auto b = std::make_unique<Buffer>();
  b->format = f;
  b->format.nBlockAlign = (WORD)align;
  b->format.nAvgBytesPerSec = f.nSamplesPerSec * align;
  b->format.cbSize = 0;
  b->data.assign(bytes, f.wBitsPerSample == 8 ? 0x80 : 0);
  b->frames = bytes / align;
  b->step = StepFor(f.nSamplesPerSec);
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  size_t i = 0;
  while (i < Buffers.size() && Buffers[i]) i++;
  if (i == Buffers.size()) {
    if (Buffers.size() >= MaxBuffers - 1) return 0;
    Buffers.emplace_back();
  }
  b->generation = NextGeneration++ & 0xFFFFF;
  if (b->generation == 0) b->generation = NextGeneration++ & 0xFFFFF;
  SoundBuffer handle = (b->generation << 12) | (uint32_t)(i + 1);
  Buffers[i] = std::move(b);
  return handle;
}

void SoundBufferRelease(SoundBuffer handle) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b) return;
  StopBuffer(b);
  Buffers[(handle & IndexMask) - 1].reset();
}

int SoundBufferLock(SoundBuffer handle, DWORD offset, DWORD bytes, void** data, DWORD* got) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b || b->locked || b->lost || offset >= b->data.size()) return 0;
  DWORD n = std::min<DWORD>(bytes, (DWORD)b->data.size() - offset);
  b->lockCopy.assign(b->data.begin() + offset, b->data.begin() + offset + n);
  b->lockOffset = offset;
  b->locked = true;
  *data = b->lockCopy.data();
  *got = n;
  return 1;
}

int SoundBufferUnlock(SoundBuffer handle) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b || !b->locked) return 0;
  std::memcpy(b->data.data() + b->lockOffset, b->lockCopy.data(), b->lockCopy.size());
  b->locked = false;
  std::vector<BYTE>().swap(b->lockCopy);
  return 1;
}

int SoundBufferPlay(SoundBuffer handle, DWORD flags) {
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b || b->lost) return 0;
  b->looping = (flags & DSBPLAY_LOOPING) != 0;
  b->playing = b->frames > 0;
  Rearm();
  return 1;
}

int SoundBufferStop(SoundBuffer handle) {
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b) return 0;
  StopBuffer(b);
  return 1;
}

int SoundBufferGetStatus(SoundBuffer handle, DWORD* status) {
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b) return 0;
  DWORD s = 0;
  if (b->playing) s |= DSBSTATUS_PLAYING | (b->looping ? DSBSTATUS_LOOPING : 0);
  if (b->lost) s |= DSBSTATUS_BUFFERLOST;
  *status = s;
  return 1;
}

int SoundBufferSetVolume(SoundBuffer handle, LONG hundredths) {
  if (hundredths < DSBVOLUME_MIN || hundredths > DSBVOLUME_MAX) return 0;
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b) return 0;
  b->volume = hundredths;
  UpdateGains(b);
  return 1;
}

int SoundBufferGetVolume(SoundBuffer handle, LONG* hundredths) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b) return 0;
  *hundredths = b->volume;
  return 1;
}

int SoundBufferSetPan(SoundBuffer handle, LONG pan) {
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return 0;
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b) return 0;
  b->pan = pan;
  UpdateGains(b);
  return 1;
}

int SoundBufferSetFrequency(SoundBuffer handle, DWORD rate) {
  if (rate != 0 && (rate < 100 || rate > 200000)) return 0;
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b) return 0;
  b->step = StepFor(rate ? rate : b->format.nSamplesPerSec);
  Rearm();
  return 1;
}

int SoundBufferGetPosition(SoundBuffer handle, DWORD* play) {
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b) return 0;
  *play = (DWORD)(b->pos >> 16) * b->format.nBlockAlign;
  return 1;
}

int SoundBufferSetPosition(SoundBuffer handle, DWORD play) {
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b) return 0;
  DWORD frame = play / b->format.nBlockAlign;
  b->pos = (uint64_t)std::min(frame, b->frames) << 16;
  Rearm();
  return 1;
}

int SoundBufferSetNotify(SoundBuffer handle, const SoundNotify* notify, DWORD count) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b || b->playing) return 0;
  for (DWORD i = 0; i < count; i++) {
    if (notify[i].offset != DSBPN_OFFSETSTOP && notify[i].offset >= b->data.size()) return 0;
  }
  b->notify.assign(notify, notify + count);
  return 1;
}

void SoundBufferMarkLost(SoundBuffer handle) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffer* b = Find(handle);
  if (!b) return;
  StopBuffer(b);
  b->lost = true;
}

int SoundBufferCount() {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  int n = 0;
  for (auto& b : Buffers) n += b ? 1 : 0;
  return n;
}

void AudioSetSource(AudioSourceKind kind, AudioSourceFill fill, void* user) {
  if (kind < 0 || kind >= AudioSourceKinds) return;
  // Mixed up to now first, so a new source starts now and not at the last
  // pull.
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Sources[kind] = fill;
  SourceUsers[kind] = user;
  SourceIdle[kind] = false;
  Rearm();
}

void AudioSourceWake(AudioSourceKind kind) {
  if (kind < 0 || kind >= AudioSourceKinds) return;
  // The time it was idle is mixed without it first, so it plays from now.
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  SourceIdle[kind] = false;
  Rearm();
}

void AudioSetGain(AudioGainKind kind, DWORD leftRight) {
  if (kind < 0 || kind >= AudioGainKinds) return;
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Gains[kind] = leftRight;
}

DWORD AudioGetGain(AudioGainKind kind) {
  if (kind < 0 || kind >= AudioGainKinds) return 0;
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  return Gains[kind];
}

// 0-65535 to Q16 with 65535 as unity, so a full device volume is exact.
static int32_t GainQ16(WORD v) { return v == 0xFFFF ? 65536 : (int32_t)v; }

void AudioRender(int16_t* out, int frames) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  if (Accum.size() < (size_t)frames * 2) Accum.resize((size_t)frames * 2);
  int32_t* acc = Accum.data();
  std::fill(acc, acc + (size_t)frames * 2, 0);
  int32_t waveL = GainQ16(LoWord(Gains[AudioGainWave])), waveR = GainQ16(HiWord(Gains[AudioGainWave]));
  for (auto& b : Buffers) {
    if (b && b->playing) MixBuffer(b.get(), acc, frames, waveL, waveR);
  }
  static const AudioGainKind SourceGain[AudioSourceKinds] = {AudioGainCd, AudioGainMidi, AudioGainMovie};
  for (int k = 0; k < AudioSourceKinds; k++) {
    if (!Sources[k]) continue;
    if (SourceScratch.size() < (size_t)frames * 2) SourceScratch.resize((size_t)frames * 2);
    std::fill(SourceScratch.begin(), SourceScratch.begin() + (size_t)frames * 2, 0);
    SourceIdle[k] = !Sources[k](SourceScratch.data(), frames, SourceUsers[k]);
    int32_t gl = GainQ16(LoWord(Gains[SourceGain[k]])), gr = GainQ16(HiWord(Gains[SourceGain[k]]));
    for (int i = 0; i < frames; i++) {
      acc[2 * i] += Scale(SourceScratch[2 * i], gl);
      acc[2 * i + 1] += Scale(SourceScratch[2 * i + 1], gr);
    }
  }
  for (int i = 0; i < frames * 2; i++) out[i] = (int16_t)std::clamp(acc[i], -32768, 32767);
  if (Capturing) Captured.insert(Captured.end(), out, out + (size_t)frames * 2);
}

void MixerSetDeviceDrives(bool on) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  DeviceDrives = on;
  PullStarted = false;
  Rearm();
}

void AudioPull() {
  if (DeviceDrives) return;
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  DWORD now = ClockNow();
  if (!PullStarted || (int32_t)(now - PulledMs) < 0) {
    PullStarted = true;
    PulledMs = now;
    Rearm();
    return;
  }
  // The clock's milliseconds map to whole frames: 441 in every 10 ms.
  static int16_t chunk[2 * 441];
  while ((int32_t)(now - PulledMs) > 0) {
    if (!AnythingPlays()) {
      PulledMs = now;
      break;
    }
    DWORD ms = std::min<DWORD>(now - PulledMs, BlockMs);
    int frames = (int)(FramesAt(PulledMs + ms) - FramesAt(PulledMs));
    if (frames > 0) AudioRender(chunk, frames);
    PulledMs += ms;
  }
  Rearm();
}

// The virtual clock's hook: it runs only at the time Rearm asked for.
static void MixerClockTick() { AudioPull(); }

void AudioCaptureEnable(bool on) {
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Capturing = on;
  if (!on) Captured.clear();
  Rearm();
}

void AudioCaptureTake(std::vector<int16_t>* frames) {
  AudioPull();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  frames->swap(Captured);
  Captured.clear();
}

void AudioRefuseStart(bool refuse) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  RefuseStart = refuse;
}

void AudioRefuseRate(DWORD rate) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  RefusedRate = rate;
}

DWORD MixerRefusedRate() {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  return RefusedRate;
}

void AudioReset() {
  VoiceReset();
  AudioStop();
  MixerLinesReset();
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  Buffers.clear();
  RefuseStart = false;
  RefusedRate = 0;
  RefusedAbove = 0;
  for (auto& g : Gains) g = 0xFFFFFFFFu;
  for (auto& s : Sources) s = nullptr;
  for (bool& idle : SourceIdle) idle = false;
  Capturing = false;
  Captured.clear();
  PullStarted = false;
  Rearm();
}
