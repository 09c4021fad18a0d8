// End to end through SDL audio: the disk driver writes what the device
// callback pulled from the mixer into a file, which must hold the sound at
// the level the buffer's and the wave device's volumes give it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "platform/audio/mixer.h"
#include "platform/audio/mixer_lines.h"
#include "platform/host/headless.h"

#include "tests/support/temp_folder.h"

TEST(AudioDisk, ASoundReachesTheDeviceAtItsLevel) {
  TempFolder folder("tarvi-disk");
  ASSERT_FALSE(folder.path.empty());
  std::string file = folder.str() + "/out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  HeadlessReset();
  ASSERT_EQ(AudioOpenDevice(), 1);
  ASSERT_EQ(AudioStart(), 1);
  // A tenth of a second of 10000 on both sides, at -6 dB, through a wave
  // device at half volume.
  const DWORD frames = 4410;
  SoundBuffer b = SoundBufferCreate(PcmFormat(2, 44100, 16), frames * 4);
  void* p;
  DWORD got;
  ASSERT_EQ(SoundBufferLock(b, 0, frames * 4, &p, &got), 1);
  for (DWORD i = 0; i < frames * 2; i++) ((int16_t*)p)[i] = 10000;
  ASSERT_EQ(SoundBufferUnlock(b), 1);
  ASSERT_EQ(SoundBufferSetVolume(b, -600), 1);
  ASSERT_EQ(waveOutSetVolume(0, MakeLong(0x8000, 0x8000)), MMSYSERR_NOERROR);
  ASSERT_EQ(SoundBufferPlay(b, 0), 1);
  // The device plays in real time; a generous bound for a loaded machine.
  DWORD status = DSBSTATUS_PLAYING;
  for (int i = 0; i < 1000 && (status & DSBSTATUS_PLAYING); i++) {
    usleep(10000);
    SoundBufferGetStatus(b, &status);
  }
  EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
  AudioCloseDevice();
  AudioReset();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");

  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(bytes.size(), frames * 4);
  const int16_t* s = (const int16_t*)bytes.data();
  size_t count = bytes.size() / 2, loud = 0;
  // 10000 x 10^(-6/20) x 0.5, less the mixer's rounding.
  const int expected = 2506;
  for (size_t i = 0; i < count; i++) {
    if (s[i] == 0) continue;
    EXPECT_NEAR(s[i], expected, 3) << "sample " << i;
    if (std::abs(s[i] - expected) > 3) break;
    loud++;
  }
  EXPECT_EQ(loud, (size_t)frames * 2);
}
