// LoadWave's image building over arbitrary files: the first byte picks the
// conversions (bit 0: the device refuses 32 kHz, bit 1: 22 kHz sounds are
// doubled), the rest is the file. Every input must end in an image whose
// size matches what it holds, or a refusal; a wave the chunk walk takes
// reads as PCM inside the image; the image then plays through a channel and
// the sndPlaySound voice.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/riff.h"
#include "sound/channels.h"
#include "sound/resample.h"
#include "sound/slots.h"
#include "sound/wave_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static bool started = false;
  if (!started) {
    MakeResampleTable();
    InitDirectSound(0);
    started = true;
  }
  AudioRefuseRate((data[0] & 1) ? 32000 : 0);
  ProbeWave32k();
  SetNoUpsample22k((data[0] & 2) ? 0 : 1);
  std::vector<BYTE> file(data + 1, data + size);
  DWORD n = (DWORD)file.size();
  file.resize(file.size() + 16, 0);
  SoundImage img;
  if (BuildWaveImage(std::move(file), n, &img) == 0) {
    if (img.size > img.bytes.size()) __builtin_trap();
    // A wave the chunk walk takes is plain PCM with its samples inside the
    // image, whatever form its fmt chunk had.
    RiffWave wave;
    if (RiffParse(img.bytes.data(), img.size, &wave) &&
        (wave.format.wFormatTag != WAVE_FORMAT_PCM || wave.data < img.bytes.data() ||
         wave.dataBytes > img.size - (DWORD)(wave.data - img.bytes.data())))
      __builtin_trap();
    sndPlaySound(img.bytes.data(), img.size, SND_ASYNC | SND_MEMORY);
    SoundSlotTake(0, std::move(img));
    LoadChannelFromSlot(0, 0);
    GetSoundLength(0);
    sndPlaySound(nullptr, 0, 0);
  }
  return 0;
}
