// Channel volumes, volume sliders and channel faders.
#include <gtest/gtest.h>

#include "core/base/script_vars.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/script_env.h"

using namespace snd;

struct ChannelVolumes : SoundTest {
  void SetUp() override {
    SoundTest::SetUp();
    sb::ResetScriptMachine();
    ResetVolumeTables();
  }
};

TEST_F(ChannelVolumes, VolumeIsTheShiftedProduct) {
  struct Case {
    int32_t base, fader;
    uint32_t volume;
  } cases[] = {{65535, 65535, 65534}, {65535, 0, 0}, {32768, 65535, 32767}, {0, 65535, 0}};
  for (const Case& c : cases) {
    ChannelVolumeOf(0)->base = c.base;
    ChannelVolumeOf(0)->faderLevel = c.fader;
    EXPECT_EQ(GetChannelVolume(0), c.volume) << c.base << " " << c.fader;
  }
}

TEST_F(ChannelVolumes, SourcesAndSliders) {
  SetVar(100, 1111);
  SetVar(101, 2222);
  ASSERT_EQ(SetVolumeSliderVar(0, 100), 1);
  ASSERT_EQ(SetVolumeSliderVar(1, 101), 1);
  ASSERT_EQ(SetVolumeSliderRange(0, 10, 20), 1);
  ASSERT_EQ(SetVolumeSliderRange(1, 15, 30), 1);
  ASSERT_EQ(SetVolumeSliderRange(2, 0, 100), 1);  // no variable: full volume
  struct Case {
    int32_t kind, arg, base;
  } cases[] = {
      {0, 4000, 4000}, {1, 0, 1111}, {1, 1, 2222},  {1, 2, 65535}, {1, -1, 65535},
      {1, 7, 65535},   {2, 15, 1111}, {2, 25, 2222}, {2, 5, 65535}, {2, 500, 65535},
  };
  for (const Case& c : cases) {
    ChannelVolumeOf(0)->base = 12345;
    SetChannelVolumeSource(0, c.kind, c.arg);
    EXPECT_EQ(ChannelVolumeOf(0)->base, c.base) << c.kind << " " << c.arg;
  }
  SetChannelVolumeSource(0, 9, 1);
  EXPECT_EQ(ChannelVolumeOf(0)->base, 65535);  // other kinds keep the base
  // Variable indexes outside the script variables read as no variable.
  SetVolumeSliderVar(3, 0x7FFFFFFF);
  EXPECT_EQ(SliderVolume(3), 65535);
  EXPECT_EQ(SetVolumeSliderVar(7, 1), 0);
  EXPECT_EQ(SetVolumeSliderKind(-1, 1), 0);
}

TEST_F(ChannelVolumes, CaptionIsBounded) {
  std::string longText(600, 'a');
  ASSERT_EQ(SetVolumeSliderCaption(0, longText.c_str()), 1);
  EXPECT_EQ(strlen(VolumeSliderOf(0)->caption), 127u);
}

TEST_F(ChannelVolumes, FaderStepsAndLimits) {
  StartMixer();
  FillSlot(0, RiffFile(1, 44100, 16, Pcm16(std::vector<int16_t>(44100, 100))));
  LoadChannelFromSlot(0, 0);
  PlaySoundChannel(0, 1, 0, 0, 65535, 0);
  ChannelVolumeState* v = ChannelVolumeOf(0);
  // From 0 by 65535 each tick: the first step lands on the limit, the
  // second reaches it and runs the end action (stop the sound).
  v->faderLevel = 0;
  v->faderStep = 65535;
  v->faderReload = 1;
  v->faderCounter = 1;
  v->faderEndAction = 1;
  ChannelFaderTick();
  EXPECT_EQ(v->faderLevel, 65535);
  EXPECT_EQ(v->faderCounter, 1);
  EXPECT_EQ(IsSoundPlaying(0), 1);
  ChannelFaderTick();
  EXPECT_EQ(v->faderCounter, 0);
  EXPECT_EQ(IsSoundPlaying(0), 0);
  // Down by a tenth (6553) every second tick: the limit comes on step 11.
  v->faderLevel = 65535;
  v->faderStep = -6553;
  v->faderReload = 2;
  v->faderCounter = 2;
  v->faderEndAction = 0;
  int steps = 0, ticks = 0;
  while (v->faderCounter != 0 && ticks < 100) {
    int32_t before = v->faderLevel;
    ChannelFaderTick();
    ticks++;
    if (v->faderLevel != before || v->faderCounter == 0) steps++;
  }
  EXPECT_EQ(steps, 11);
  EXPECT_EQ(ticks, 22);
  EXPECT_EQ(v->faderLevel, 0);
  // Another end action keeps stepping against the limit.
  v->faderCounter = 1;
  v->faderReload = 1;
  v->faderEndAction = 2;
  for (int i = 0; i < 5; i++) ChannelFaderTick();
  EXPECT_EQ(v->faderCounter, 1);
  EXPECT_EQ(v->faderLevel, 0);
}
