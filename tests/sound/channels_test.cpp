// The four channels over the mixer and the sndPlaySound fallback: loads
// from slots, play, stop, pan, volume to attenuation, lengths, the
// priority rule, start-up and shutdown.
#include <gtest/gtest.h>

#include <cmath>

#include "files/com_init.h"
#include "platform/kernel/clock.h"
#include "tests/sound/sound_fixture.h"

using namespace snd;

using Channels = SoundTest;

// Each expected value is 2000 x log10(p / 100) cut toward zero, with p the whole percent volume x
// 100 / 65535. 32768 gives p = 50 and -602; 65534 gives p = 99, -8.7 and so -8. Below 100 the
// result is full silence, -10000, while from 100 up p counts as at least 1, which is -4000.
TEST_F(Channels, VolumeBecomesAttenuation) {
  StartMixer();
  FillSlot(0, RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(100, 1000))));
  LoadChannelFromSlot(0, 0);
  struct Case {
    int32_t base;
    LONG hundredths;
  } cases[] = {
      {0, -10000},     {99, -10000}, {100, -4000}, {1295, -4000}, {1296, -4000},
      {32768, -602},   {65534, -8},  {65535, 0},
  };
  for (const Case& c : cases) {
    ChannelVolumeOf(0)->base = c.base;
    // A fader of 65535 would turn the top base into 65534, so the 0 case could not be reached.
    ChannelVolumeOf(0)->faderLevel = 65536;  // so the channel volume is the base
    SetChannelVolume(0);
    // Starts at a value no case expects, so a read that stores nothing fails the comparison.
    LONG db = 1;
    SoundBufferGetVolume(SoundChannelOf(0)->buffer, &db);
    EXPECT_EQ(db, c.hundredths) << c.base;
  }
}

// Channel and slot numbers differ here, so mixing up the two indexes would leave channel 1 without
// its sound.
TEST_F(Channels, PlayMixesAtTheChannelVolumeAndPan) {
  StartMixer();
  FillSlot(3, RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(1000, 10000))));
  LoadChannelFromSlot(1, 3);
  ASSERT_NE(SoundChannelOf(1)->buffer, 0u);
  // Full base and fader: 65534, p = 99, -8 hundredths of a decibel.
  PlaySoundChannel(1, 0, 0, 0, 65535, 0);
  EXPECT_EQ(IsSoundPlaying(1), 1);
  std::vector<int16_t> out = Run(10);
  // The gain is rounded to 16 fractional bits before the multiply: -8 hundredths give 64935, and
  // 10000 x 64935 >> 16 is 9908. The captured mix is interleaved, left sample first.
  int expected = (int)((10000LL * std::lround(65536.0 * std::pow(10.0, -8 / 2000.0))) >> 16);
  EXPECT_EQ(out[0], expected);
  EXPECT_EQ(out[1], expected);
  // Hard right: the left side goes silent.
  StopSoundChannel(1);
  EXPECT_EQ(IsSoundPlaying(1), 0);
  PlaySoundChannel(1, 0, 0, 0, 65535, 10000);
  out = Run(5);
  EXPECT_EQ(out[0], 0);
  // Pan only lowers the opposite side; the right keeps the level it had in the centre.
  EXPECT_EQ(out[1], expected);
}

TEST_F(Channels, ChannelsAreSilentBeforeTheVolumeControlStarts) {
  // Starts the device directly instead of through StartMixer; the base volume and samples are
  // those of the test above, which were audible there.
  ASSERT_EQ(InitDirectSound(0), 1);
  AudioCaptureEnable(true);
  FillSlot(0, RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(1000, 10000))));
  LoadChannelFromSlot(0, 0);
  PlaySoundChannel(0, 0, 0, 0, 65535, 0);
  std::vector<int16_t> out = Run(10);
  for (int16_t s : out) ASSERT_EQ(s, 0);
}

TEST_F(Channels, LoopingStopAndLength) {
  StartMixer();
  FillSlot(7, RiffFile(2, 44100, 16, Pcm16(std::vector<int16_t>(882, 500))));  // 10 ms
  LoadChannelFromSlot(2, 7);
  EXPECT_EQ(GetSoundLength(2), 10u);
  PlaySoundChannel(2, DSBPLAY_LOOPING, 0, 0, 65535, 0);
  // Five times the sound's length, so a play without the looping flag would have ended by now.
  Run(50);
  EXPECT_EQ(IsSoundPlaying(2), 1);
  StopAllSoundChannels();
  EXPECT_EQ(IsSoundPlaying(2), 0);
  std::vector<int16_t> out = Run(10);
  for (int16_t s : out) ASSERT_EQ(s, 0);
}

// Cuts the file at every length: 44 header bytes plus one 16-bit sample make 46, the shortest
// image that gets a buffer.
TEST_F(Channels, BrokenSlotImagesLeaveNoBuffer) {
  StartMixer();
  std::vector<BYTE> good = RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(10, 1)));
  for (size_t cut = 0; cut <= good.size(); cut++) {
    FillSlot(0, std::vector<BYTE>(good.begin(), good.begin() + cut));
    LoadChannelFromSlot(0, 0);
    // Up to 45 bytes there is not one whole sample.
    EXPECT_EQ(SoundChannelOf(0)->buffer != 0, cut >= 46) << cut;
  }
  // Byte 16 holds the size of the fmt chunk. Added to the chunk's start at 20 in 32 bits,
  // 0xFFFFFFF0 wraps round to 4, so a bounds check on the wrapped sum would pass.
  std::vector<BYTE> lying = good;
  Put32(lying, 16, 0xFFFFFFF0u);
  FillSlot(0, lying);
  LoadChannelFromSlot(0, 0);
  EXPECT_EQ(SoundChannelOf(0)->buffer, 0u);
  // An empty slot is handled without reading through it.
  SoundSlotFree(5);
  LoadChannelFromSlot(1, 5);
  EXPECT_EQ(SoundChannelOf(1)->buffer, 0u);
  // Playing a channel that has no buffer must simply return.
  PlaySoundChannel(1, 0, 0, 0, 65535, 0);
  // An average rate of 0 gives length 0, never a division.
  std::vector<BYTE> zeroRate = good;
  // Byte 28 is the average number of bytes per second.
  Put32(zeroRate, 28, 0);
  FillSlot(2, zeroRate);
  LoadChannelFromSlot(2, 2);
  EXPECT_EQ(GetSoundLength(2), 0u);
}

// Without StartMixer the channels use the fallback. Rule 0 plays a priority at or above the
// threshold, rule 1 one at or below it, and other rules play nothing.
TEST_F(Channels, FallbackPriorityRule) {
  FillSlot(1, RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(4410, 77))));
  struct Case {
    int32_t rule, threshold, priority;
    bool plays;
  } cases[] = {
      {0, 0, 0, true},  {0, 0, -1, false}, {0, 5, 6, true},   {0, 5, 4, false},
      {1, 5, 5, true},  {1, 5, 6, false},  {2, 0, 0, false},  {-1, 0, 100, false},
  };
  for (const Case& c : cases) {
    // Ends the voice of the previous case; otherwise a refused play would still find it sounding.
    sndPlaySound(nullptr, 0, 0);
    SetSoundPriority(c.rule, c.threshold);
    LoadChannelFromSlot(0, 1);
    PlaySoundChannel(0, 0, c.priority, 0, 0, 0);
    EXPECT_EQ(VoiceIsPlaying() == 1, c.plays) << c.rule << " " << c.threshold << " " << c.priority;
  }
}

// The fallback has to remember which channel started its voice: a stop on channel 1 leaves channel
// 2's sound alone.
TEST_F(Channels, FallbackStopsOnlyItsOwnChannel) {
  FillSlot(1, RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(4410, 77))));
  LoadChannelFromSlot(2, 1);
  PlaySoundChannel(2, 1, 0, 0, 0, 0);
  StopSoundChannel(1);
  EXPECT_EQ(VoiceIsPlaying(), 1);
  StopSoundChannel(2);
  EXPECT_EQ(VoiceIsPlaying(), 0);
  // Never loaded: the fallback plays the slot the channel names (0 at start).
  FillSlot(0, RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(4410, 5))));
  PlaySoundChannel(3, 0, 0, 0, 0, 0);
  EXPECT_EQ(VoiceIsPlaying(), 1);
  StopAllSoundChannels();
  EXPECT_EQ(VoiceIsPlaying(), 0);
}

TEST_F(Channels, FallbackLengthReadsTheSlotImage) {
  FillSlot(4, RiffFile(1, 22050, 16, Pcm16(std::vector<int16_t>(22050, 0))));
  LoadChannelFromSlot(0, 4);
  // 44100 data bytes at 44100 bytes per second make 1000 ms.
  EXPECT_EQ(GetSoundLength(0), 1000u);
  // An image whose data is not at byte 36 (an 18-byte fmt chunk) gives 0.
  std::vector<BYTE> wide = RiffFile(1, 22050, 16, Pcm16(std::vector<int16_t>(100, 0)));
  Put32(wide, 16, 18);
  // The two extra fmt bytes push the data chunk from byte 36 to 38.
  wide.insert(wide.begin() + 36, {0, 0});
  FillSlot(4, wide);
  // No reload came before this: in the fallback the length is read from the slot at the time of
  // the call, so refilling or freeing the slot changes it.
  EXPECT_EQ(GetSoundLength(0), 0u);
  SoundSlotFree(4);
  EXPECT_EQ(GetSoundLength(0), 0u);
}

TEST_F(Channels, StartLevelsAndSwitchedOff) {
  AudioRefuseLevelsAbove(1);
  SetDsLevelIndex(3);
  ASSERT_EQ(InitDirectSound(0), 1);
  EXPECT_EQ(GetDsChosenLevel(), 1u);  // write-primary, exclusive, priority refused
  ShutdownDirectSound();
  EXPECT_EQ(SoundMode, 0);
  // Shutdown has to give back the COM initialisation made by the start.
  EXPECT_EQ(ComInitCount(), 0);
  // Out-of-table indexes start at the nearest end.
  AudioRefuseLevelsAbove(0);
  SetDsLevelIndex(99);
  ASSERT_EQ(InitDirectSound(0), 1);
  EXPECT_EQ(GetDsChosenLevel(), 4u);
  ShutdownDirectSound();
  // A refused start leaves the fallback.
  AudioRefuseStart(true);
  EXPECT_EQ(InitDirectSound(0), 0);
  EXPECT_EQ(SoundMode, 0);
  AudioRefuseStart(false);
  DisableDirectSound();
  EXPECT_EQ(InitDirectSound(0), 1);
  EXPECT_EQ(SoundMode, 1);
}

// The two values differ only in 0x8000, the global focus flag, which local focus removes.
TEST_F(Channels, LocalFocusFlags) {
  EXPECT_EQ(GetSoundBufferFlags(), 0x81EAu);
  SetDsLocalFocus(1);
  EXPECT_EQ(GetSoundBufferFlags(), 0x1EAu);
  EXPECT_EQ(GetDsLocalFocus(), 1);
  SetDsLocalFocus(0);
  EXPECT_EQ(GetDsLocalFocus(), 0);
}

// The stop itself waits out the mute time before it returns; the 0 case shows that it adds no
// delay of its own beyond 20 ms.
TEST_F(Channels, MuteWaitBlocksEveryStop) {
  StartMixer();
  FillSlot(0, RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(44100, 100))));
  LoadChannelFromSlot(0, 0);
  for (DWORD mute : {0u, 200u}) {
    SetMuteWait(mute);
    PlaySoundChannel(0, 1, 0, 0, 65535, 0);
    DWORD before = timeGetTime();
    StopSoundChannel(0);
    DWORD took = timeGetTime() - before;
    EXPECT_GE(took, mute);
    EXPECT_LT(took, mute + 20);
  }
}

TEST_F(Channels, ShutdownReleasesEveryBufferAndKeepsSlots) {
  StartMixer();
  FillSlot(0, RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(100, 1))));
  for (int c = 0; c < 4; c++) LoadChannelFromSlot(c, 0);
  // Channels loaded from the same slot each hold a buffer of their own.
  EXPECT_EQ(SoundBufferCount(), 4);
  ShutdownDirectSound();
  EXPECT_EQ(SoundBufferCount(), 0);
  EXPECT_NE(SoundSlot(0).size, 0u);
  // Free of a file-sourced channel leaves the slot it names alone.
  StartMixer();
  // Slot 0 was not refilled, so this load also relies on the image having outlived the shutdown.
  LoadChannelFromSlot(0, 0);
  SetChannelSource(0, 0, 2);
  FreeSoundChannel(0);
  EXPECT_EQ(SoundChannelOf(0)->buffer, 0u);
  EXPECT_NE(SoundSlot(0).size, 0u);
}

// Play does not restore a lost buffer: it sets the handle to 0, as in a channel never loaded, and
// starts nothing.
TEST_F(Channels, LostBufferIsDroppedAtPlay) {
  StartMixer();
  FillSlot(0, RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(100, 1))));
  LoadChannelFromSlot(0, 0);
  SoundBufferMarkLost(SoundChannelOf(0)->buffer);
  PlaySoundChannel(0, 0, 0, 0, 65535, 0);
  EXPECT_EQ(SoundChannelOf(0)->buffer, 0u);
  EXPECT_EQ(IsSoundPlaying(0), 0);
}
