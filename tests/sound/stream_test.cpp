// Streamed channels on the virtual clock: the first stretch plays at once,
// the thread fills the rest ahead of the play position, and a stream
// stopped or replaced mid-way leaves no thread behind.
#include "sound/stream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "files/archive.h"
#include "sound/adpcm.h"
#include "tests/support/archive_writer.h"
#include "tests/support/sound_frames.h"
#include "tests/sound/sound_fixture.h"

using namespace snd;

namespace {

struct Streaming : SoundTest {
  void SetUp() override {
    SoundTest::SetUp();
    StartMixer();
  }
  // Moves the clock on in steps, letting the stream thread catch up after
  // each (it runs on real time; the mix follows the virtual clock).
  std::vector<int16_t> Play(int channel, DWORD ms) {
    std::vector<int16_t> all, part;
    for (DWORD t = 0; t < ms; t += 50) {
      for (int i = 0; i < 5000 && !StreamIdle(channel); i++) usleep(1000);
      HeadlessAdvanceClock(50);
      AudioCaptureTake(&part);
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }
  // Full volume exactly: base 65535 and fader 65536 give attenuation 0.
  void Unity(int channel) {
    ChannelVolumeOf(channel)->faderLevel = 65536;
    SetChannelVolume(channel);
  }
  bool WaitThreadGone(int channel) {
    for (int i = 0; i < 5000; i++) {
      if (!StreamThreadRunning(channel)) return true;
      usleep(1000);
    }
    return false;
  }
};

// Stereo 16-bit samples that name their frame, so any misplaced stretch shows.
std::vector<BYTE> CountingPcm(DWORD frames) {
  std::vector<BYTE> pcm(frames * 4);
  for (DWORD i = 0; i < frames; i++) {
    int16_t l = (int16_t)(i * 7), r = (int16_t)~(i * 7);
    std::memcpy(&pcm[4 * i], &l, 2);
    std::memcpy(&pcm[4 * i + 2], &r, 2);
  }
  return pcm;
}

TEST_F(Streaming, LongRiffPlaysWholeThroughItsRefills) {
  const DWORD frames = 655360;  // 2.5 MB: refills at 512 KB and 1 MB
  std::vector<BYTE> pcm = CountingPcm(frames);
  Put("LONG.WAV", AsString(RiffFile(2, 44100, 16, pcm)));
  Run(0);
  ASSERT_EQ(StreamChannelFromFile("LONG.WAV", 0, 4, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(StreamThreadRunning(0), 1);
  Unity(0);
  std::vector<int16_t> out = Play(0, 15000);
  ASSERT_GE(out.size(), (size_t)frames * 2);
  for (DWORD i = 0; i < frames; i++) {
    int16_t l, r;
    std::memcpy(&l, &pcm[4 * i], 2);
    std::memcpy(&r, &pcm[4 * i + 2], 2);
    ASSERT_EQ(out[2 * i], l) << i;
    ASSERT_EQ(out[2 * i + 1], r) << i;
  }
  EXPECT_TRUE(WaitThreadGone(0));
  EXPECT_EQ(GetSoundLength(0), frames * 1000 / 44100);
}

// A long sound in the canonical layout and with an 18-byte fmt chunk and a
// LIST chunk before its data, loose and as members of an archive (whose
// data starts inside the archive file): every frame plays from the right
// place.
TEST_F(Streaming, LongRiffOfEachLayoutLooseAndInAnArchive) {
  const DWORD frames = 327680;  // 1.25 MB: one refill
  std::vector<BYTE> pcm = CountingPcm(frames);
  std::vector<BYTE> canonical = RiffFile(2, 44100, 16, pcm), chunked = canonical;
  Put32(chunked, 16, 18);
  std::vector<BYTE> extra = {0, 0, 'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', '!', 0};
  chunked.insert(chunked.begin() + 36, extra.begin(), extra.end());
  Put32(chunked, 4, (DWORD)chunked.size() - 8);
  Put("CANON.WAV", AsString(canonical));
  Put("CHUNKS.WAV", AsString(chunked));
  TestArchive a;
  a.Add("FIRST.TXT", std::string(3001, 'x'));
  a.Add("INCANON.WAV", std::vector<uint8_t>(canonical.begin(), canonical.end()));
  a.Add("INCHUNKS.WAV", std::vector<uint8_t>(chunked.begin(), chunked.end()));
  WriteArchiveFiles(a, game.string(), "SND");
  ASSERT_EQ(OpenArchiveSlot(MainArchiveSlot, "SND.DAT", "SND.LST", "SND.TAG", 1), 1);
  for (const char* name : {"CANON.WAV", "CHUNKS.WAV", "INCANON.WAV", "INCHUNKS.WAV"}) {
    SCOPED_TRACE(name);
    Run(0);
    ASSERT_EQ(StreamChannelFromFile(name, 0, 4, 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(GetSoundLength(0), frames * 1000 / 44100);
    Unity(0);
    std::vector<int16_t> out = Play(0, 8000);
    ASSERT_GE(out.size(), (size_t)frames * 2);
    for (DWORD i = 0; i < frames; i++) {
      int16_t l, r;
      std::memcpy(&l, &pcm[4 * i], 2);
      std::memcpy(&r, &pcm[4 * i + 2], 2);
      ASSERT_EQ(out[2 * i], l) << i;
      ASSERT_EQ(out[2 * i + 1], r) << i;
    }
    StopSoundChannel(0);
    FreeSoundChannel(0);
  }
  CloseArchiveSlot(MainArchiveSlot);
}

TEST_F(Streaming, SizesThatStreamAndSizesThatDoNot) {
  Put("EXACT.WAV", AsString(RiffFile(2, 44100, 16, std::vector<BYTE>(1048576, 1))));
  Put("SHORT.WAV", AsString(RiffFile(2, 44100, 16, std::vector<BYTE>(1048575, 1))));
  ASSERT_EQ(StreamChannelFromFile("EXACT.WAV", 0, 0, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(StreamThreadRunning(0), 1);  // only the stop notification
  ASSERT_EQ(StreamChannelFromFile("SHORT.WAV", 1, 0, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(StreamThreadRunning(1), 0);
  // A packed mode-12 sound is decoded whole, whatever its size.
  std::vector<BYTE> packed(4);
  uint32_t mode = 12;
  std::memcpy(packed.data(), &mode, 4);
  std::vector<BYTE> h = RiffHeader(2, 44100, 16, 16);
  packed.insert(packed.end(), h.begin(), h.end());
  packed.insert(packed.end(), {0x02, 0x00, 0x00});
  Put("P12.WAV", AsString(packed));
  ASSERT_EQ(StreamChannelFromFile("P12.WAV", 2, 0, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(StreamThreadRunning(2), 0);
  // An Ogg taken for a packed wave with a nonsense header fails.
  Put("X.OGG", "OggS" + std::string(60, '\x01'));
  EXPECT_EQ(StreamChannelFromFile("X.OGG", 3, 0, 0, 0, 1, 0, 0), -1);
  EXPECT_EQ(SoundChannelOf(3)->buffer, 0u);
  EXPECT_EQ(StreamChannelFromFile("MISSING.WAV", 3, 0, 0, 0, 1, 0, 0), -1);
}

// A looped streamed sound goes from its last whole frame straight on to its
// first, seam after seam, as the same file loaded whole does: no spare room
// behind the sound plays as silence. The samples never sound silent
// themselves, and each output frame that falls on an input frame is that
// frame exactly (a partial frame at the end is not part of the loop).
TEST_F(Streaming, ALoopedStreamGoesFromItsEndStraightToItsStart) {
  struct Case {
    const char* what;
    WORD channels, bits;
    DWORD rate;
    DWORD dataBytes;
    bool packed;  // packed mode 0, decoded whole at the start
  } cases[] = {
      {"44.1 kHz 16-bit mono", 1, 16, 44100, 2 * 11025, false},
      {"22.05 kHz 8-bit mono", 1, 8, 22050, 5000, false},
      {"44.1 kHz 16-bit stereo ending inside a frame", 2, 16, 44100, 4 * 7001 + 2, false},
      {"22.05 kHz 16-bit stereo ending inside a frame", 2, 16, 22050, 4 * 3001 + 3, false},
      {"read on by the stream's thread, ending inside a frame", 2, 16, 44100, 1048576 + 4 * 1000 + 3, false},
      {"packed", 1, 16, 44100, 2 * 6000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> pcm(c.dataBytes);
    if (c.packed) {
      // Rising nibbles: the samples climb to the top and stay there.
      std::vector<BYTE> file(4, 0);
      std::vector<BYTE> h = RiffHeader(c.channels, c.rate, c.bits, c.dataBytes);
      file.insert(file.end(), h.begin(), h.end());
      file.insert(file.end(), c.dataBytes / 4, 0x77);
      ASSERT_EQ(DecodePackedWave(0, pcm.data(), file.data() + 4, file.size() - 4, 0), 1);
      Put("LOOP.WAV", AsString(file));
    } else {
      for (DWORD i = 0; i < c.dataBytes; i++) {
        if (c.bits == 8) {
          pcm[i] = (BYTE)(140 + i % 100);
        } else {
          // 16-bit samples alternate in sign (left and right of stereo).
          DWORD n = i / 2;
          auto v = (uint16_t)(int16_t)(n % 2 ? -(1000 + (int)(n % 15000)) : 1000 + (int)(n % 20000));
          pcm[i] = (BYTE)(i % 2 ? v >> 8 : v & 0xFF);
        }
      }
      Put("LOOP.WAV", AsString(RiffFile(c.channels, c.rate, c.bits, pcm)));
    }
    DWORD align = c.channels * c.bits / 8, frames = c.dataBytes / align;
    DWORD loopOut = (DWORD)((uint64_t)frames * 44100 / c.rate);
    DWORD ms = (DWORD)((uint64_t)loopOut * 3500 / 44100);  // three seams and a half
    Run(0);
    ASSERT_EQ(StreamChannelFromFile("LOOP.WAV", 0, 4, DSBPLAY_LOOPING, 0, 1, 0, 0), 0);
    Unity(0);
    std::vector<int16_t> streamed = Play(0, ms);
    StopSoundChannel(0);
    FreeSoundChannel(0);
    ASSERT_GE(streamed.size(), (size_t)loopOut * 7);
    auto sample = [&](DWORD frame, int side) -> int16_t {
      const BYTE* p = &pcm[(size_t)frame * align + (c.channels == 2 ? side : 0) * (c.bits / 8)];
      return c.bits == 8 ? (int16_t)((p[0] - 128) << 8) : (int16_t)(p[0] | (p[1] << 8));
    };
    size_t wrong = 0;
    while (wrong < streamed.size() / 2) {
      size_t k = wrong;
      DWORD at = (DWORD)((uint64_t)k * c.rate / 44100 % frames);
      bool onFrame = (uint64_t)k * c.rate % 44100 == 0;
      if (onFrame && (streamed[2 * k] != sample(at, 0) || streamed[2 * k + 1] != sample(at, 1))) break;
      wrong++;
    }
    EXPECT_EQ(wrong, streamed.size() / 2) << "output frame " << wrong << " (loop " << wrong / loopOut
                                          << ") is not frame " << wrong * c.rate / 44100 % frames << " of the file";
    EXPECT_EQ(LongestSilence(streamed.data(), streamed.size() / 2), 0u) << "silent frames in a row";
    // The same file loaded whole and looped is heard the same, frame for frame.
    Run(0);
    ASSERT_EQ(LoadChannelFromFile("LOOP.WAV", 0, 4), 0);
    PlaySoundChannel(0, DSBPLAY_LOOPING, 0, 1, 0, 0);
    Unity(0);
    std::vector<int16_t> whole = Play(0, ms);
    StopSoundChannel(0);
    FreeSoundChannel(0);
    EXPECT_EQ(whole, streamed) << "the stream is not heard as the whole file is";
  }
}

TEST_F(Streaming, StoppedOrReplacedMidwayLeavesNoThread) {
  Put("LONG.WAV", AsString(RiffFile(2, 44100, 16, CountingPcm(1 << 20))));
  ASSERT_EQ(StreamChannelFromFile("LONG.WAV", 1, 0, 0, 0, 1, 0, 0), 0);
  Play(1, 500);
  StopSoundChannel(1);
  EXPECT_TRUE(WaitThreadGone(1));
  // Replaced while its thread waits: the old thread is joined first.
  ASSERT_EQ(StreamChannelFromFile("LONG.WAV", 1, 0, 0, 0, 1, 0, 0), 0);
  ASSERT_EQ(StreamThreadRunning(1), 1);
  ASSERT_EQ(StreamChannelFromFile("LONG.WAV", 1, 0, 0, 0, 1, 0, 0), 0);
  ASSERT_EQ(StreamThreadRunning(1), 1);
  FreeSoundChannel(1);
  EXPECT_EQ(StreamThreadRunning(1), 0);
  // Shutdown ends every stream.
  ASSERT_EQ(StreamChannelFromFile("LONG.WAV", 2, 0, 0, 0, 1, 0, 0), 0);
  ShutdownDirectSound();
  EXPECT_EQ(StreamThreadRunning(2), 0);
}

TEST_F(Streaming, PackedMode8DecodesAheadOfPlay) {
  // 4 MB + 8 frames of 16-bit stereo: one refill of the last frames.
  const DWORD frames = 1048576 + 8;
  std::vector<BYTE> adpcm(frames);  // both sides, one nibble a frame each
  for (size_t i = 0; i < adpcm.size(); i++) adpcm[i] = (BYTE)(i * 29 + 3);
  std::vector<BYTE> file(4);
  uint32_t mode = 8;
  std::memcpy(file.data(), &mode, 4);
  std::vector<BYTE> h = RiffHeader(2, 44100, 16, frames * 4);
  file.insert(file.end(), h.begin(), h.end());
  file.insert(file.end(), adpcm.begin(), adpcm.end());
  Put("P8.WAV", AsString(file));
  std::vector<BYTE> whole(frames * 4);
  ASSERT_EQ(DecodePackedWave(8, whole.data(), file.data() + 4, file.size() - 4, 0), 1);
  ASSERT_EQ(StreamChannelFromFile("P8.WAV", 0, 0, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(StreamThreadRunning(0), 1);
  Unity(0);
  std::vector<int16_t> out = Play(0, 24000);
  ASSERT_GE(out.size(), (size_t)frames * 2);
  for (DWORD i = 0; i < frames; i++) {
    int16_t l, r;
    std::memcpy(&l, &whole[4 * i], 2);
    std::memcpy(&r, &whole[4 * i + 2], 2);
    ASSERT_EQ(out[2 * i], l) << i;
    ASSERT_EQ(out[2 * i + 1], r) << i;
  }
  EXPECT_TRUE(WaitThreadGone(0));
}

}  // namespace
