// The sndPlaySound voice and the wave device's format query. The voice
// copies the image it is given into a buffer of its own, so the caller can
// free or replace the image while it plays; a new sound ends the old one.
#include "platform/audio/mixer.h"
#include "platform/audio/mixer_internal.h"
#include "platform/audio/riff.h"

#include <cstring>

static SoundBuffer Voice = 0;

void VoiceReset() {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  if (Voice) SoundBufferRelease(Voice);
  Voice = 0;
}

BOOL sndPlaySound(const void* image, DWORD size, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  if (Voice) SoundBufferRelease(Voice);
  Voice = 0;
  if (!image) return 1;
  if (!(flags & SND_MEMORY)) return 0;
  RiffWave wave;
  if (!RiffParse((const BYTE*)image, size, &wave) || wave.dataBytes == 0) return 0;
  AudioStart();
  SoundBuffer b = SoundBufferCreate(wave.format, wave.dataBytes);
  void* p;
  DWORD got;
  if (!b || !SoundBufferLock(b, 0, wave.dataBytes, &p, &got)) {
    SoundBufferRelease(b);
    return 0;
  }
  std::memcpy(p, wave.data, got);
  SoundBufferUnlock(b);
  SoundBufferPlay(b, (flags & SND_LOOP) ? DSBPLAY_LOOPING : 0);
  Voice = b;
  return 1;
}

int VoiceIsPlaying() {
  std::lock_guard<std::recursive_mutex> lock(MixLock);
  DWORD status = 0;
  return Voice && SoundBufferGetStatus(Voice, &status) && (status & DSBSTATUS_PLAYING) ? 1 : 0;
}

UINT waveOutOpen(void* handle, UINT device, const WAVEFORMATEX* f, uintptr_t, uintptr_t, DWORD flags) {
  if (!(flags & WAVE_FORMAT_QUERY) || handle) return MMSYSERR_NOTSUPPORTED;
  if (device != WAVE_MAPPER && device != 0) return MMSYSERR_BADDEVICEID;
  if (!f || f->wFormatTag != WAVE_FORMAT_PCM || (f->nChannels != 1 && f->nChannels != 2) ||
      (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) || f->nSamplesPerSec < 100 ||
      f->nSamplesPerSec > 200000 || f->nSamplesPerSec == MixerRefusedRate())
    return WAVERR_BADFORMAT;
  return MMSYSERR_NOERROR;
}
