// The engine's software mixer: sound buffers in the DirectSound manner
// (create at a format, lock and write, play once or looped, stop, position,
// volume in hundredths of a decibel, pan, frequency, position
// notifications), the single voice of sndPlaySound, the wave device's volume
// and format query, and inputs for the CD, MIDI and movie streams. It mixes
// to signed 16-bit stereo at 44100 Hz. On a real display an SDL audio device
// pulls the mix; otherwise the clock does (the virtual clock in headless
// runs), and tests can capture what was mixed.
//
//   WAVEFORMATEX fmt = PcmFormat(2, 44100, 16);
//   SoundBuffer b = SoundBufferCreate(fmt, bytes);
//   void* p; DWORD got;
//   SoundBufferLock(b, 0, bytes, &p, &got); memcpy(p, pcm, got); SoundBufferUnlock(b);
//   SoundBufferPlay(b, DSBPLAY_LOOPING);
#pragma once
#include <vector>

#include "platform/audio/audio_event.h"
#include "platform/wintypes.h"

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
constexpr WORD WAVE_FORMAT_PCM = 1;

WAVEFORMATEX PcmFormat(WORD channels, DWORD rate, WORD bits);

constexpr DWORD MixRate = 44100;

// Buffer capabilities (kept for the callers' records; every buffer of ours
// can do everything).
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_STATIC = 0x2;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x8;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x8000;
constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x2;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;
constexpr DWORD DSBPN_OFFSETSTOP = 0xFFFFFFFFu;
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;

// The output. AudioStart makes the mixer ready (opening the SDL device
// when the clock is real and a device can be opened); AudioStop releases
// every buffer and closes the device. 1 ready, 0 refused (headless runs can
// be told to refuse).
int AudioStart();
void AudioStop();
int AudioIsStarted();
// Cooperative levels 1-4 (normal, priority, exclusive, write-primary): all
// are granted unless a headless run refuses those above a level.
int AudioSetCooperativeLevel(HWND window, DWORD level);
void AudioRefuseLevelsAbove(DWORD level);  // 0: refuse none
// Opens SDL audio explicitly (SDL_AUDIODRIVER decides the driver); 1 on
// success. While a device is open it, not the clock, pulls the mix.
int AudioOpenDevice();
void AudioCloseDevice();

// Sound buffers: small handles, 0 none. Formats: PCM, 1 or 2 channels, 8 or
// 16 bits, 100-200000 Hz; bytes 1 to 256 MB.
using SoundBuffer = uint32_t;
SoundBuffer SoundBufferCreate(const WAVEFORMATEX& format, DWORD bytes);
void SoundBufferRelease(SoundBuffer buffer);
// Lock hands out a copy of `bytes` at `offset` (clamped to the buffer's end;
// the size granted goes to *got) that Unlock writes back, so a writer never
// races the mix. One lock per buffer at a time. 1 or 0.
int SoundBufferLock(SoundBuffer buffer, DWORD offset, DWORD bytes, void** data, DWORD* got);
int SoundBufferUnlock(SoundBuffer buffer);
int SoundBufferPlay(SoundBuffer buffer, DWORD flags);
int SoundBufferStop(SoundBuffer buffer);
int SoundBufferGetStatus(SoundBuffer buffer, DWORD* status);
int SoundBufferSetVolume(SoundBuffer buffer, LONG hundredthsDb);
int SoundBufferGetVolume(SoundBuffer buffer, LONG* hundredthsDb);
int SoundBufferSetPan(SoundBuffer buffer, LONG pan);
int SoundBufferSetFrequency(SoundBuffer buffer, DWORD rate);  // 0: the format's
int SoundBufferGetPosition(SoundBuffer buffer, DWORD* play);
int SoundBufferSetPosition(SoundBuffer buffer, DWORD play);
// Position notifications: each event is set when the play position passes
// its offset, or (DSBPN_OFFSETSTOP) when the buffer stops. Only while the
// buffer is stopped; replaces earlier ones. 1 or 0.
struct SoundNotify {
  DWORD offset;
  AudioEvent event;
};
int SoundBufferSetNotify(SoundBuffer buffer, const SoundNotify* notify, DWORD count);
// Marks a buffer lost (tests: a device taken away); its status says so.
void SoundBufferMarkLost(SoundBuffer buffer);
int SoundBufferCount();

// Stream inputs for CD audio, MIDI and movies: a source fills `frames`
// stereo 16-bit frames at 44100 Hz (silence when it has nothing) and is
// called with the mixer's lock held, so it must not call back into it.
// It answers whether it plays on: one that answers false is idle, and the
// clock pulls no mix for it until it is set again or wakes. Setting a
// source mixes up to now first, so it starts now and not at the last pull.
enum AudioSourceKind { AudioSourceCd = 0, AudioSourceMidi = 1, AudioSourceMovie = 2, AudioSourceKinds = 3 };
using AudioSourceFill = bool (*)(int16_t* out, int frames, void* user);
void AudioSetSource(AudioSourceKind kind, AudioSourceFill fill, void* user);
// A source that was set before its play began wakes once its state says it
// plays (a fill in between may have found it idle); the mix is pulled up to
// now first, so the time it was idle is not filled after the fact.
void AudioSourceWake(AudioSourceKind kind);

// Device volumes in the classic form: low word left, high word right,
// 0-65535 each. Wave scales every buffer and the sndPlaySound voice.
enum AudioGainKind { AudioGainWave = 0, AudioGainCd = 1, AudioGainMidi = 2, AudioGainMovie = 3, AudioGainKinds = 4 };
void AudioSetGain(AudioGainKind kind, DWORD leftRight);
DWORD AudioGetGain(AudioGainKind kind);

// Mixes `frames` frames into `out` (stereo), advancing every buffer, as the
// device or the clock does. For benchmarks and the device callback.
void AudioRender(int16_t* out, int frames);
// Mixes up to the clock's present when the clock drives the mix.
void AudioPull();

// Tests: everything mixed from now on is kept (stereo frames) until taken.
void AudioCaptureEnable(bool on);
void AudioCaptureTake(std::vector<int16_t>* frames);
// Headless knobs: the start refused, the 32 kHz wave format refused.
void AudioRefuseStart(bool refuse);
void AudioRefuseRate(DWORD rate);
// Releases everything and clears the knobs (HeadlessReset calls it).
void AudioReset();

// The sndPlaySound voice: plays a RIFF image of `size` bytes, copied, so the
// caller may free or replace it at once. SND_MEMORY is required of images;
// null stops the voice. 1 when it plays (or stopped), 0 when the image is
// not a playable wave.
constexpr UINT SND_SYNC = 0x0;
constexpr UINT SND_ASYNC = 0x1;
constexpr UINT SND_NODEFAULT = 0x2;
constexpr UINT SND_MEMORY = 0x4;
constexpr UINT SND_LOOP = 0x8;
BOOL sndPlaySound(const void* image, DWORD size, UINT flags);
int VoiceIsPlaying();

// The wave device: a format query (WAVE_FORMAT_QUERY) and its volume.
constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
constexpr DWORD WAVE_FORMAT_QUERY = 0x1;
constexpr UINT MMSYSERR_NOERROR = 0;
constexpr UINT MMSYSERR_BADDEVICEID = 2;
constexpr UINT MMSYSERR_NOTSUPPORTED = 8;
constexpr UINT WAVERR_BADFORMAT = 32;
UINT waveOutOpen(void* handle, UINT device, const WAVEFORMATEX* format, uintptr_t callback,
                 uintptr_t instance, DWORD flags);
