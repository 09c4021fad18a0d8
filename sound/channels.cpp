// The four sound channels over the mixer's buffers, the sound mode, the
// start and shutdown of the mixer, and the fallback through the
// sndPlaySound voice with its priority rule. Channel volumes come from
// channel_volume.cpp; streamed channels hand their thread to stream.cpp
// when released.
#include "sound/channels.h"

#include <cmath>
#include <cstring>

#include "files/com_init.h"
#include "platform/audio/riff.h"
#include "platform/kernel/clock.h"
#include "sound/channel_volume.h"
#include "sound/slots.h"
#include "sound/stream.h"

int SoundMode = 0;

static SoundChannel Channels[SoundChannelCount];

// The start's state: the level granted, where to start trying, the mute
// time before every stop, and the fallback's rule.
static DWORD ChosenLevel = 0;
static int LevelIndex = 0;
static int ComHeld = 0;
static DWORD MuteTime = 0;
static int FallbackChannel = -1;
static int32_t PriorityRule = 0;
static int32_t PriorityThreshold = 0;
static DWORD SoundBufferFlags = 0x81EA;

// Cooperative levels tried from the level index downwards.
static const DWORD LevelTable[4] = {1, 2, 3, 4};

constexpr DWORD GlobalFocusFlags = 0x81EA;
constexpr DWORD LocalFocusFlags = 0x1EA;

static bool Valid(int channel) { return channel >= 0 && channel < SoundChannelCount; }

static uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
static uint16_t Le16(const BYTE* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

const SoundChannel* SoundChannelOf(int channel) { return Valid(channel) ? &Channels[channel] : nullptr; }

void ClearSoundTables() {
  for (int c = 0; c < SoundChannelCount; c++) {
    StreamForget(c);
    Channels[c] = SoundChannel{};
  }
  PriorityRule = 0;
  PriorityThreshold = 0;
  FallbackChannel = -1;
}

void DisableDirectSound() { SoundMode = 1; }
void ResetSoundMode() { SoundMode = 0; }
int GetSoundMode() { return SoundMode; }
void SetDsLevelIndex(int index) { LevelIndex = index; }
int GetDsLevelIndex() { return LevelIndex; }
void SetDsLocalFocus(int flag) { SoundBufferFlags = flag ? LocalFocusFlags : GlobalFocusFlags; }
int GetDsLocalFocus() { return SoundBufferFlags != GlobalFocusFlags ? 1 : 0; }
DWORD GetSoundBufferFlags() { return SoundBufferFlags; }
void SetMuteWait(DWORD ms) { MuteTime = ms; }
DWORD GetMuteWait() { return MuteTime; }
DWORD GetDsChosenLevel() { return ChosenLevel; }

void SetSoundPriority(int32_t rule, int32_t threshold) {
  PriorityRule = rule;
  PriorityThreshold = threshold;
}

int InitDirectSound(HWND window) {
  if (SoundMode == 1) return 1;
  // A second start keeps the running mixer and its channels.
  if (SoundMode == -1) return 1;
  ComInit();
  ComHeld = 1;
  if (!AudioStart()) {
    ShutdownDirectSound();
    return 0;
  }
  // An index outside the table starts at its nearest end.
  int index = LevelIndex < 0 ? 0 : LevelIndex > 3 ? 3 : LevelIndex;
  for (;; index--) {
    if (AudioSetCooperativeLevel(window, LevelTable[index])) {
      ChosenLevel = LevelTable[index];
      break;
    }
    if (index == 0) {
      ShutdownDirectSound();
      return 0;
    }
  }
  // The mix is always 16-bit stereo at 44100 Hz, the format the primary
  // buffer would be given.
  SoundMode = -1;
  return 1;
}

void ShutdownDirectSound() {
  if (SoundMode != 1) {
    FreeAllSoundChannels();
    // Buffers of channels that a file load left behind go too.
    for (int c = 0; c < SoundChannelCount; c++) {
      if (Channels[c].buffer) ReleaseSoundChannel(c);
    }
    AudioStop();
    if (ComHeld) {
      ComUninit();
      ComHeld = 0;
    }
    SoundMode = 0;
  }
  StreamShutdown();
}

static bool BufferPlaying(SoundBuffer b) {
  DWORD status = 0;
  return b && SoundBufferGetStatus(b, &status) && (status & DSBSTATUS_PLAYING);
}

static void StopForRelease(SoundBuffer b) {
  if (BufferPlaying(b)) {
    if (MuteTime > 0) MuteAndWait(b);
    SoundBufferStop(b);
  }
}

void MuteAndWait(SoundBuffer buffer) {
  SoundBufferSetVolume(buffer, DSBVOLUME_MIN);
  DWORD start = timeGetTime();
  while (!(timeGetTime() > start + MuteTime)) {
  }
}

void ReleaseSoundChannel(int channel) {
  if (!Valid(channel)) return;
  SoundChannel& ch = Channels[channel];
  StopForRelease(ch.buffer);
  // Stopping signalled the stream's stop event; its thread ends and is joined.
  StreamEnd(channel);
  SoundBufferRelease(ch.buffer);
  ch.buffer = 0;
}

void DropChannelBuffer(int channel) {
  if (!Valid(channel)) return;
  if (Channels[channel].buffer) ReleaseSoundChannel(channel);
  // A load that fails leaves no sound, so no length of the one before.
  Channels[channel].lengthMs = 0;
}

void SetChannelSource(int channel, int slot, int32_t source) {
  if (!Valid(channel)) return;
  Channels[channel].slot = (uint8_t)slot;
  Channels[channel].source = source;
}

void SetChannelBuffer(int channel, SoundBuffer buffer, uint64_t lengthMs) {
  if (!Valid(channel)) return;
  Channels[channel].buffer = buffer;
  Channels[channel].lengthMs = lengthMs;
}

void LoadChannelFromSlot(int channel, int slot) {
  if (!Valid(channel)) return;
  SetChannelSource(channel, slot, 1);
  if (SoundMode != -1) return;
  DropChannelBuffer(channel);
  const SoundImage& image = SoundSlot(slot & 0xFF);
  // The fmt and data chunks are found by walking the image's chunks, every
  // length held to the image, so a short or lying one gives no buffer and
  // chunks before the data (LIST and the like) are not taken for sound.
  RiffWave wave;
  if (!RiffParse(image.bytes.data(), image.size, &wave)) return;
  const WAVEFORMATEX& f = wave.format;
  DWORD dataSize = wave.dataBytes;
  SoundBuffer b = SoundBufferCreate(f, dataSize);
  if (!b) return;
  void* dst;
  DWORD got;
  if (!SoundBufferLock(b, 0, dataSize, &dst, &got)) {
    SoundBufferRelease(b);
    return;
  }
  std::memcpy(dst, wave.data, got);
  if (!SoundBufferUnlock(b)) {
    SoundBufferRelease(b);
    return;
  }
  uint64_t length = f.nAvgBytesPerSec ? (uint64_t)dataSize * 1000 / f.nAvgBytesPerSec : 0;
  SetChannelBuffer(channel, b, length);
}

static void FallbackPlay(int channel, DWORD flags, int32_t priority) {
  if (PriorityRule == 0) {
    if (priority < PriorityThreshold) return;
  } else if (PriorityRule == 1) {
    if (priority != PriorityThreshold) return;
  } else {
    return;
  }
  const SoundImage& image = SoundSlot(Channels[channel].slot);
  UINT how = SND_ASYNC | SND_NODEFAULT | SND_MEMORY | ((flags & 1) ? SND_LOOP : 0);
  if (image.size) {
    sndPlaySound(image.bytes.data(), image.size, how);
  } else {
    // An empty slot plays nothing, as a new sound would, it ends the old one.
    sndPlaySound(nullptr, 0, 0);
  }
  FallbackChannel = channel;
}

int StartChannelBuffer(int channel, DWORD flags, int32_t volumeSource, int32_t volumeArgument, LONG pan) {
  SoundChannel& ch = Channels[channel];
  SoundBufferSetVolume(ch.buffer, DSBVOLUME_MIN);
  DWORD status = 0;
  SoundBufferGetStatus(ch.buffer, &status);
  if (status & DSBSTATUS_BUFFERLOST) {
    ReleaseSoundChannel(channel);
    return -1;
  }
  SetChannelVolumeSource(channel, volumeSource, volumeArgument);
  SoundBufferPlay(ch.buffer, flags);
  SetChannelVolume(channel);
  SoundBufferSetPan(ch.buffer, pan);
  return 0;
}

void PlaySoundChannel(int channel, DWORD flags, int32_t priority, int32_t volumeSource, int32_t volumeArgument,
                      LONG pan) {
  if (!Valid(channel)) return;
  if (SoundMode != -1) {
    FallbackPlay(channel, flags, priority);
    return;
  }
  if (!Channels[channel].buffer) return;
  StartChannelBuffer(channel, flags, volumeSource, volumeArgument, pan);
}

void StopSoundChannel(int channel) {
  if (!Valid(channel)) return;
  if (SoundMode == -1) {
    StopForRelease(Channels[channel].buffer);
  } else if (FallbackChannel == channel) {
    sndPlaySound(nullptr, 0, 0);
  }
}

void StopAllSoundChannels() {
  if (SoundMode == -1) {
    for (int c = 0; c < SoundChannelCount; c++) StopForRelease(Channels[c].buffer);
  } else {
    sndPlaySound(nullptr, 0, 0);
  }
}

void FreeSoundChannel(int channel) {
  if (!Valid(channel) || SoundMode == 1 || !Channels[channel].buffer) return;
  StopForRelease(Channels[channel].buffer);
  ReleaseSoundChannel(channel);
  // A file load with the mixer ready never fills the slot it names, so
  // freeing that slot would free an unrelated sound: the slot stays.
  Channels[channel].source = 0;
}

void FreeAllSoundChannels() {
  for (int c = 0; c < SoundChannelCount; c++) FreeSoundChannel(c);
}

int SetChannelVolume(int channel) {
  if (SoundMode != -1 || !Valid(channel) || !Channels[channel].buffer) return 0;
  uint32_t v = GetChannelVolume(channel);
  LONG db;
  if (v < 100) {
    db = -10000;
  } else if (v < 1296) {
    db = -4000;
  } else {
    uint32_t p = v * 100 / 65535;
    db = (LONG)(2000.0 * std::log10(p / 100.0));
  }
  SoundBufferSetVolume(Channels[channel].buffer, db);
  return 0;
}

DWORD GetSoundLength(int channel) {
  if (!Valid(channel)) return 0;
  if (SoundMode == -1) return (DWORD)Channels[channel].lengthMs;
  const SoundImage& image = SoundSlot(Channels[channel].slot);
  const BYTE* p = image.bytes.data();
  if (image.size < 44 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 36, "data", 4) != 0) return 0;
  DWORD avg = Le32(p + 28);
  if (avg == 0) return 0;
  return (DWORD)((uint64_t)Le32(p + 40) * 1000 / avg);
}

int IsSoundPlaying(int channel) {
  if (SoundMode != -1 || !Valid(channel)) return 0;
  return BufferPlaying(Channels[channel].buffer) ? 1 : 0;
}

void SilenceSndPlaySound() { sndPlaySound(nullptr, 0, 0); }
