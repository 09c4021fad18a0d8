// The mixer lib's rows run from scripts on the headless engine: volume
// sources, faders, routes, channels, sliders, the wave length and the
// character lookup, in the three builds.
#include <gtest/gtest.h>

#include <cstring>

#include "builds/build.h"
#include "commands/lib_dispatch.h"
#include "app/wndproc.h"
#include "core/base/script_vars.h"
#include "platform/audio/mixer_lines.h"
#include "sound/volume_control.h"
#include "tests/core/statement_run.h"
#include "tests/sound/sound_fixture.h"

using namespace sb;
using namespace snd;

namespace {

// Every test builds a script from opcode-225 rows, runs it whole, and then compares script
// variables, the volume source, channel and slider tables and the box log with what it expects. A
// row is a sub-command byte followed by its operands, and values read by a row land in the script
// variables it is given. The tables, the box log, ActiveFlag and CurrentBuild are shared globals,
// so the fixture resets volume state around each test and some table-driven loops call Fresh
// between cases. A test that expects a message box must queue its answer before running the
// script.
std::string U8(const char8_t* s) { return std::string((const char*)s); }

struct MixerLib : SoundTest {
  void SetUp() override {
    SoundTest::SetUp();
    ClearVolumeControl();
    ResetVolumeTables();
    // With ActiveFlag at 0 a new volume is only stored and does not reach the mixer, so every test
    // starts at 1 and one switches it off on purpose.
    ActiveFlag = 1;
  }
  void TearDown() override {
    // A box that no test queued an answer for shows up in this count, so an unexpected message
    // fails the test that caused it.
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    StopVolumeControl();
    ClearVolumeControl();
    ActiveFlag = 0;
    SoundTest::TearDown();
  }
  // Between the cases of a table.
  void Fresh() {
    // The check comes before the log is cleared, so the box of one case cannot pass unnoticed into
    // the next.
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    sb::ResetScriptMachine();
    BoxLogClear();
    BoxClearAnswers();
    ClearVolumeControl();
    ResetVolumeTables();
  }
  // The row's instruction: opcode 225, the sub-command, then operands.
  static Script& Row(Script& s, uint8_t sub) { return s.Op(LibMixer).Byte(sub); }
  // The ASSERT leaves only this helper when it fails; the calling test carries on with its own
  // checks.
  void Run(Script& s) {
    s.End();
    ASSERT_TRUE(RunScript(s));
  }
};

}  // namespace

TEST_F(MixerLib, SourceValuesSetAndRead) {
  struct Case {
    // Sub-command numbers of the row that stores a value and the row that reads it back.
    uint8_t set, get;
    int source;
    bool fader;
    bool twoOperands;  // rows 0-3: a second, ignored or zeroed, operand
  } cases[] = {
      {0, 1, VolumeCdda, false, true},   {2, 3, VolumeCdda, true, true},   {9, 10, VolumeMain, false, false},
      {11, 12, VolumeMain, true, false}, {15, 16, VolumeCdda, false, false}, {17, 18, VolumeCdda, true, false},
      {21, 22, VolumeMidi, false, false}, {23, 24, VolumeMidi, true, false}, {27, 28, VolumeWave, false, false},
      {29, 30, VolumeWave, true, false},
  };
  for (const Case& c : cases) {
    Fresh();
    // A value of 77 tells the two kinds of getter apart: rows with a second operand must overwrite
    // it with 0, the others must leave it.
    SetVar(101, 77);
    Script s;
    Row(s, c.set).Value(700);
    if (c.twoOperands) s.Value(123);
    Row(s, c.get).Ref(100);
    if (c.twoOperands) s.Ref(101);
    Run(s);
    const VolumeSourceState* v = VolumeSourceOf(c.source);
    // The table field is checked besides the getter's result, so a pair of rows that agree on the
    // wrong field still fails.
    EXPECT_EQ(c.fader ? v->faderLevel : v->slider, 700) << (int)c.set;
    EXPECT_EQ(GetVar(100), 700) << (int)c.get;
    EXPECT_EQ(GetVar(101), c.twoOperands ? 0 : 77) << (int)c.get;
  }
  // The two CD slider rows change the same value.
  Script s;
  Row(s, 15).Value(333);
  Row(s, 1).Ref(100).Ref(101);
  Run(s);
  EXPECT_EQ(GetVar(100), 333);
}

TEST_F(MixerLib, TooHighEndsTheProgramNegativeIsZero) {
  Script ok;
  // 65535 is the highest value that passes without a box; the cases below use 65536, the first one
  // refused.
  Row(ok, 9).Value(65535);
  // Row 54 takes the channel first, then the level, and -5 ends up as 0.
  Row(ok, 54).Value(0).Value(-5);
  Row(ok, 27).Value(-1);
  Run(ok);
  EXPECT_EQ(VolumeSourceOf(VolumeMain)->slider, 65535);
  EXPECT_EQ(ChannelVolumeOf(0)->faderLevel, 0);
  EXPECT_EQ(VolumeSourceOf(VolumeWave)->slider, 0);
  EXPECT_TRUE(BoxLog().empty());
  struct Case {
    uint8_t row;
    bool channel;
    const char8_t* text;
  } cases[] = {{9, false, u8"_mixer_set_main_vol の値が高すぎますす (INIT.SO4)"},
               {0, false, u8"_set_cdda_vol の値が高すぎますす (INIT.SO4)"},
               {29, false, u8"_mixer_set_wave_fader_vol の値が高すぎますす (INIT.SO4)"},
               {52, true, u8"_mixer_set_dsound_vol の値が高すぎますす (INIT.SO4)"}};
  for (const Case& c : cases) {
    Fresh();
    BoxQueueAnswer(IDOK);
    Script s;
    Row(s, c.row);
    // Row 52 wants a channel before the value, and row 0 a second operand after it; rows 9 and 29
    // take the value alone.
    if (c.channel) s.Value(1);
    s.Value(65536);
    if (c.row == 0) s.Value(0);
    Set(s, 100, 1);  // never reached
    Run(s);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], U8(c.text));
    EXPECT_EQ(BoxLog()[0].flags, 48u);
    EXPECT_EQ(GetVar(100), 0);
    if (c.row == 9) EXPECT_EQ(VolumeSourceOf(VolumeMain)->slider, 65536);  // stored before the test
  }
}

TEST_F(MixerLib, FadersAndEndActions) {
  Script s;
  // No entry of want holds the values given to rows 4 and 5: the CD source is expected with the
  // 300, 5 and 2 of the later rows 19 and 20.
  Row(s, 4).Value(-100).Value(9).Value(3).Value(9);
  Row(s, 5).Value(1);
  Row(s, 13).Value(-200).Value(4);
  Row(s, 14).Value(1);
  Row(s, 19).Value(300).Value(5);
  Row(s, 20).Value(2);
  Row(s, 25).Value(400).Value(6);
  Row(s, 26).Value(1);
  Row(s, 31).Value(500).Value(7);
  Row(s, 32).Value(1);
  Row(s, 56).Value(2).Value(-600).Value(8);
  Row(s, 57).Value(2).Value(1);
  Run(s);
  struct Want {
    int source;
    int32_t step, interval, action;
  } want[] = {{VolumeMain, -200, 4, 1}, {VolumeCdda, 300, 5, 2}, {VolumeMidi, 400, 6, 1}, {VolumeWave, 500, 7, 1}};
  for (const Want& w : want) {
    const VolumeSourceState* v = VolumeSourceOf(w.source);
    EXPECT_EQ(v->faderStep, w.step) << w.source;
    EXPECT_EQ(v->faderReload, w.interval) << w.source;
    // Nothing has ticked yet, so the counter still holds a full interval, equal to its reload
    // value.
    EXPECT_EQ(v->faderCounter, w.interval) << w.source;
    EXPECT_EQ(v->faderEndAction, w.action) << w.source;
  }
  EXPECT_EQ(ChannelVolumeOf(2)->faderStep, -600);
  EXPECT_EQ(ChannelVolumeOf(2)->faderCounter, 8);
  EXPECT_EQ(ChannelVolumeOf(2)->faderEndAction, 1);
}

TEST_F(MixerLib, StartAppliesWhenActiveAndDialogRowWritesBack) {
  int m = VirtualMixerAdd("card");
  DWORD master = VirtualMixerVolumeControl(m, VirtualMixerAddDestination(m, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, true, 1000));
  // The array is laid out in steps of five. Row 8 writes back only the first two of each step,
  // that is indexes 0, 1, 5, 6, 10, 11, 15 and 16.
  int32_t vars[17] = {0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 1};
  for (int i = 0; i < 17; i++) SetVar(200 + i, vars[i]);
  Script s;
  Row(s, 7).Ref(200);
  Row(s, 9).Value(500);
  Run(s);
  EXPECT_EQ(VolumeControlRunning(), 1);
  EXPECT_EQ(VolumeSourceOf(VolumeMain)->noRestore, 1);
  EXPECT_EQ(VolumeSourceOf(VolumeWave)->route, 1);
  EXPECT_EQ(VirtualMixerValue(m, master), 32768u);
  // Inactive: stored, not applied.
  ActiveFlag = 0;
  Script t;
  Row(t, 9).Value(250);
  Run(t);
  // Still the level from the 500 stored before; the 250 did not get through.
  EXPECT_EQ(VirtualMixerValue(m, master), 32768u);
  // The installer has no dialog 115: row 8 only writes the routes back.
  ActiveFlag = 1;
  CurrentBuild = &SetupBuild;
  // The -9 marks slots that row 8 must not touch, and back expects it at the nine indexes in
  // between.
  for (int i = 0; i < 17; i++) SetVar(300 + i, -9);
  Script u;
  Row(u, 8).Ref(300);
  Run(u);
  int32_t back[17] = {0, 1, -9, -9, -9, 3, 0, -9, -9, -9, 2, 0, -9, -9, -9, 1, 1};
  for (int i = 0; i < 17; i++) EXPECT_EQ(GetVar(300 + i), back[i]) << i;
  // A block running past the array writes only what lies inside.
  Script v;
  // Only three variables are left from here: the values for indexes 0 and 1 fit, while index 5 and
  // later fall past the end.
  Row(v, 8).Ref(ScriptVarCount - 3);
  Run(v);
  EXPECT_EQ(GetVar(ScriptVarCount - 3), 0);
}

TEST_F(MixerLib, WaveLength) {
  // 22050 frames of 2 channels and 2 bytes make 88200 bytes a second, so 44100 data bytes last 500
  // ms.
  std::vector<BYTE> half = RiffHeader(2, 22050, 16, 44100);  // half a second of data
  half.resize(44 + 44100);
  std::vector<BYTE> listFirst = half;
  // Offset 36 is where the data chunk's name stands in a 44-byte header; with another chunk there
  // the length reads as 0.
  std::memcpy(&listFirst[36], "LIST", 4);
  std::vector<BYTE> noRate = half;
  // Offset 28 holds the bytes per second. The length is divided by it, so zero must give 0 ms.
  Put32(noRate, 28, 0);
  // Forty bytes stop just before the data size at offset 40.
  std::vector<BYTE> shortImage(half.begin(), half.begin() + 40);
  // The size comes from the header, as no data follows it. Times 1000 it overflows 32 bits, hence
  // the 64-bit arithmetic in the expected 24347887 ms.
  std::vector<BYTE> big = RiffHeader(2, 44100, 16, 0xFFFFFFF0u);
  FillSlot(1, half);
  FillSlot(2, listFirst);
  FillSlot(3, noRate);
  FillSlot(4, shortImage);
  FillSlot(5, big);
  struct Case {
    int32_t slot, ms;
  } cases[] = {{1, 500}, {2, 0}, {3, 0}, {4, 0}, {5, (int32_t)(0xFFFFFFF0ull * 1000 / 176400)}, {9, 0}, {-1, 0},
               {300, 0}};
  for (const Case& c : cases) {
    // A row that wrote nothing would leave -7, so the zero results are proved to be written.
    SetVar(100, -7);
    Script s;
    Row(s, 6).Ref(100).Value(c.slot);
    Run(s);
    EXPECT_EQ(GetVar(100), c.ms) << c.slot;
  }
}

TEST_F(MixerLib, SliderRows) {
  Script s;
  Row(s, 48).Value(0).Ref(500);
  Row(s, 49).Value(0).Value(3);
  Row(s, 50).Value(0).Str("music");
  Row(s, 51).Value(0).Value(10).Value(20);
  Run(s);
  const VolumeSliderState* v = VolumeSliderOf(0);
  EXPECT_EQ(v->variable, 500);
  EXPECT_EQ(v->kind, 3);
  EXPECT_STREQ(v->caption, "music");
  EXPECT_EQ(v->rangeLow, 10);
  EXPECT_EQ(v->rangeHigh, 20);
  // Slider 7 (or a negative one) in the player: an OK box, the pass ends, and
  // the script goes on.
  for (int32_t slider : {7, -1}) {
    Fresh();
    BoxQueueAnswer(IDOK);
    Script t;
    Row(t, 48).Value(slider).Ref(500);
    Set(t, 100, 1);
    Run(t);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], U8(u8"ミキサースライダーの数が異常です (INIT.SO4)"));
    EXPECT_EQ(BoxLog()[0].flags, 0u);
    EXPECT_EQ(GetVar(100), 1);
  }
  // The installer has an eighth slider.
  CurrentBuild = &SetupBuild;
  ResetVolumeTables();
  Script u;
  Row(u, 48).Value(7).Ref(600);
  Run(u);
  EXPECT_EQ(VolumeSliderOf(7)->variable, 600);
}

TEST_F(MixerLib, ChannelRows) {
  StartMixer();
  // 44100 stereo frames at 44100 Hz, the 1000 ms that row 43 must report.
  std::vector<int16_t> pcm(44100 * 2, 3000);
  FillSlot(10, RiffFile(2, 44100, 16, Pcm16(pcm)));
  SetVar(800, 16384);
  Script s;
  Row(s, 41).Ref(100);
  Row(s, 33).Value(0).Value(10);
  Row(s, 43).Ref(101).Value(0);
  Row(s, 46).Value(0).Value(0).Value(0).Value(0);  // slider 0, bound below
  Row(s, 44).Ref(102).Value(0);
  Row(s, 52).Value(0).Value(1234);
  Row(s, 53).Value(0).Ref(103);
  Row(s, 54).Value(0).Value(32768);
  Row(s, 55).Value(0).Ref(104);
  Row(s, 55).Value(9).Ref(105);
  // Row 44 is asked on both sides of row 36 and must answer 1 before it and 0 after it.
  Row(s, 36).Value(0);
  Row(s, 44).Ref(106).Value(0);
  // This runs before any row does, since the rows above have only been added to the script. Row 46
  // therefore finds variable 800 and takes its 16384 as the channel's base.
  SetVolumeSliderVar(0, 800);
  Run(s);
  EXPECT_EQ(GetVar(100), 1);
  EXPECT_EQ(GetVar(101), 1000);
  EXPECT_EQ(GetVar(102), 1);
  EXPECT_EQ(ChannelVolumeOf(0)->base, 16384);
  EXPECT_EQ(GetVar(103), 1234);
  EXPECT_EQ(ChannelVolumeOf(0)->scriptVolume, 1234);
  EXPECT_EQ(GetVar(104), 32768);
  EXPECT_EQ(GetVar(105), 0);
  EXPECT_EQ(GetVar(106), 0);
}

TEST_F(MixerLib, MatchCharSelect) {
  uint32_t room;
  // The letter to match stands at byte 1 of each string variable, behind an x that is in none of
  // the candidates.
  std::strcpy(StringVarBytes(1, 0, &room), "xa");
  std::strcpy(StringVarBytes(2, 0, &room), "xb");
  std::strcpy(StringVarBytes(3, 0, &room), "xc");
  struct Case {
    // Switches for the three string variables; only 1 turns one on. Character a with ea at 2 gives
    // 99, just as with 0.
    int32_t index, ea, eb, ec;
    int32_t result;
  } cases[] = {
      {0, 1, 1, 1, 11}, {1, 1, 1, 1, 14}, {2, 1, 1, 1, 15}, {3, 1, 1, 1, 99},  // "abcz": a, b, c, other
      {0, 1, 1, 0, 12}, {1, 1, 1, 0, 13}, {2, 1, 1, 0, 99}, {0, 1, 0, 0, 11},
      {1, 1, 0, 0, 99}, {0, 0, 1, 1, 99}, {0, 2, 1, 1, 99}, {-1, 1, 1, 1, 99},
      {50, 1, 1, 1, 99},
  };
  for (const Case& c : cases) {
    Script s;
    Row(s, 61).Ref(100).Value(c.index).Value(1).Str("abcz");
    s.Value(c.ea).Value(1).Value(c.eb).Value(2).Value(c.ec).Value(3);
    // The result depends on which strings are on: with all three, a, b and c give 11, 14 and 15;
    // with two, a and b give 12 and 13; with one, a gives 11. Anything else, including an index
    // outside the text, gives 99.
    s.Value(11).Value(12).Value(13).Value(14).Value(15).Value(99);
    Run(s);
    EXPECT_EQ(GetVar(100), c.result) << c.index << " " << c.ea << c.eb << c.ec;
  }
}

TEST_F(MixerLib, UninstallerReadsOperandsOnly) {
  CurrentBuild = &PeldrinBuild;
  VolumeSourceOf(VolumeMain)->slider = 400;
  ChannelVolumeOf(1)->faderLevel = 900;
  // Starting at 5 makes the zeros written by the reading rows visible.
  for (int i = 100; i < 110; i++) SetVar(i, 5);
  Script s;
  Row(s, 9).Value(70000);  // no box: nothing is stored
  Row(s, 10).Ref(100);
  Row(s, 1).Ref(101).Ref(102);
  Row(s, 4).Value(1).Value(2).Value(3).Value(4);
  Row(s, 7).Ref(200);
  Row(s, 48).Value(9).Ref(103);
  Row(s, 50).Value(9).Str("caption");
  Row(s, 51).Value(9).Value(1).Value(2);
  Row(s, 55).Value(1).Ref(104);
  Row(s, 56).Value(1).Value(2).Value(3);
  Row(s, 8).Ref(300);
  // Reached only if each row above consumed exactly its own operands; a miscounted one would leave
  // the script reading from the wrong place.
  Set(s, 105, 1);
  Run(s);
  EXPECT_TRUE(BoxLog().empty());
  EXPECT_EQ(GetVar(100), 0);
  EXPECT_EQ(GetVar(101), 0);
  EXPECT_EQ(GetVar(102), 0);
  EXPECT_EQ(GetVar(104), 0);
  EXPECT_EQ(GetVar(105), 1);
  // Row 10 answered 0 although 400 was stored, and row 9 did not replace it.
  EXPECT_EQ(VolumeSourceOf(VolumeMain)->slider, 400);
  EXPECT_EQ(VolumeControlRunning(), 0);
}

TEST_F(MixerLib, UnknownSubCommand) {
  BoxQueueAnswer(IDOK);
  Script s;
  Row(s, 62).Value(1).Value(2);
  Set(s, 100, 1);
  Run(s);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], U8(u8"mixer lib:未定義命令です (INIT.SO4)"));
  // The box does not end the program, and the two operands of the unknown row do not derail what
  // follows.
  EXPECT_EQ(GetVar(100), 1);
}
