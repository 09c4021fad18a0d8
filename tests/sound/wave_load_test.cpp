// Loading sounds into slots and channels: kinds, the three formats, the
// rate conversions, damaged files and the fmt chunk's extensible form on
// every way a wave is played.
#include "sound/wave_load.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fuzz/wave_seeds.h"
#include "sound/adpcm.h"
#include "sound/ogg_dll.h"
#include "sound/resample.h"
#include "sound/stream.h"
#include "platform/audio/ogg.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/ogg_writer.h"

using namespace snd;

namespace {

struct WaveLoad : SoundTest {
  void SetUp() override {
    SoundTest::SetUp();
    MakeResampleTable();
  }
  void TearDown() override {
    UnloadOggDll();
    OggLibrarySetMissing(false);
    SoundTest::TearDown();
  }
  int Build(const std::vector<BYTE>& file, SoundImage* img) {
    std::vector<BYTE> copy = file;
    copy.resize(file.size() + 16, 0);
    return BuildWaveImage(std::move(copy), (DWORD)file.size(), img);
  }
  bool BoxShown(const char8_t* text) {
    for (const std::string& t : BoxTexts())
      if (t.find(reinterpret_cast<const char*>(text)) != std::string::npos) return true;
    return false;
  }
};

DWORD Le32(const std::vector<BYTE>& v, size_t at) {
  DWORD x;
  std::memcpy(&x, &v[at], 4);
  return x;
}

std::vector<BYTE> PackedFile(uint32_t mode, WORD channels, WORD bits, DWORD dataBytes, const std::vector<BYTE>& adpcm) {
  std::vector<BYTE> f(4);
  std::memcpy(f.data(), &mode, 4);
  std::vector<BYTE> h = RiffHeader(channels, 44100, bits, dataBytes);
  f.insert(f.end(), h.begin(), h.end());
  f.insert(f.end(), adpcm.begin(), adpcm.end());
  return f;
}

TEST_F(WaveLoad, KindsFromTheFirstBytes) {
  struct Case {
    const char* head;
    size_t size;
    SoundFileKind kind;
  } cases[] = {{"OggS", 4, SoundKindOgg},    {"hOgg", 4, SoundKindOgg},      {"Ogg", 3, SoundKindOgg},
               {"RIFF", 4, SoundKindRiff},   {"RIFX", 4, SoundKindPacked},   {"\x08\0\0\0", 4, SoundKindPacked},
               {"Og", 2, SoundKindPacked},   {"RIF", 3, SoundKindPacked}};
  for (const Case& c : cases) EXPECT_EQ(SoundKindOf((const BYTE*)c.head, c.size), c.kind) << c.head;
}

TEST_F(WaveLoad, RiffStaysAsLoadedAndPackedDecodes) {
  std::vector<BYTE> riff = RiffFile(1, 44100, 16, Pcm16({1, 2, 3}));
  SoundImage img;
  ASSERT_EQ(Build(riff, &img), 0);
  EXPECT_EQ(img.size, riff.size());
  EXPECT_EQ(std::memcmp(img.bytes.data(), riff.data(), riff.size()), 0);
  ASSERT_EQ(Build(PackedFile(0, 1, 16, 4, {0x70}), &img), 0);
  ASSERT_EQ(img.size, 48u);
  EXPECT_EQ(Le32(img.bytes, 40), 4u);
  EXPECT_EQ(img.bytes[44] | (img.bytes[45] << 8), 238);
}

TEST_F(WaveLoad, OggDecodesToItsSamples) {
  std::vector<int16_t> sine = Sine(22050, 2, 440, 44100, 12000);
  std::vector<BYTE> ogg = EncodeOgg(sine, 2, 44100);
  ASSERT_GT(ogg.size(), 100u);
  SoundImage img;
  ASSERT_EQ(Build(ogg, &img), 0);
  ASSERT_EQ(img.size, 46u + 22050 * 4);
  EXPECT_EQ(Le32(img.bytes, 16), 18u);
  EXPECT_EQ(img.bytes[36], 18);
  EXPECT_EQ(Le32(img.bytes, 42), 22050u * 4);
  // A lossy codec: the decoded sine stays within a few percent.
  double err = 0, sum = 0;
  for (size_t i = 0; i < sine.size(); i++) {
    int16_t got;
    std::memcpy(&got, &img.bytes[46 + 2 * i], 2);
    err += std::pow(got - sine[i], 2);
    sum += std::pow(sine[i], 2);
  }
  EXPECT_LT(err / sum, 0.01);
  // A disguised image ("hOg") is the same stream after one byte.
  std::vector<BYTE> disguised = ogg;
  disguised.insert(disguised.begin(), 'h');
  SoundImage img2;
  ASSERT_EQ(Build(disguised, &img2), 0);
  EXPECT_EQ(img2.size, img.size);
}

TEST_F(WaveLoad, DamagedFilesFailCleanly) {
  std::vector<BYTE> riff = RiffFile(2, 44100, 16, Pcm16(Sine(64, 2, 440, 44100, 1000)));
  std::vector<BYTE> packed = PackedFile(8, 2, 16, 256, std::vector<BYTE>(64, 0x37));
  std::vector<BYTE> prefix = PackedFile(12, 2, 16, 256, std::vector<BYTE>(64, 0x37));
  std::vector<BYTE> ogg = EncodeOgg(Sine(4000, 1, 300, 44100, 9000), 1, 44100);
  for (const std::vector<BYTE>* f : {&riff, &packed, &prefix, &ogg}) {
    for (size_t cut = 0; cut < f->size(); cut += (f == &ogg ? 7 : 1)) {
      SoundImage img;
      std::vector<BYTE> part(f->begin(), f->begin() + cut);
      int r = Build(part, &img);
      EXPECT_TRUE(r == 0 || r == 1 || r == 2) << cut;
      if (r == 0) EXPECT_LE(img.size, 1u << 20);
    }
  }
  // Lying sizes: a packed header claiming far more than its data codes.
  SoundImage img;
  EXPECT_EQ(Build(PackedFile(0, 1, 16, 0xFFFFFFF0u, {1, 2, 3}), &img), 1);
  EXPECT_EQ(Build(PackedFile(4, 1, 16, 100000, std::vector<BYTE>(100)), &img), 1);
  // Ogg bytes flipped here and there decode or fail, never crash.
  for (size_t at = 0; at < ogg.size(); at += 13) {
    std::vector<BYTE> bad = ogg;
    bad[at] ^= 0x5A;
    int r = Build(bad, &img);
    EXPECT_TRUE(r == 0 || r == 2) << at;
  }
}

TEST_F(WaveLoad, Resample32kBlocks) {
  ProbeWave32k();
  ASSERT_EQ(Wave32kSupported, 1);
  std::vector<int16_t> in(3200);
  for (size_t i = 0; i < in.size(); i++) in[i] = (int16_t)i;
  std::vector<BYTE> file = RiffFile(1, 32000, 16, Pcm16(in));
  SoundImage img;
  ASSERT_EQ(Build(file, &img), 0);
  EXPECT_EQ(Le32(img.bytes, 24), 32000u);  // the device plays 32 kHz as it is
  AudioRefuseRate(32000);
  ProbeWave32k();
  ASSERT_EQ(Wave32kSupported, 0);
  ASSERT_EQ(Build(file, &img), 0);
  EXPECT_EQ(Le32(img.bytes, 24), 44100u);
  EXPECT_EQ(Le32(img.bytes, 28), 88200u);
  ASSERT_EQ(Le32(img.bytes, 40), 4410u * 2);
  ASSERT_EQ(img.size, 44u + 4410 * 2);
  auto out = [&](size_t j) {
    int16_t v;
    std::memcpy(&v, &img.bytes[44 + 2 * j], 2);
    return v;
  };
  EXPECT_EQ(out(441), 320);
  EXPECT_EQ(out(440), 319);
  for (size_t j = 0; j < 4410; j++) ASSERT_EQ(out(j), (int16_t)(j / 441 * 320 + (j % 441) * 320 / 441)) << j;
  // Three 8-bit mono frames become 5: input frames 0, 0, 1, 2, 2.
  ASSERT_EQ(Build(RiffFile(1, 32000, 8, {10, 20, 30}), &img), 0);
  ASSERT_EQ(Le32(img.bytes, 40), 5u);
  EXPECT_EQ(std::vector<BYTE>(img.bytes.begin() + 44, img.bytes.begin() + 49), (std::vector<BYTE>{10, 10, 20, 30, 30}));
}

TEST_F(WaveLoad, Upsample22kAndOtherRates) {
  std::vector<BYTE> file = RiffFile(2, 22050, 16, Pcm16({1, 2, 3, 4}));
  SoundImage img;
  ASSERT_EQ(Build(file, &img), 0);
  EXPECT_EQ(Le32(img.bytes, 24), 22050u);
  SetNoUpsample22k(0);
  ASSERT_EQ(Build(file, &img), 0);
  EXPECT_EQ(Le32(img.bytes, 24), 44100u);
  EXPECT_EQ(Le32(img.bytes, 40), 16u);
  std::vector<int16_t> s(8);
  std::memcpy(s.data(), &img.bytes[44], 16);
  EXPECT_EQ(s, (std::vector<int16_t>{1, 2, 1, 2, 3, 4, 3, 4}));
  // A partial last frame is not read: 5 bytes of 16-bit stereo.
  std::vector<BYTE> partial = RiffFile(2, 22050, 16, {1, 0, 2, 0, 9});
  ASSERT_EQ(Build(partial, &img), 0);
  EXPECT_EQ(Le32(img.bytes, 40), 10u);
  EXPECT_EQ(img.bytes[44 + 8], 0);
  // Other rates never convert.
  AudioRefuseRate(32000);
  ProbeWave32k();
  ASSERT_EQ(Build(RiffFile(1, 11025, 16, Pcm16({5})), &img), 0);
  EXPECT_EQ(Le32(img.bytes, 24), 11025u);
  // A decoded Ogg at 22050 Hz converts too, to the canonical header.
  std::vector<BYTE> ogg = EncodeOgg(Sine(2205, 1, 300, 22050, 9000), 1, 22050);
  ASSERT_EQ(Build(ogg, &img), 0);
  EXPECT_EQ(Le32(img.bytes, 16), 16u);
  EXPECT_EQ(Le32(img.bytes, 24), 44100u);
  EXPECT_EQ(Le32(img.bytes, 40), 2205u * 4);
}

TEST_F(WaveLoad, LoadWaveFailuresShowTheirBoxes) {
  EXPECT_EQ(LoadWave(3, "MISSING.WAV"), -1);
  EXPECT_TRUE(BoxShown(u8"wav file が読み込めません"));
  Put("BAD.OGG", AsString(std::vector<BYTE>{'O', 'g', 'g', 'S', 0, 0, 0}));
  EXPECT_EQ(LoadWave(3, "BAD.OGG"), -1);
  EXPECT_TRUE(BoxShown(u8"ogg file が読み込めません"));
  UnloadOggDll();
  OggLibrarySetMissing(true);
  Put("GOOD.OGG", AsString(EncodeOgg(Sine(1000, 1, 300, 44100, 9000), 1, 44100)));
  BoxLogClear();
  EXPECT_EQ(LoadWave(3, "GOOD.OGG"), -1);
  EXPECT_TRUE(BoxShown(u8"ogg file が読み込めません"));
  // The library is tried again on the next use.
  OggLibrarySetMissing(false);
  EXPECT_EQ(LoadWave(3, "GOOD.OGG"), 0);
  EXPECT_EQ(SoundSlot(3).size, 46u + 2000);
}

// The fmt chunk's extensible form on every way a wave reaches the mix: a
// file into a channel, a streamed file, a slot into a channel, a slot
// through sndPlaySound, and a channel without the mixer (through
// sndPlaySound). The PCM sub-format is heard exactly as the same sound
// with a plain fmt chunk; any other sub-format, or fields that cannot
// hold, is refused on each way as any unplayable wave is, and nothing is
// heard.
TEST_F(WaveLoad, ExtensibleWavesOnEveryPath) {
  enum Path { FromFile, Streamed, FromSlot, SlotVoice, NoMixer };
  const char* pathNames[] = {"a file into a channel", "a streamed file", "a slot into a channel",
                             "a slot through sndPlaySound", "a channel without the mixer"};
  struct Case {
    const char* what;
    WORD channels, bits;
    SeedExtensible x;
    bool plays;
  } cases[] = {
      {"PCM 16-bit stereo, front speakers", 2, 16, {1, false, -1, 3}, true},
      {"PCM 16-bit stereo, no speakers named", 2, 16, {1, false, -1, 0}, true},
      {"PCM 16-bit stereo, 12 valid bits", 2, 16, {1, false, 12, 3}, true},
      {"PCM 16-bit stereo, valid bits left 0", 2, 16, {1, false, 0, 3}, true},
      {"PCM 16-bit stereo, a fmt chunk longer than its fields", 2, 16, {1, false, -1, 3, 22, 47}, true},
      {"PCM 8-bit mono, front centre", 1, 8, {1, false, -1, 4}, true},
      {"IEEE float, 32 bits", 2, 32, {3, false, -1, 3}, false},
      {"IEEE float's GUID on 16-bit samples", 2, 16, {3, false, -1, 3}, false},
      {"ADPCM's GUID", 2, 16, {2, false, -1, 3}, false},
      {"PCM's number on another GUID base", 2, 16, {1, true, -1, 3}, false},
      {"20 valid bits in a 16-bit container", 2, 16, {1, false, 20, 3}, false},
      {"cbSize too small for the fields", 2, 16, {1, false, -1, 3, 0}, false},
      {"fmt chunk cut short at 18 bytes", 2, 16, {1, false, -1, 3, 0, 18}, false},
      {"fmt chunk cut short at 24 bytes", 2, 16, {1, false, -1, 3, 22, 24}, false},
  };
  // What the mix holds of the wave in `name` played along `path`, and
  // whether the way took it.
  auto hear = [&](Path path, const char* name, bool* took) {
    Run(0);
    switch (path) {
      case FromFile:
        *took = LoadChannelFromFile(name, 0, 9) == 0 && SoundChannelOf(0)->buffer;
        PlaySoundChannel(0, 0, 0, 0, 65535, 0);
        break;
      case Streamed:
        *took = StreamChannelFromFile(name, 0, 9, 0, 0, 0, 65535, 0) == 0 && SoundChannelOf(0)->buffer;
        break;
      case FromSlot:
        EXPECT_EQ(LoadWave(9, name), 0);
        LoadChannelFromSlot(0, 9);
        *took = SoundChannelOf(0)->buffer != 0;
        PlaySoundChannel(0, 0, 0, 0, 65535, 0);
        break;
      case SlotVoice:
        EXPECT_EQ(LoadWave(9, name), 0);
        *took = sndPlaySound(SoundSlot(9).bytes.data(), SoundSlot(9).size, SND_ASYNC | SND_MEMORY) == 1;
        break;
      case NoMixer:
        EXPECT_EQ(LoadChannelFromFile(name, 0, 9), 0);
        PlaySoundChannel(0, 0, 0, 0, 65535, 0);
        *took = VoiceIsPlaying() == 1;
        break;
    }
    std::vector<int16_t> out = Run(40);
    StopSoundChannel(0);
    FreeSoundChannel(0);
    sndPlaySound(nullptr, 0, 0);
    return out;
  };
  for (Path path : {FromFile, Streamed, FromSlot, SlotVoice, NoMixer}) {
    SCOPED_TRACE(pathNames[path]);
    if (path == NoMixer) {
      ShutdownDirectSound();
      AudioCaptureEnable(true);
    } else {
      StartMixer();
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Put("EXT.WAV", AsString(SeedRiffExtensible(c.channels, 44100, c.bits, 1000, c.x)));
      bool took = false;
      std::vector<int16_t> heard = hear(path, "EXT.WAV", &took);
      EXPECT_EQ(took, c.plays);
      if (c.plays) {
        Put("PLAIN.WAV", AsString(SeedRiff(c.channels, 44100, c.bits, 1000)));
        bool plainTook = false;
        std::vector<int16_t> plain = hear(path, "PLAIN.WAV", &plainTook);
        EXPECT_TRUE(plainTook);
        EXPECT_GT(std::count_if(plain.begin(), plain.end(), [](int16_t v) { return std::abs(v) > 6000; }), 500);
        EXPECT_EQ(heard, plain);
      } else {
        EXPECT_EQ(std::count(heard.begin(), heard.end(), 0), (ptrdiff_t)heard.size()) << "a refused wave was heard";
      }
    }
  }
}

// An extensible wave at 32000 or 22050 Hz is converted for the wave device
// into the same image as the sound with a plain fmt chunk.
TEST_F(WaveLoad, ExtensibleWavesConvertAsPlainOnes) {
  AudioRefuseRate(32000);
  ProbeWave32k();
  SetNoUpsample22k(0);
  for (DWORD rate : {32000u, 22050u})
    for (WORD channels : {1, 2}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels");
      SoundImage plain, extensible;
      ASSERT_EQ(Build(SeedRiff(channels, rate, 16, 700), &plain), 0);
      SeedExtensible pcm{1, false, -1, channels == 2 ? 3u : 4u};
      ASSERT_EQ(Build(SeedRiffExtensible(channels, rate, 16, 700, pcm), &extensible), 0);
      EXPECT_EQ(Le32(extensible.bytes, 24), 44100u);
      ASSERT_EQ(extensible.size, plain.size);
      EXPECT_EQ(std::memcmp(extensible.bytes.data(), plain.bytes.data(), plain.size), 0);
    }
}

TEST_F(WaveLoad, ChannelFromFileWithTheMixer) {
  StartMixer();
  Put("A.WAV", AsString(RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(441, 3000)))));
  Put("P.WAV", AsString(PackedFile(0, 1, 16, 4, {0x70})));
  Put("O.OGG", AsString(EncodeOgg(Sine(4410, 1, 300, 44100, 9000), 1, 44100)));
  std::vector<BYTE> wide = RiffFile(1, 44100, 16, Pcm16({1, 2}));
  Put32(wide, 16, 18);
  wide.insert(wide.begin() + 36, {0, 0});
  Put("W.WAV", AsString(wide));
  EXPECT_EQ(LoadChannelFromFile("A.WAV", 0, 9), 0);
  EXPECT_EQ(GetSoundLength(0), 10u);
  EXPECT_EQ(LoadChannelFromFile("P.WAV", 1, 9), 0);
  EXPECT_EQ(LoadChannelFromFile("O.OGG", 2, 9), 0);
  EXPECT_EQ(GetSoundLength(2), 100u);
  // The 18-byte fmt chunk: into a channel as into a slot.
  EXPECT_EQ(LoadChannelFromFile("W.WAV", 3, 9), 0);
  EXPECT_NE(SoundChannelOf(3)->buffer, 0u);
  EXPECT_EQ(LoadWave(9, "W.WAV"), 0);
  LoadChannelFromSlot(3, 9);
  EXPECT_NE(SoundChannelOf(3)->buffer, 0u);
  EXPECT_EQ(LoadChannelFromFile("MISSING.WAV", 3, 9), -1);
  EXPECT_EQ(SoundChannelOf(3)->buffer, 0u);
  EXPECT_EQ(GetSoundLength(3), 0u);  // not the length of the sound before
  // The file's samples play.
  Run(0);
  PlaySoundChannel(0, 0, 0, 0, 65535, 0);
  std::vector<int16_t> out = Run(5);
  EXPECT_NEAR(out[0], 3000, 30);
  // Without the mixer a file load fills the slot through LoadWave.
  ShutdownDirectSound();
  EXPECT_EQ(LoadChannelFromFile("A.WAV", 0, 12), 0);
  EXPECT_EQ(SoundSlot(12).size, 44u + 882);
}

}  // namespace
