// The sound, CD, MIDI and animation commands from scripts: operands, the
// animation slots they fill (bounded by the slot), their boxes, the MIDI
// retry box, the CD wait and the sound voice.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "graphics/anime.h"
#include "platform/audio/mixer.h"
#include "platform/kernel/path.h"
#include "platform/media/cd_drive.h"
#include "platform/media/mci.h"
#include "sound/cd_audio.h"
#include "sound/midi_music.h"
#include "sound/slots.h"
#include "tests/commands/command_world.h"
#include "tests/support/cd_image_writer.h"
#include "tests/support/midi_writer.h"

using namespace sb;

namespace {

// Script opcodes as the engine numbers them; the tests write them through Script::Op, so a changed
// number here builds a different instruction.
constexpr uint16_t OpCddaPlay = 86, OpCddaStop = 87, OpCddaWait = 88, OpCddaStatus = 89;
constexpr uint16_t OpPlaySound = 98, OpStopSound = 99, OpPlayMidi = 107, OpStopMidi = 108, OpMidiStatus = 149;
constexpr uint16_t OpAnimeOn = 180, OpAnimeOff = 181, OpAnime = 182, OpAnimeValue = 183, OpAnimeData = 184,
                   OpAnimeMax = 185;

// The animation slots, the CD player and the MIDI player are shared globals, so they are reset
// around each test here.
class SoundCommands : public CommandWorld {
 protected:
  void SetUp() override {
    CommandWorld::SetUp();
    ResetAnimeSlots();
    // The tests expect 0 in operation words they never wrote, so the words are cleared explicitly
    // instead of relying on the slot reset.
    for (AnimeSlot& s : AnimeSlots) std::fill(std::begin(s.ops), std::end(s.ops), 0);
    CdPlayerReset();
    MidiPlayerReset();
  }
  void TearDown() override {
    MidiClose();
    // The player is reset while the drive still has its source; only then is the source taken
    // away.
    CdPlayerReset();
    CdDriveSetSource(nullptr);
    CommandWorld::TearDown();
  }
};

TEST_F(SoundCommands, AnimeFieldsMaskAndMax) {
  Script s;
  // The operands are slot, active, next operation and wait counter. The second instruction passes
  // -1 for active and the counter, which leaves them at 1 and 3, while the next operation goes
  // from 7 to 5.
  s.Op(OpAnime).Value(4).Value(1).Value(7).Value(3);
  s.Op(OpAnime).Value(4).Value(-1).Value(5).Value(-1);  // only the next operation moves
  // Slot 2 is followed by twelve flags that fill the phase mask from bit 11 down to bit 0. The
  // first flag gives 0x800 and the seventh gives 0x20, hence 0x820.
  s.Op(OpAnimeValue).Value(2).Value(1).Value(0).Value(0).Value(0).Value(0).Value(0).Value(1).Value(0).Value(0).Value(0)
      .Value(0).Value(0);
  // The operand is a count while the engine keeps the highest index: 32 gives 31, and 1 gives 0 in
  // the second script.
  s.Op(OpAnimeMax).Value(32);
  s.Op(OpAnimeOn);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(AnimeSlots[4].active, 1);
  EXPECT_EQ(AnimeSlots[4].nextOp, 5);
  EXPECT_EQ(AnimeSlots[4].waitCounter, 3);
  EXPECT_EQ(AnimeSlots[2].phaseMask, 0x820u);
  EXPECT_EQ(AnimeHighestSlot, 31);
  EXPECT_EQ(AnimeOn, 1);
  Script off;
  off.Op(OpAnimeOff).Op(OpAnimeMax).Value(1);
  ASSERT_TRUE(Run(off));
  EXPECT_EQ(AnimeOn, 0);
  EXPECT_EQ(AnimeHighestSlot, 0);
}

TEST_F(SoundCommands, AnimeDataIsCutAtTheSlotsEnd) {
  Script s;
  // Slot 3, first word 10, then as many values as the script lists. They land in words 10, 11 and
  // 12, so word 13 must still be 0.
  s.Op(OpAnimeData).Value(3).Value(10).Value(11).Value(12).Value(13);
  // From the slot's last word on: one value kept, the rest dropped.
  s.Op(OpAnimeData).Value(3).Value(AnimeSlotWords - 1).Value(91).Value(92).Value(93);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(AnimeSlots[3].ops[10], 11);
  EXPECT_EQ(AnimeSlots[3].ops[12], 13);
  EXPECT_EQ(AnimeSlots[3].ops[13], 0);
  EXPECT_EQ(AnimeSlots[3].ops[AnimeSlotWords - 1], 91);
  EXPECT_EQ(AnimeSlots[4].ops[0], 0);  // the next slot untouched
  EXPECT_EQ(AnimeSlots[4].active, 0);
  // Values beyond the slot's end are dropped silently. Only a start word outside the slot brings
  // up a box, as the next test shows.
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(SoundCommands, AnimeNumbersOutOfRangeEndTheProgram) {
  struct Case {
    void (*build)(Script&);
    const char8_t* box;
  } cases[] = {
      {[](Script& s) { s.Op(OpAnime).Value(32).Value(1).Value(0).Value(0); }, u8"anime 番号が高すぎますす (_anime)"},
      {[](Script& s) {
         s.Op(OpAnimeValue).Value(-1);
         // The twelve flags are supplied in full, so the slot number is the only thing wrong with
         // this instruction.
         for (int i = 0; i < 12; i++) s.Value(0);
       },
       u8"anime 番号が高すぎますす (_set_anime_value)"},
      {[](Script& s) { s.Op(OpAnimeData).Value(40).Value(0).Value(1); }, u8"anime 番号が高すぎますす (_set_anime_data)"},
      {[](Script& s) { s.Op(OpAnimeData).Value(0).Value(AnimeSlotWords).Value(1); },
       u8"anime data が多すぎます (_set_anime_dataa)"},
      {[](Script& s) { s.Op(OpAnimeData).Value(0).Value(-1).Value(1); }, u8"anime data が多すぎます (_set_anime_dataa)"},
      {[](Script& s) { s.Op(OpAnimeMax).Value(0); }, u8"anime 番号が高すぎますす (_set_anime_max)"},
      {[](Script& s) { s.Op(OpAnimeMax).Value(33); }, u8"anime 番号が高すぎますす (_set_anime_max)"},
  };
  for (const Case& c : cases) {
    ResetScriptEngine();
    // The answer has to be queued before the script runs, since the box opens while Run is
    // executing.
    BoxQueueAnswer(IDOK);
    Script s;
    c.build(s);
    s.Op(0x7FF);  // never reached
    ASSERT_TRUE(Run(s));
    ASSERT_EQ(BoxTexts().size(), 1u);
    // The engine appends the running script's name to the message.
    EXPECT_EQ(BoxTexts()[0], BoxText(c.box) + " (INIT.SO4)");
  }
  // Two of the cases aim at slot 0 with a start word just past the end or at -1. Their value 1
  // must not have been written to the slot's start.
  for (const AnimeSlot& slot : AnimeSlots) EXPECT_EQ(slot.ops[0], 0);
}

TEST_F(SoundCommands, PlayMidiRetriesAMissingFileAndStatusFollows) {
  Put("TUNE.MID", [] {
    std::vector<uint8_t> b = MidiTune(2, 200);
    return std::string(b.begin(), b.end());
  }());
  Script s;
  s.Op(OpPlayMidi).Str("TUNE.MID").Value(1);
  // The status is read straight after the play instruction and again after the stop, so one script
  // sees both 1 and 0.
  s.Op(OpMidiStatus).Ref(10);
  s.Op(OpStopMidi);
  s.Op(OpMidiStatus).Ref(11);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), 0);
  EXPECT_TRUE(BoxLog().empty());
  // A missing file: Retry asks again, Cancel ends the program.
  BoxQueueAnswer(IDRETRY);
  // Retry tries the same missing file again, which fails again and opens the second box. That is
  // why two answers are queued and two equal texts are expected.
  BoxQueueAnswer(IDCANCEL);
  Script missing;
  missing.Op(OpPlayMidi).Str("NONE.MID").Value(1);
  missing.Op(0x7FF);  // never reached: Cancel ends the program
  ASSERT_TRUE(Run(missing));
  ASSERT_EQ(BoxTexts().size(), 2u);
  for (const std::string& text : BoxTexts()) EXPECT_EQ(text, BoxText(u8"PlayMciMidiFIle に失敗しました (INIT.SO4)"));
}

TEST_F(SoundCommands, CddaPlayWaitStatusStop) {
  std::string dir = (root / "cd").string();
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "disc", {{75, true}, {75, true}}).c_str()));
  ASSERT_EQ(AudioStart(), 1);
  Script s;
  // After the result variable come two groups of four numbers, the start and the end of the range,
  // and a last operand. The groups starting with 2 and 3 are accepted; those starting with 9 are
  // refused below.
  s.Op(OpCddaPlay).Ref(10).Value(2).Value(0).Value(0).Value(0).Value(3).Value(0).Value(0).Value(0).Value(1);
  s.Op(OpCddaStatus).Ref(11);
  s.Op(OpCddaWait);
  s.Op(OpCddaStop);
  s.Op(OpCddaStatus).Ref(12);
  RunText(s.Build());
  int ran = 0;
  // Steps until an instruction yields with 1, which the wait does. The counter keeps a script that
  // never yields from hanging the test.
  while (StepInstruction() != 1 && ran++ < 10) {
  }
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(CurrentWaitState, WaitCdda);
  // Running on gets past the wait, so the stop and the second status row execute and variable 12
  // is written.
  ASSERT_TRUE(RunUntilStop() > 0);
  EXPECT_EQ(GetVar(12), 0);
  // A play out of range gives the device's error.
  Script bad;
  bad.Op(OpCddaPlay).Ref(10).Value(9).Value(0).Value(0).Value(0).Value(9).Value(0).Value(0).Value(0).Value(1);
  ASSERT_TRUE(Run(bad));
  EXPECT_EQ(GetVar(10), (int32_t)MCIERR_OUTOFRANGE);
}

TEST_F(SoundCommands, PlayAndStopSoundUseTheVoice) {
  // A 44-byte header and 4000 bytes of silence. At 4 bytes a frame that is 1000 frames, about 23
  // ms at 44100 Hz.
  std::vector<BYTE> wave(44 + 4000, 0);
  memcpy(&wave[0], "RIFF", 4);
  // The RIFF length leaves out its own first 8 bytes: 4044 - 8 = 4036.
  DWORD riff = (DWORD)wave.size() - 8, fmtLen = 16, rate = 44100, bytesPerSec = 44100 * 4, data = 4000;
  memcpy(&wave[4], &riff, 4);
  memcpy(&wave[8], "WAVEfmt ", 8);
  memcpy(&wave[16], &fmtLen, 4);
  WORD tag = 1, ch = 2, align = 4, bits = 16;
  memcpy(&wave[20], &tag, 2);
  memcpy(&wave[22], &ch, 2);
  memcpy(&wave[24], &rate, 4);
  memcpy(&wave[28], &bytesPerSec, 4);
  memcpy(&wave[32], &align, 2);
  memcpy(&wave[34], &bits, 2);
  memcpy(&wave[36], "data", 4);
  memcpy(&wave[40], &data, 4);
  SoundImage img;
  img.bytes = wave;
  img.size = (DWORD)wave.size();
  SoundSlotTake(7, std::move(img));
  ASSERT_EQ(AudioStart(), 1);
  Script s;
  // The wave is so short that without SND_LOOP it could be over before the voice is checked.
  s.Op(OpPlaySound).Value(7).Value(SND_ASYNC | SND_LOOP);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(VoiceIsPlaying(), 1);
  Script stop;
  stop.Op(OpStopSound);
  ASSERT_TRUE(Run(stop));
  EXPECT_EQ(VoiceIsPlaying(), 0);
  // Freed once the voice has stopped, so that slot 7 does not carry the wave into another test.
  SoundSlotFree(7);
}

}  // namespace
