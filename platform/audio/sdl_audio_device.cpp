// The real output: one SDL audio device, signed 16-bit stereo at 44100 Hz,
// whose callback pulls the mix. A small device buffer keeps the time from a
// play to its first sample short. Part of the real-display module. Without
// a device the program says so in one line and plays on silently.
#include <SDL.h>

#include "platform/audio/mixer.h"
#include "platform/kernel/report.h"
#include "platform/audio/mixer_internal.h"
#include "platform/host/sdl_backend.h"

#include <cstdio>

static SDL_AudioDeviceID Device = 0;

static void Callback(void*, Uint8* stream, int len) {
  AudioRender((int16_t*)stream, len / 4);
}

static void SayNoDevice() {
  ReportLine("no sound device (%s); the game goes on without sound", SDL_GetError());
}

int SdlAudioOpen() {
  if (Device) return 1;
  AlsaQuiet();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SayNoDevice();
    return 0;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = MixRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = Callback;
  Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!Device) {
    SayNoDevice();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  MixerSetDeviceDrives(true);
  SDL_PauseAudioDevice(Device, 0);
  return 1;
}

void SdlAudioClose() {
  if (!Device) return;
  SDL_CloseAudioDevice(Device);
  Device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  MixerSetDeviceDrives(false);
}
