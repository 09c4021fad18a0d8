// A headless engine for the sound tests: a game folder, the headless
// platform with the mixer started or not, sound tables and slots cleared,
// and builders for the wave images the tests play.
#pragma once
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/host/headless.h"
#include "sound/channel_volume.h"
#include "sound/channels.h"
#include "sound/slots.h"
#include "sound/wave_load.h"
#include "tests/files/game_folder.h"
#include "tests/support/script_env.h"

namespace snd {

inline void Put32(std::vector<BYTE>& v, size_t at, DWORD x) { std::memcpy(&v[at], &x, 4); }
inline void Put16(std::vector<BYTE>& v, size_t at, WORD x) { std::memcpy(&v[at], &x, 2); }

// A canonical 44-byte RIFF header for `dataBytes` of PCM.
inline std::vector<BYTE> RiffHeader(WORD channels, DWORD rate, WORD bits, DWORD dataBytes) {
  std::vector<BYTE> h(44);
  std::memcpy(&h[0], "RIFF", 4);
  Put32(h, 4, dataBytes + 36);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  Put32(h, 16, 16);
  Put16(h, 20, 1);
  Put16(h, 22, channels);
  Put32(h, 24, rate);
  Put32(h, 28, rate * channels * bits / 8);
  Put16(h, 32, (WORD)(channels * bits / 8));
  Put16(h, 34, bits);
  std::memcpy(&h[36], "data", 4);
  Put32(h, 40, dataBytes);
  return h;
}

// A RIFF file of raw sample bytes.
inline std::vector<BYTE> RiffFile(WORD channels, DWORD rate, WORD bits, const std::vector<BYTE>& pcm) {
  std::vector<BYTE> f = RiffHeader(channels, rate, bits, (DWORD)pcm.size());
  f.insert(f.end(), pcm.begin(), pcm.end());
  return f;
}

inline std::vector<BYTE> Pcm16(const std::vector<int16_t>& s) {
  std::vector<BYTE> b(s.size() * 2);
  std::memcpy(b.data(), s.data(), b.size());
  return b;
}

// A sine of `frames` frames, 16-bit, the same on every channel.
inline std::vector<int16_t> Sine(DWORD frames, WORD channels, double hz, DWORD rate, double amplitude) {
  std::vector<int16_t> s;
  for (DWORD i = 0; i < frames; i++) {
    auto v = (int16_t)(amplitude * std::sin(2 * 3.14159265358979 * hz * i / rate));
    for (WORD c = 0; c < channels; c++) s.push_back(v);
  }
  return s;
}

inline std::string AsString(const std::vector<BYTE>& v) { return std::string((const char*)v.data(), v.size()); }

// Puts an image into a slot as LoadWave would.
inline void FillSlot(int slot, const std::vector<BYTE>& image) {
  SoundImage img;
  img.bytes = image;
  img.size = (DWORD)image.size();
  SoundSlotTake(slot, std::move(img));
}

}  // namespace snd

class SoundTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    sb::ResetScriptEngine();
    ResetSoundMode();
    ClearSoundTables();
    ClearVolumeTables();
    ClearSoundSlots();
    SetMuteWait(0);
    SetDsLevelIndex(0);
    SetDsLocalFocus(0);
    ProbeWave32k();
    SetNoUpsample22k(1);
  }
  void TearDown() override {
    ShutdownDirectSound();
    ResetSoundMode();
    FreeSoundSlots();
    AudioReset();
    GameFolderTest::TearDown();
  }
  // The mixer ready, volumes at their reset values, capture on.
  void StartMixer() {
    ASSERT_EQ(InitDirectSound(0), 1);
    ASSERT_EQ(SoundMode, -1);
    ResetVolumeTables();
    AudioCaptureEnable(true);
  }
  std::vector<int16_t> Run(DWORD ms) {
    HeadlessAdvanceClock(ms);
    std::vector<int16_t> out;
    AudioCaptureTake(&out);
    return out;
  }
};
