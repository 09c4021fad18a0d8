// Sound files as the channel loaders meet them with the mixer running: the
// input is a mode byte and the file. Bit 0 set streams the file
// (StreamChannelFromFile), clear loads it whole into the channel
// (LoadChannelFromFile); bits 1-2 pick the channel. A load either fails and
// leaves the channel without a buffer, or the sound plays for a moment on
// the virtual clock and its length is asked, with nothing read or written
// outside the file or the buffer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/audio/mixer.h"
#include "platform/host/headless.h"
#include "sound/channel_volume.h"
#include "sound/channels.h"
#include "sound/resample.h"
#include "sound/stream.h"
#include "sound/wave_load.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  MakeResampleTable();
  ProbeWave32k();
  if (InitDirectSound(0) != 1 || SoundMode != -1) abort();
  ResetVolumeTables();
  AudioCaptureEnable(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t mode = data[0];
  int channel = (mode >> 1) & 3;
  FuzzClearBoxes();
  FuzzPutFile("SOUND.WAV", data + 1, size - 1);
  int r = (mode & 1) ? StreamChannelFromFile("SOUND.WAV", channel, 0, 0, 0, 1, 0, 0)
                     : LoadChannelFromFile("SOUND.WAV", channel, 0);
  const SoundChannel* c = SoundChannelOf(channel);
  if (r != 0) {
    if (c->buffer) abort();
  } else {
    if (!(mode & 1)) PlaySoundChannel(channel, 0, 0, 1, 0, 0);
    HeadlessAdvanceClock(30);
    GetSoundLength(channel);
    IsSoundPlaying(channel);
  }
  std::vector<int16_t> out;
  AudioCaptureTake(&out);
  StopSoundChannel(channel);
  StreamEnd(channel);
  FreeSoundChannel(channel);
  return 0;
}
