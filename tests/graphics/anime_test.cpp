// The animation player: phases, waits, ends, jumps and the slot limit on
// the virtual timer; the surfaces that copy, fill, sprite and swap
// operations leave after each pass; junk lists that end their slot instead
// of running wild; and the uninstaller's tick that steps nothing.
#include "graphics/anime.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "builds/build.h"
#include "app/timer_pass.h"
#include "graphics/palette.h"
#include "graphics/sprites.h"
#include "graphics/window_record.h"
#include "platform/windows/box.h"
#include "platform/pixels/surface.h"
#include "tests/support/graphics_env.h"
#include "tests/support/record_pixels.h"

using namespace sb;

namespace {

// A fill of one pixel without a screen update.
std::vector<int32_t> Fill1(int record, int x, int y, int colour) {
  return {-10, 0, colour, record, x, y, 1, 1};
}

class AnimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = ResetGraphics(64, 48);
    ResetAnimeSlots();
    for (int n = 0; n < AnimeSlotCount; n++) {
      SetAnimePhaseMask(n, 0);
      std::vector<int32_t> end(AnimeSlotWords, AnimeOpEnd);
      SetAnimeData(n, 0, end.data(), end.size());
    }
    ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 32, 32, 8));
  }
  void TearDown() override {
    ResetAnimeSlots();
    SpriteFree();
    EXPECT_EQ(BoxUnscriptedCount(), 0);
  }
  // Slot n runs `ops` on every tick of its phase mask.
  void Program(int n, std::vector<int32_t> ops, uint32_t mask = 0xFFF) {
    SetAnimeData(n, 0, ops.data(), ops.size());
    SetAnimePhaseMask(n, mask);
    RestartAnimeSlot(n);
  }
  HWND main = 0;
};

// How many pixels of row y of record 40 a PaintRow list has painted.
int Painted(int y) {
  int n = 0;
  while (n < 32 && RecordPixel(40, n, y) != 0) n++;
  return n;
}

// Paints pixels 0, 1, 2, ... of row y, one per run, waiting `wait` between
// them (a wait of 0 still ends the turn).
std::vector<int32_t> PaintRow(int y, int wait, int count) {
  std::vector<int32_t> ops;
  for (int i = 0; i < count; i++) {
    auto f = Fill1(40, i, y, 7);
    ops.insert(ops.end(), f.begin(), f.end());
    ops.push_back(AnimeOpWait);
    ops.push_back(wait);
  }
  ops.push_back(AnimeOpEnd);
  return ops;
}

TEST_F(AnimeTest, PhasesDecideWhichTicksRun) {
  SetAnimeOn(1);
  Program(0, PaintRow(0, 0, 30), 0xFFF);
  Program(1, PaintRow(1, 0, 30), 1u << 11);  // phase 11: the 12th tick after a reset
  Program(2, PaintRow(2, 0, 30), 1u << 10);  // phase 10: the first tick
  Program(3, PaintRow(3, 0, 30), 0);
  std::vector<int> row1, row2;
  for (int t = 0; t < 25; t++) {
    AnimeTick();
    row1.push_back(Painted(1));
    row2.push_back(Painted(2));
  }
  EXPECT_EQ(Painted(0), 25);
  EXPECT_EQ(Painted(3), 0);
  EXPECT_EQ(row2[0], 1);
  EXPECT_EQ(row2[11], 1);
  EXPECT_EQ(row2[12], 2);
  EXPECT_EQ(row1[10], 0);
  EXPECT_EQ(row1[11], 1);
  EXPECT_EQ(row1[22], 1);
  EXPECT_EQ(row1[23], 2);
}

TEST_F(AnimeTest, WaitsSkipThatManyRunnableTicks) {
  SetAnimeOn(1);
  Program(0, PaintRow(0, 0, 10));
  Program(1, PaintRow(1, 2, 10));
  Program(2, PaintRow(2, 1, 10), 0x555);  // every other tick
  for (int t = 0; t < 12; t++) AnimeTick();
  EXPECT_EQ(Painted(0), 10);
  EXPECT_EQ(Painted(1), 4);  // runs on ticks 1, 4, 7, 10
  EXPECT_EQ(Painted(2), 3);  // runnable on 6 ticks, runs on 3 of them
}

TEST_F(AnimeTest, NegativeWaitsCountDownThroughTheWrap) {
  SetAnimeOn(1);
  Program(0, {AnimeOpWait, INT32_MIN, -10, 0, 3, 40, 0, 0, 1, 1, AnimeOpEnd});
  for (int t = 0; t < 3; t++) AnimeTick();
  EXPECT_EQ(AnimeSlots[0].waitCounter, INT32_MAX - 1);
  EXPECT_EQ(RecordPixel(40, 0, 0), 0u);
}

TEST_F(AnimeTest, EndStopsAndRewindsAndRestartReplays) {
  SetAnimeOn(1);
  Program(0, {-10, 0, 3, 40, 0, 0, 1, 1, AnimeOpEnd});
  AnimeTick();
  EXPECT_EQ(AnimeSlots[0].active, 0);
  EXPECT_EQ(AnimeSlots[0].nextOp, 0);
  EXPECT_EQ(RecordPixel(40, 0, 0), 3u);
  SetRecordPixel(40, 0, 0, 0);
  AnimeTick();
  EXPECT_EQ(RecordPixel(40, 0, 0), 0u);
  SetAnimeSlot(0, 1, -1, -1);
  AnimeTick();
  EXPECT_EQ(RecordPixel(40, 0, 0), 3u);
  // A start word given with the restart.
  Program(1, {-10, 0, 4, 40, 1, 0, 1, 1, -10, 0, 5, 40, 2, 0, 1, 1, AnimeOpEnd});
  StopAnimeSlot(1);
  SetAnimeSlot(1, 1, 8, 0);
  AnimeTick();
  EXPECT_EQ(RecordPixel(40, 1, 0), 0u);
  EXPECT_EQ(RecordPixel(40, 2, 0), 5u);
  // A jump loops within the same turn until a wait.
  Program(2, {AnimeOpJump, 4, -1, -1, -10, 0, 6, 40, 3, 0, 1, 1, AnimeOpWait, 0, AnimeOpJump, 4});
  for (int t = 0; t < 3; t++) AnimeTick();
  EXPECT_EQ(RecordPixel(40, 3, 0), 6u);
  EXPECT_EQ(AnimeSlots[2].active, 1);
  EXPECT_EQ(AnimeSlots[2].nextOp, 14);
}

TEST_F(AnimeTest, OffFreezesTheSlotsButNotThePhase) {
  Program(0, PaintRow(0, 0, 10));
  SetAnimeOn(0);
  for (int t = 0; t < 5; t++) AnimeTick();
  EXPECT_EQ(Painted(0), 0);
  EXPECT_EQ(AnimePhase, 6);
  SetAnimeOn(1);
  AnimeTick();
  EXPECT_EQ(Painted(0), 1);
  ResetAnimeSlots();
  EXPECT_EQ(AnimePhase, 11);
  EXPECT_EQ(AnimeSlots[0].active, 0);
  EXPECT_EQ(AnimeSlots[0].phaseMask, 0xFFFu);  // masks and lists stay
  EXPECT_EQ(AnimeSlots[0].ops[0], -10);
}

TEST_F(AnimeTest, TheHighestSlotLimitsTheSteps) {
  SetAnimeOn(1);
  for (int n : {0, 1, 31}) Program(n, PaintRow(n, 0, 5));
  SetAnimeMax(1);
  AnimeTick();
  EXPECT_EQ(Painted(0), 1);
  EXPECT_EQ(Painted(1), 0);
  SetAnimeMax(0);   // refused
  SetAnimeMax(33);  // refused
  EXPECT_EQ(AnimeHighestSlot, 0);
  SetAnimeMax(32);
  AnimeTick();
  EXPECT_EQ(Painted(1), 1);
  EXPECT_EQ(Painted(31), 1);
}

// Each op against the surfaces it leaves: copies with keys, fills, sprite
// draws with the op code as the sprite number, and the surface swap.
TEST_F(AnimeTest, DrawingOpsLeaveTheirSurfaces) {
  ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 8, 8, 8));
  ASSERT_TRUE(MakeRecord(42, 0, 0, 0, 8, 8, 24));
  ASSERT_TRUE(MakeRecord(43, 0, 0, 0, 8, 8, 24));
  ASSERT_TRUE(MakeRecord(44, 0, 0, 0, 8, 4, 24));
  SetPaletteEntryFaded(9, 0x102030);
  for (int x = 0; x < 8; x++) SetRecordPixel(41, x, 0, x % 2 ? 9 : 2);
  SpriteAlloc(4096);
  ASSERT_EQ(GetSprite(41, 0, 2, 0, 0, 4, 1), 1);  // sprite 0: 2 is transparent
  ASSERT_EQ(GetSprite(41, 3, -1, 0, 0, 4, 1), 1);
  SetRecordPixel(43, 0, 0, 0xABCDEF);
  SetAnimeOn(1);
  Program(0, {
                 -8, 0, 2, 41, 0, 0, 8, 1, 40, 0, 5,   // copy row 0 to (0, 5), key 2
                 -11, 0, 0x0000FF, 42, 1, 1, 2, 2,     // red into a 24-bit record
                 -10, 0, 6, 40, 0, 6, 3, 1,            // index 6
                 0, 40, 10, 0, 0,                      // sprite 0 (keyed)
                 3, 40, 10, 1, 0,                      // sprite 3 (opaque)
                 0, 42, 4, 4, 0,                       // an 8-bit sprite into 24 bits
                 AnimeOpWait, 0,
                 AnimeOpSwapSurfaces, 42, 43,          // equal: swapped
                 AnimeOpSwapSurfaces, 42, 44,          // different heights: refused
                 AnimeOpEnd,
             });
  AnimeTick();
  std::vector<uint32_t> row5, row6, spr0, spr3;
  for (int x = 0; x < 8; x++) row5.push_back(RecordPixel(40, x, 5));
  for (int x = 0; x < 4; x++) row6.push_back(RecordPixel(40, x, 6));
  for (int x = 10; x < 14; x++) spr0.push_back(RecordPixel(40, x, 0)), spr3.push_back(RecordPixel(40, x, 1));
  EXPECT_EQ(row5, (std::vector<uint32_t>{0, 9, 0, 9, 0, 9, 0, 9}));
  EXPECT_EQ(row6, (std::vector<uint32_t>{6, 6, 6, 0}));
  EXPECT_EQ(spr0, (std::vector<uint32_t>{0, 9, 0, 9}));
  EXPECT_EQ(spr3, (std::vector<uint32_t>{2, 9, 2, 9}));
  EXPECT_EQ(RecordPixel(42, 1, 1), 0xFF0000u);
  EXPECT_EQ(RecordPixel(42, 5, 4), 0x102030u);
  EXPECT_EQ(RecordPixel(42, 4, 4), 0u);
  AnimeTick();
  EXPECT_EQ(RecordPixel(42, 0, 0), 0xABCDEFu);
  EXPECT_EQ(RecordPixel(43, 1, 1), 0xFF0000u);
  EXPECT_EQ(RecordSurface(44)->height, 4);
  EXPECT_EQ(RecordSurface(42)->height, 8);
}

// Tone and blend ops hand their operand words to their operations in
// order: results from the operations' formulas at known pixels.
TEST_F(AnimeTest, ToneOpsTakeTheirOperandsInOrder) {
  const int A = 50, B = 51, D = 52;
  ASSERT_TRUE(MakeRecord(A, 0, 0, 0, 4, 4, 24));
  ASSERT_TRUE(MakeRecord(B, 0, 0, 0, 4, 4, 24));
  ASSERT_TRUE(MakeRecord(D, 1, 0, 0, 4, 4, 24));
  SetRecordPixel(A, 0, 0, 0x3264C8);  // red 50, green 100, blue 200
  SetRecordPixel(B, 0, 0, 0x1E140A);  // red 30, green 20, blue 10
  struct Case {
    std::vector<int32_t> op;
    int x, y;          // the destination pixel
    uint32_t want;     // 0x00RRGGBB
    bool presented;
  } cases[] = {
      {{-14, 0x404040, A, 0, 0, 1, 1, D, 0, 0}, 0, 0, 0x193264, false},       // level 64 halves
      {{-16, 128, 128, 64, A, 0, 0, 1, 1, D, 1, 0}, 1, 0, 0x1964C8, false},   // blue, green, red levels
      {{-31, 255, A, 0, 0, B, 0, 0, 1, 1, D, 2, 0}, 2, 0, 0x1E64C8, true},    // red level 255: B's red
      {{-40, 2, A, 0, 0, 0, B, 0, 0, 1, 1, 1, D, 3, 0}, 3, 0, 0x000A00, false},  // green := min(50, 10)
      {{-34, 255, 0, 0, A, 0, 0, B, 0, 0, 1, 1, D, 0, 1}, 0, 1, 0x32640A, false}, // blue level 255
      {{-52, A, 0, 0, 1, 1, D, 1, 1, 99, 99}, 1, 1, 0x3264C8, false},          // a swap; two words unused
  };
  SetAnimeOn(1);
  for (const Case& c : cases) {
    std::vector<int32_t> ops = c.op;
    ops.push_back(AnimeOpEnd);
    Program(0, ops);
    ClearPresented();
    AnimeTick();
    EXPECT_EQ(RecordPixel(D, c.x, c.y), c.want) << c.op[0];
    EXPECT_EQ(PresentedCount() > 0, c.presented) << c.op[0];
  }
  EXPECT_EQ(RecordPixel(A, 0, 0), 0u);  // swapped out
}

TEST_F(AnimeTest, OpsOnMissingWindowsAndSpritesAreSkipped) {
  SetAnimeOn(1);
  Program(0, {
                 -10, 0, 1, 200, 0, 0, 4, 4,            // no such record
                 -8, 0, -1, 999, 0, 0, 4, 4, 40, 0, 0,  // past the table
                 -12, 40, 260,
                 77, 40, 0, 0, 1,                        // no sprite memory
                 -10, 0, 5, 40, 0, 0, 1, 1,
                 AnimeOpEnd,
             });
  AnimeTick();
  EXPECT_EQ(RecordPixel(40, 0, 0), 5u);
}

// Lists of junk words in every slot, stepped for many ticks: every slot
// ends or waits, nothing is drawn outside the surfaces.
TEST_F(AnimeTest, JunkListsNeverRunWild) {
  ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 16, 16, 24));
  SpriteAlloc(1 << 12);
  ASSERT_EQ(GetSprite(40, 0, 0, 0, 0, 5, 5), 1);
  std::mt19937 rng(99);
  for (int round = 0; round < 40; round++) {
    for (int n = 0; n < AnimeSlotCount; n++) {
      std::vector<int32_t> ops(AnimeSlotWords);
      for (int32_t& w : ops) {
        int r = (int)(rng() % 8);
        w = r == 0 ? -(int32_t)(rng() % 60) : r == 1 ? (int32_t)rng() : r < 4 ? 40 + (int32_t)(rng() % 3)
                                                                      : (int32_t)(rng() % 40) - 8;
      }
      Program(n, ops, rng() & 0xFFF);
    }
    SetAnimeOn(1);
    BoxClearAnswers();
    for (int i = 0; i < 64; i++) BoxQueueAnswer(IDOK);
    for (int t = 0; t < 12; t++) AnimeTick();
    for (int n = 0; n < AnimeSlotCount; n++) {
      EXPECT_GE(AnimeSlots[n].nextOp, 0);
      EXPECT_LT(AnimeSlots[n].nextOp, AnimeSlotWords + 1);
    }
  }
  BoxClearAnswers();
  BoxLogClear();
}

TEST_F(AnimeTest, AJumpLoopWithoutAWaitEndsTheTurn) {
  SetAnimeOn(1);
  Program(0, {AnimeOpJump, 0});
  AnimeTick();
  EXPECT_EQ(AnimeSlots[0].active, 1);
  Program(1, {-10, 0, 8, 40, 0, 0, 1, 1, AnimeOpJump, 0});
  AnimeTick();
  EXPECT_EQ(RecordPixel(40, 0, 0), 8u);
  EXPECT_EQ(AnimeSlots[1].active, 1);
  // Past the list's end, or into the middle of nowhere: the slot ends.
  Program(2, {AnimeOpJump, AnimeSlotWords});
  Program(3, {AnimeOpJump, -5});
  std::vector<int32_t> tail = {-10, 0, 8, 40};  // operands cut by the list's end
  SetAnimeData(4, AnimeSlotWords - 4, tail.data(), tail.size());
  Program(4, {AnimeOpJump, AnimeSlotWords - 4});
  Program(5, {-53});
  AnimeTick();
  for (int n : {2, 3, 4, 5}) {
    EXPECT_EQ(AnimeSlots[n].active, 0) << n;
    EXPECT_EQ(AnimeSlots[n].nextOp, 0) << n;
  }
}

// Through the run loop: the timer pass steps the slots in the player; the
// uninstaller's pass steps none, though its slots are filled.
TEST_F(AnimeTest, TheTimerPassStepsTheSlotsExceptInTheUninstaller) {
  Program(0, PaintRow(0, 0, 10));
  SetAnimeOn(1);
  for (int t = 0; t < 3; t++) EXPECT_EQ(TimerTick(), 1);
  EXPECT_EQ(Painted(0), 3);
  CurrentBuild = &PeldrinBuild;
  for (int t = 0; t < 3; t++) TimerTick();
  CurrentBuild = &NavreBuild;
  EXPECT_EQ(Painted(0), 3);
  CurrentBuild = &SetupBuild;
  TimerTick();
  CurrentBuild = &NavreBuild;
  EXPECT_EQ(Painted(0), 4);
}

}  // namespace
