// The software mixer on the virtual clock: buffers mixed sample by sample
// for volume, pan, loop and stop; notifications; the sndPlaySound voice.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/host/backend.h"
#include "platform/host/headless.h"
#include "platform/kernel/clock.h"

namespace {

struct Mixer : ::testing::Test {
  void SetUp() override {
    HeadlessReset();
    ASSERT_EQ(AudioStart(), 1);
  }
  void TearDown() override { AudioReset(); }

  // A 16-bit stereo buffer at 44100 Hz whose frame i holds (i+1, -(i+1)).
  SoundBuffer Ramp(DWORD frames) {
    SoundBuffer b = SoundBufferCreate(PcmFormat(2, 44100, 16), frames * 4);
    void* p;
    DWORD got;
    EXPECT_TRUE(SoundBufferLock(b, 0, frames * 4, &p, &got));
    auto* s = (int16_t*)p;
    for (DWORD i = 0; i < frames; i++) {
      s[2 * i] = (int16_t)(i + 1);
      s[2 * i + 1] = (int16_t)-(int)(i + 1);
    }
    EXPECT_TRUE(SoundBufferUnlock(b));
    return b;
  }

  std::vector<int16_t> Run(DWORD ms) {
    HeadlessAdvanceClock(ms);
    std::vector<int16_t> out;
    AudioCaptureTake(&out);
    return out;
  }
};

TEST_F(Mixer, PlaysSamplesExactlyAndStopsAtTheEnd) {
  SoundBuffer b = Ramp(300);
  AudioCaptureEnable(true);
  ASSERT_TRUE(SoundBufferPlay(b, 0));
  std::vector<int16_t> out = Run(10);  // 441 frames
  ASSERT_EQ(out.size(), 441u * 2);
  for (int i = 0; i < 300; i++) {
    ASSERT_EQ(out[2 * i], i + 1) << i;
    ASSERT_EQ(out[2 * i + 1], -(i + 1)) << i;
  }
  for (int i = 300; i < 441; i++) ASSERT_EQ(out[2 * i], 0) << i;
  DWORD status = 9;
  SoundBufferGetStatus(b, &status);
  EXPECT_EQ(status, 0u);
}

TEST_F(Mixer, LoopsAndStops) {
  SoundBuffer b = Ramp(100);
  AudioCaptureEnable(true);
  SoundBufferPlay(b, DSBPLAY_LOOPING);
  std::vector<int16_t> out = Run(10);
  for (int i = 0; i < 441; i++) ASSERT_EQ(out[2 * i], i % 100 + 1) << i;
  DWORD status = 0;
  SoundBufferGetStatus(b, &status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  SoundBufferStop(b);
  out = Run(10);
  for (int16_t s : out) ASSERT_EQ(s, 0);
  // Play again resumes where the stop left the position.
  DWORD pos = 0;
  SoundBufferGetPosition(b, &pos);
  EXPECT_EQ(pos, 441u % 100 * 4);
}

TEST_F(Mixer, VolumeAndPanScaleEachSide) {
  struct Case {
    LONG volume, pan;
    double left, right;
  } cases[] = {
      {0, 0, 1.0, 1.0},
      {-602, 0, 0.5, 0.5},
      {0, 10000, 0.0, 1.0},
      {0, -10000, 1.0, 0.0},
      {0, 602, 0.5, 1.0},
      {-10000, 0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SoundBuffer b = SoundBufferCreate(PcmFormat(1, 44100, 16), 2000);
    void* p;
    DWORD got;
    SoundBufferLock(b, 0, 2000, &p, &got);
    for (int i = 0; i < 1000; i++) ((int16_t*)p)[i] = 20000;
    SoundBufferUnlock(b);
    SoundBufferSetVolume(b, c.volume);
    SoundBufferSetPan(b, c.pan);
    AudioCaptureEnable(true);
    SoundBufferPlay(b, 0);
    std::vector<int16_t> out = Run(10);
    AudioCaptureEnable(false);
    ASSERT_GE(out.size(), 2u);
    EXPECT_NEAR(out[0], 20000 * c.left, 20000 * 0.002 + 1) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[1], 20000 * c.right, 20000 * 0.002 + 1) << c.volume << " " << c.pan;
    SoundBufferRelease(b);
  }
}

TEST_F(Mixer, EightBitMonoAndRatesBelowTheMix) {
  SoundBuffer b = SoundBufferCreate(PcmFormat(1, 22050, 8), 4);
  void* p;
  DWORD got;
  SoundBufferLock(b, 0, 4, &p, &got);
  const BYTE bytes[4] = {0x80 + 10, 0x80 + 20, 0x80 + 30, 0x80 + 40};
  std::memcpy(p, bytes, 4);
  SoundBufferUnlock(b);
  AudioCaptureEnable(true);
  SoundBufferPlay(b, 0);
  std::vector<int16_t> out = Run(1);
  // Every source frame lasts two output frames, halfway values between.
  EXPECT_EQ(out[0], 10 << 8);
  EXPECT_EQ(out[1], 10 << 8);
  EXPECT_EQ(out[2], 15 << 8);
  EXPECT_EQ(out[4], 20 << 8);
}

TEST_F(Mixer, MixClipsInsteadOfWrapping) {
  SoundBuffer a = SoundBufferCreate(PcmFormat(1, 44100, 16), 200);
  SoundBuffer b = SoundBufferCreate(PcmFormat(1, 44100, 16), 200);
  for (SoundBuffer x : {a, b}) {
    void* p;
    DWORD got;
    SoundBufferLock(x, 0, 200, &p, &got);
    for (int i = 0; i < 100; i++) ((int16_t*)p)[i] = 30000;
    SoundBufferUnlock(x);
  }
  AudioCaptureEnable(true);
  SoundBufferPlay(a, 0);
  SoundBufferPlay(b, 0);
  std::vector<int16_t> out = Run(1);
  EXPECT_EQ(out[0], 32767);
}

TEST_F(Mixer, NotificationsAtPositionsAndAtTheStop) {
  SoundBuffer b = Ramp(1000);  // 4000 bytes
  AudioEvent at1000 = AudioEventCreate(), at3000 = AudioEventCreate(), stop = AudioEventCreate();
  SoundNotify n[3] = {{1000, at1000}, {3000, at3000}, {DSBPN_OFFSETSTOP, stop}};
  ASSERT_TRUE(SoundBufferSetNotify(b, n, 3));
  SoundBufferPlay(b, 0);
  HeadlessAdvanceClock(6);  // 264 frames, 1056 bytes
  EXPECT_EQ(AudioEventIsSet(at1000), 1);
  EXPECT_EQ(AudioEventIsSet(at3000), 0);
  EXPECT_EQ(AudioEventIsSet(stop), 0);
  HeadlessAdvanceClock(30);
  EXPECT_EQ(AudioEventIsSet(at3000), 1);
  EXPECT_EQ(AudioEventIsSet(stop), 1);
  AudioEvent both[2] = {at1000, stop};
  EXPECT_EQ(AudioEventWaitAny(both, 2, 0), 0);  // the lower index first
  EXPECT_EQ(AudioEventWaitAny(both, 2, 0), 1);
  EXPECT_EQ(AudioEventWaitAny(both, 2, 0), -1);
  // A notification past the buffer's end is refused.
  SoundNotify bad{4000, stop};
  EXPECT_FALSE(SoundBufferSetNotify(b, &bad, 1));
}

// Mix frames up to a clock millisecond: 441 in every 10 ms.
uint64_t FramesAt(uint64_t ms) { return ms * 441 / 10; }

// The clock calls the mixer only by blocks, yet every notification and
// every stop is seen at the very millisecond whose mix passes it, at any
// rate, on any pass through a looped buffer, as a per-millisecond mix would.
TEST_F(Mixer, NotificationsArriveAtTheMillisecondTheirPositionIsMixed) {
  struct Case {
    WORD channels, bits;
    DWORD rate, frames;
    bool loop;
    DWORD offset;  // DSBPN_OFFSETSTOP: the stop
    int round;     // looped: which pass round the buffer
  } cases[] = {
      {2, 16, 44100, 1000, false, 4, 0},    {2, 16, 44100, 1000, false, 1764, 0},
      {2, 16, 44100, 1000, false, 3996, 0}, {2, 16, 44100, 1000, false, DSBPN_OFFSETSTOP, 0},
      {1, 8, 22050, 3000, false, 0, 0},     {1, 8, 22050, 3000, false, 2999, 0},
      {1, 8, 22050, 3000, false, DSBPN_OFFSETSTOP, 0}, {2, 16, 48000, 5000, false, 12345 & ~3u, 0},
      {2, 16, 48000, 5000, false, DSBPN_OFFSETSTOP, 0}, {1, 16, 11025, 500, true, 200, 1},
      {1, 16, 11025, 500, true, 998, 2},
  };
  for (const Case& c : cases) {
    SoundBuffer b = SoundBufferCreate(PcmFormat(c.channels, c.rate, c.bits), c.frames * c.channels * c.bits / 8);
    AudioEvent e = AudioEventCreate();
    SoundNotify n{c.offset, e};
    ASSERT_TRUE(SoundBufferSetNotify(b, &n, 1));
    // A few idle queries first: nothing plays, nothing is mixed.
    for (int i = 0; i < 37; i++) timeGetTime();
    DWORD start = ClockNow();
    ASSERT_TRUE(SoundBufferPlay(b, c.loop ? DSBPLAY_LOOPING : 0));
    // When the mix first passes the position (each pass ends on a
    // millisecond): the frame after the buffer's last for the stop.
    uint64_t step = ((uint64_t)c.rate << 16) / 44100;
    uint64_t align = c.channels * c.bits / 8;
    uint64_t expected = 0;
    for (uint64_t t = 1; !expected && t < 10000; t++) {
      uint64_t mixed = FramesAt(start + t) - FramesAt(start), reached = (mixed * step) >> 16;
      if (c.offset == DSBPN_OFFSETSTOP) {
        if (mixed >= 1 && (((mixed - 1) * step) >> 16) >= c.frames) expected = t;
      } else if (reached > (uint64_t)c.round * c.frames + c.offset / align) {
        expected = t;
      }
    }
    DWORD seen = 0;
    int passes = 0;
    while (!seen && ClockNow() - start < 10000) {
      timeGetTime();
      if (AudioEventIsSet(e)) {
        AudioEventWaitAny(&e, 1, 0);
        if (passes++ == c.round) seen = ClockNow();
      }
    }
    EXPECT_EQ(seen - start, expected) << c.rate << " " << c.offset << " round " << c.round;
    SoundBufferRelease(b);
  }
}

// A stream is filled by the clock a block at a time, not on every query,
// and every frame of the clock's time reaches it exactly once.
TEST_F(Mixer, StreamsAreFilledByBlocksAndMissNoFrame) {
  struct Count {
    int calls = 0;
    int64_t frames = 0;
    int16_t next = 0;
  } count;
  AudioSetSource(
      AudioSourceCd,
      [](int16_t* out, int frames, void* user) {
        auto* c = (Count*)user;
        c->calls++;
        c->frames += frames;
        for (int i = 0; i < frames; i++) out[2 * i] = out[2 * i + 1] = c->next++;
        return true;
      },
      &count);
  AudioCaptureEnable(true);
  DWORD start = ClockNow();
  while (ClockNow() - start < 1000) timeGetTime();  // 20000 queries
  std::vector<int16_t> out;
  AudioCaptureTake(&out);
  AudioSetSource(AudioSourceCd, nullptr, nullptr);
  EXPECT_EQ(count.frames, 44100);
  EXPECT_LE(count.calls, 101);
  ASSERT_EQ(out.size(), 44100u * 2);
  for (size_t i = 0; i < 44100; i++) ASSERT_EQ(out[2 * i], (int16_t)i) << i;
}

// A stream that has nothing more to play says so, and the clock stops
// filling it, whatever time passes; set again or woken, it is filled from
// that moment on. While the mix is captured every frame is still mixed.
TEST_F(Mixer, AnIdleStreamIsNotFilledByTheClock) {
  struct Tone {
    int calls = 0;
    int64_t left = 441 * 3;  // frames it still plays
  } tone;
  auto fill = [](int16_t* out, int frames, void* user) {
    auto* t = (Tone*)user;
    t->calls++;
    int64_t n = std::min<int64_t>(frames, t->left);
    for (int64_t i = 0; i < n * 2; i++) out[i] = 100;
    t->left -= n;
    return t->left > 0;
  };
  AudioSetSource(AudioSourceCd, fill, &tone);
  HeadlessAdvanceClock(25);
  for (int i = 0; i < 2; i++) HeadlessAdvanceClock(10);
  EXPECT_EQ(tone.left, 0);
  int calls = tone.calls;
  for (int i = 0; i < 100; i++) HeadlessAdvanceClock(10);
  for (int i = 0; i < 20000; i++) timeGetTime();
  EXPECT_EQ(tone.calls, calls);  // a second and more without a fill

  // Woken, it starts now: the idle second is not filled after the fact.
  tone.left = 441;
  AudioSourceWake(AudioSourceCd);
  HeadlessAdvanceClock(10);
  EXPECT_EQ(tone.left, 0);
  EXPECT_LE(tone.calls - calls, 2);
  calls = tone.calls;
  HeadlessAdvanceClock(500);
  EXPECT_EQ(tone.calls, calls);

  // Captured, the mix runs on and the idle stream is asked each block.
  AudioCaptureEnable(true);
  HeadlessAdvanceClock(100);
  std::vector<int16_t> out;
  AudioCaptureTake(&out);
  EXPECT_EQ(out.size(), 4410u * 2);
  EXPECT_GE(tone.calls - calls, 10);
  AudioSetSource(AudioSourceCd, nullptr, nullptr);
}

TEST_F(Mixer, LockIsClampedAndSingle) {
  SoundBuffer b = Ramp(10);
  void* p;
  DWORD got = 0;
  ASSERT_TRUE(SoundBufferLock(b, 30, 100, &p, &got));
  EXPECT_EQ(got, 10u);
  void* q;
  EXPECT_FALSE(SoundBufferLock(b, 0, 4, &q, &got));
  EXPECT_TRUE(SoundBufferUnlock(b));
  EXPECT_FALSE(SoundBufferUnlock(b));
  EXPECT_FALSE(SoundBufferLock(b, 40, 4, &q, &got));
}

TEST_F(Mixer, RefusesFormatsAndStaleHandles) {
  EXPECT_EQ(SoundBufferCreate(PcmFormat(3, 44100, 16), 60), 0u);
  EXPECT_EQ(SoundBufferCreate(PcmFormat(2, 44100, 24), 60), 0u);
  EXPECT_EQ(SoundBufferCreate(PcmFormat(2, 0, 16), 60), 0u);
  EXPECT_EQ(SoundBufferCreate(PcmFormat(2, 44100, 16), 0), 0u);
  SoundBuffer b = Ramp(4);
  SoundBufferRelease(b);
  SoundBuffer c = Ramp(4);
  EXPECT_NE(b, c);
  EXPECT_FALSE(SoundBufferPlay(b, 0));
  EXPECT_TRUE(SoundBufferPlay(c, 0));
}

// A canonical RIFF image of 16-bit mono samples.
std::vector<BYTE> Riff(const std::vector<int16_t>& samples, DWORD rate = 44100) {
  std::vector<BYTE> img(44 + samples.size() * 2);
  auto put32 = [&](size_t at, DWORD v) { std::memcpy(&img[at], &v, 4); };
  auto put16 = [&](size_t at, WORD v) { std::memcpy(&img[at], &v, 2); };
  std::memcpy(&img[0], "RIFF", 4);
  put32(4, (DWORD)img.size() - 8);
  std::memcpy(&img[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, rate);
  put32(28, rate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&img[36], "data", 4);
  put32(40, (DWORD)samples.size() * 2);
  std::memcpy(&img[44], samples.data(), samples.size() * 2);
  return img;
}

TEST_F(Mixer, VoiceKeepsItsOwnCopy) {
  std::vector<BYTE> img = Riff(std::vector<int16_t>(200, 1234));
  AudioCaptureEnable(true);
  ASSERT_TRUE(sndPlaySound(img.data(), (DWORD)img.size(), SND_ASYNC | SND_MEMORY));
  std::fill(img.begin(), img.end(), 0xEE);
  img.clear();
  img.shrink_to_fit();
  std::vector<int16_t> out = Run(1);
  EXPECT_EQ(out[0], 1234);
  EXPECT_EQ(out[1], 1234);
  EXPECT_EQ(VoiceIsPlaying(), 1);
  // A new sound ends the old one; null stops.
  std::vector<BYTE> other = Riff(std::vector<int16_t>(200, -99));
  sndPlaySound(other.data(), (DWORD)other.size(), SND_ASYNC | SND_MEMORY | SND_LOOP);
  out = Run(1);
  EXPECT_EQ(out[0], -99);
  sndPlaySound(nullptr, 0, 0);
  EXPECT_EQ(VoiceIsPlaying(), 0);
}

TEST_F(Mixer, VoiceRefusesBrokenImages) {
  std::vector<BYTE> img = Riff(std::vector<int16_t>(50, 7));
  for (size_t cut = 0; cut < 46; cut++) {
    BOOL ok = sndPlaySound(img.data(), (DWORD)cut, SND_ASYNC | SND_MEMORY);
    EXPECT_FALSE(ok) << cut;
  }
  // A data chunk claiming more than the image holds plays what is there.
  std::vector<BYTE> lying = img;
  DWORD huge = 0x7FFFFFFF;
  std::memcpy(&lying[40], &huge, 4);
  EXPECT_TRUE(sndPlaySound(lying.data(), (DWORD)lying.size(), SND_ASYNC | SND_MEMORY));
  std::vector<BYTE> fmtLie = img;
  std::memcpy(&fmtLie[16], &huge, 4);
  EXPECT_FALSE(sndPlaySound(fmtLie.data(), (DWORD)fmtLie.size(), SND_ASYNC | SND_MEMORY));
}

TEST_F(Mixer, DeviceGainsScaleTheirStreams) {
  SoundBuffer b = Ramp(441);
  AudioSetGain(AudioGainWave, MakeLong(32768, 0));
  AudioSetSource(
      AudioSourceCd,
      [](int16_t* out, int frames, void*) {
        for (int i = 0; i < frames * 2; i++) out[i] = 1000;
        return true;
      },
      nullptr);
  AudioSetGain(AudioGainCd, MakeLong(0xFFFF, 0x8000));
  AudioCaptureEnable(true);
  SoundBufferPlay(b, 0);
  std::vector<int16_t> out = Run(10);
  EXPECT_EQ(out[2 * 99], 1000 + 50);   // frame 99 holds 100: halved on the left
  EXPECT_EQ(out[2 * 99 + 1], 500 + 0);  // the right side of the wave is off
  AudioSetSource(AudioSourceCd, nullptr, nullptr);
}

TEST_F(Mixer, FormatQueryAndRefusals) {
  WAVEFORMATEX f = PcmFormat(1, 32000, 16);
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &f, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
  AudioRefuseRate(32000);
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &f, 0, 0, WAVE_FORMAT_QUERY), WAVERR_BADFORMAT);
  AudioRefuseLevelsAbove(2);
  EXPECT_EQ(AudioSetCooperativeLevel(0, 3), 0);
  EXPECT_EQ(AudioSetCooperativeLevel(0, 2), 1);
}

}  // namespace
