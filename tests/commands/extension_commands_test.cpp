// The extension opcodes from scripts: the transition set-up and its tables,
// the operands of the effect and scroll sub-commands, the gauge rows and
// their scale, the variable-block searches, and every undefined
// sub-command or slot skipped after its box.
#include <gtest/gtest.h>

#include "core/base/script_vars.h"
#include "graphics/effect_tables.h"
#include "graphics/gauge.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "platform/kernel/clock.h"
#include "tests/core/statement_run.h"
#include "tests/support/graphics_env.h"

using namespace sb;

namespace {

// Runs short scripts made of the three opcodes below and checks what they leave behind: script
// variables, record pixels, the effect tables, the gauge state and the box log. A sub-command is
// the byte after the opcode, and its operands follow in the order they are chained. Where a test
// must show that a whole statement was consumed, an assignment to a variable follows it, which
// would not run as written had the operands been misread. Each test starts from a 64 by 48 main
// window and a reset gauge.
constexpr uint16_t OpExtend00 = 0x300, OpExtend01 = 0x301, OpExtend02 = 0x302;

class ExtensionCommandsTest : public ::testing::Test {
 protected:
  // The gauge is a global that outlives a test: the row test, for one, leaves its needle target at
  // 41, which the next test would inherit.
  void SetUp() override {
    main = ResetGraphics(64, 48);
    GaugeReset();
    SetOverlayHidden(0);
  }
  // Holds each test to zero unscripted boxes; a test that expects a box queues its answer before
  // the script runs.
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
  HWND main = 0;
};

TEST_F(ExtensionCommandsTest, SetUpBuildsTheTablesAndTakesTheFrameSize) {
  Script s;
  s.Op(OpExtend00).Byte(0);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(EffectWidth, 64);
  EXPECT_EQ(EffectHeight, 48);
  // Row k swings 4k around 128, so the extremes come from the largest row: 128 - 124 = 4 and 128 +
  // 124 = 252, with 124 = 4 x 31.
  int lo = 255, hi = 0;
  for (int k = 0; k < SineRows; k++)
    for (int i = 0; i < 128; i++) lo = std::min<int>(lo, SineTable[k][i]), hi = std::max<int>(hi, SineTable[k][i]);
  EXPECT_EQ(lo, 4);
  EXPECT_EQ(hi, 252);
  for (int i = 0; i < 128; i++) EXPECT_EQ(SineTable[0][i], 128);
  // A full turn is 128 entries, which puts the peak at 32 and the trough at 96; row 5 gives 128 +
  // 20 and 128 - 20.
  EXPECT_EQ(SineTable[5][32], 148);   // sin = 1
  EXPECT_EQ(SineTable[5][96], 108);   // sin = -1
  EXPECT_EQ(SineTable[1][1], 128);    // 128.196...
  EXPECT_EQ(SineTable[1][127], 127);  // 127.803...: truncated
  // The expected values follow 255 + c - 2r held within 0 to 255: row 100, column 10 gives 65; row
  // 128, column 0 gives -1 and so 0; row 0, column 200 gives 455 and so 255.
  struct Ramp {
    int r, c, value;
  } ramps[] = {{0, 0, 255}, {0, 200, 255}, {100, 10, 65}, {128, 0, 0}, {128, 200, 199},
               {200, 255, 110}, {255, 255, 0}, {256, 255, 0}};
  for (const Ramp& r : ramps) EXPECT_EQ(RampTable[r.r][r.c], r.value) << r.r << " " << r.c;
}

TEST_F(ExtensionCommandsTest, EffectAndScrollReadTheirOperandsAndTheScriptGoesOn) {
  ASSERT_EQ(MakeRecord(5, 0, 0, 0, 64, 96, 8), 1);
  const WindowSurface* b = RecordSurface(5);
  // Fills each 64-byte row with its number plus one, so a single byte tells which source row was
  // drawn: row 0 holds 1, row 47 holds 48, row 95 holds 96.
  for (int i = 0; i < b->rowBytes * 96; i++) b->bits[i] = (BYTE)(i / 64 + 1);
  Script s;
  s.Op(OpExtend00).Byte(0);
  s.Op(OpExtend00).Byte(1).Value(0).Value(0).Value(5);  // effect 0: copy at once
  Set(s, 10, 1);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(RecordSurface(0)->bits[0], 1);
  EXPECT_EQ(RecordSurface(0)->bits[47 * RecordSurface(0)->rowBytes], 48);

  // The delay is taken as its low 16 bits: 0x10014 is 20 ms a frame.
  Script scroll;
  // The step is 16 rows and the height 96. The window shows 48 rows, so the last offset is 96 - 48
  // = 48, and the top row ends as source row 48, whose byte is 49.
  scroll.Op(OpExtend00).Byte(2).Value(0).Value(5).Value(0x10014).Value(16).Value(96);
  Set(scroll, 10, 2);
  DWORD t0 = GetTickCount();
  ASSERT_TRUE(RunScript(scroll));
  int32_t took = (int32_t)(GetTickCount() - t0);
  EXPECT_GE(took, 4 * 21);  // frames at rows 0, 16, 32, 48
  // With the high bits kept, 0x10014 would mean 65556 ms a frame, so this bound shows that they
  // were dropped.
  EXPECT_LT(took, 200);
  EXPECT_EQ(GetVar(10), 2);
  EXPECT_EQ(RecordSurface(0)->bits[0], 49);
}

TEST_F(ExtensionCommandsTest, UndefinedSubCommandsAndSlotsAreSkippedAfterTheirBox) {
  struct Case {
    uint16_t op;
    int sub;  // -1: none
    const char8_t* text;
  } cases[] = {
      {OpExtend00, 3, u8"未定義命令です extend00 (INIT.SO4)"},
      {OpExtend00, 0x80, u8"未定義命令です extend00 (INIT.SO4)"},
      {OpExtend01, 27, u8"未定義命令です extend01 (INIT.SO4)"},
      {OpExtend01, 0xFF, u8"未定義命令です extend01 (INIT.SO4)"},
      {OpExtend02, 2, u8"未定義命令です (INIT.SO4)"},
      {OpExtend02, 0xFF, u8"未定義命令です (INIT.SO4)"},
      {0x303, -1, u8"未定義命令です (INIT.SO4)"},
      {0x310, -1, u8"未定義命令です (INIT.SO4)"},
      {0x31F, -1, u8"未定義命令です (INIT.SO4)"},
  };
  for (const Case& c : cases) {
    // Each case needs an empty box log, because exactly one box is expected and entry 0 is read.
    ResetGraphics(64, 48);
    BoxQueueAnswer(IDOK);
    Script s;
    s.Op(c.op);
    if (c.sub >= 0) s.Byte((uint8_t)c.sub);
    s.Value(Var(10) + 1).Str("junk");  // operands nobody reads
    // Runs only if the skip ends exactly behind the expression and the string, so the 7 shows
    // where the script went on.
    Set(s, 11, 7);
    ASSERT_TRUE(RunScript(s));
    ASSERT_EQ(BoxLog().size(), 1u) << c.op;
    EXPECT_EQ(BoxLog()[0].text, BoxText(c.text)) << c.op;
    EXPECT_EQ(BoxLog()[0].flags, 48u);
    EXPECT_EQ(GetVar(11), 7) << c.op;
  }
}

// The setters take thousandths and the gauge keeps v x 413 / 1000, truncated; some getters return
// the kept value, others scale it back. The round trip loses a little: 500 is kept as 206 and
// comes back as 206 x 1000 / 413 = 498. All calls share one script, so each getter reads what the
// setters before it left.
TEST_F(ExtensionCommandsTest, GaugeRowsScaleAndReport) {
  Script s;
  s.Op(OpExtend01).Byte(6).Value(1000);
  s.Op(OpExtend01).Byte(8).Ref(10);   // 413
  s.Op(OpExtend01).Byte(10).Ref(11);  // 1000
  s.Op(OpExtend01).Byte(6).Value(10);
  s.Op(OpExtend01).Byte(8).Ref(12);   // 4, raised to 9
  s.Op(OpExtend01).Byte(15).Value(-5);
  s.Op(OpExtend01).Byte(18).Ref(13);  // 0
  s.Op(OpExtend01).Byte(16).Value(500);
  s.Op(OpExtend01).Byte(19).Ref(14);  // 206
  s.Op(OpExtend01).Byte(21).Ref(15);  // 498
  s.Op(OpExtend01).Byte(20).Ref(16);  // still 0
  s.Op(OpExtend01).Byte(7).Value(0x7FFFFFFF);  // 413 x v in 64 bits: 413
  s.Op(OpExtend01).Byte(9).Ref(17);
  s.Op(OpExtend01).Byte(11).Ref(18);  // 1000
  s.Op(OpExtend01).Byte(2).Value(5);
  s.Op(OpExtend01).Byte(3).Ref(19);
  s.Op(OpExtend01).Byte(24).Value(-1);
  s.Op(OpExtend01).Byte(26).Ref(20);  // -1 == -1
  // Moves the needle target to 413 x 100 / 1000 = 41, so the comparison that gave 1 above now
  // gives 0.
  s.Op(OpExtend01).Byte(25).Value(100);
  s.Op(OpExtend01).Byte(26).Ref(21);
  s.Op(OpExtend01).Byte(12).Value(0);
  s.Op(OpExtend01).Byte(14).Ref(22);
  s.Op(OpExtend01).Byte(13);
  s.Op(OpExtend01).Byte(14).Ref(23);
  s.Op(OpExtend01).Byte(22);
  s.Op(OpExtend01).Byte(23).Ref(24);
  ASSERT_TRUE(RunScript(s));
  const int32_t want[] = {413, 1000, 9, 0, 206, 498, 0, 413, 1000, 5, 1, 0, 0, 1, 0};
  for (int i = 0; i < 15; i++) EXPECT_EQ(GetVar(10 + i), want[i]) << 10 + i;
  EXPECT_EQ(Gauge.needleTarget, 41);
  EXPECT_EQ(Gauge.flashPhase, 1);
}

TEST_F(ExtensionCommandsTest, HidingAndStoppingTheOverlay) {
  Script s;
  s.Op(OpExtend01).Byte(17).Value(500);
  s.Op(OpExtend01).Byte(2).Value(1);
  s.Op(OpExtend01).Byte(0).Value(1);  // hidden: the animation stops too
  s.Op(OpExtend01).Byte(1);           // hidden: nothing is reset
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(Gauge.animate, 0);
  EXPECT_EQ(Gauge.overlayHidden, 1);
  EXPECT_EQ(Gauge.barSplit, 206);
  // Starts from the state the first script left. barSplit is still 206, so the -1 below shows that
  // sub-command 1 does reset it once the overlay is visible again.
  Script t;
  t.Op(OpExtend01).Byte(0).Value(0);
  t.Op(OpExtend01).Byte(2).Value(1);
  t.Op(OpExtend01).Byte(1);
  ASSERT_TRUE(RunScript(t));
  EXPECT_EQ(Gauge.animate, 0);
  EXPECT_EQ(Gauge.barSplit, -1);
  EXPECT_EQ(Gauge.needleShown, -1);
}

TEST_F(ExtensionCommandsTest, BlockSearchesFindPositiveVariables) {
  // Sub-command 0: the (n + 1)-th variable above 0 among s .. s + count - 1.
  struct Find {
    // The range cases: a count of 0 or less and a negative n find nothing, indices below 0 are
    // passed over, and 100 + 0x7FFFFFFF, which exceeds 32 bits, must not hide the hit at 101.
    int32_t n, first, count, found;
  } finds[] = {
      {0, 100, 4, 101}, {1, 100, 4, 103}, {2, 100, 4, -1}, {0, 100, 0, -1}, {0, 100, -3, -1},
      {0, 104, 4, -1},  {-1, 100, 4, -1}, {0, -2, 104, 101}, {0, 100, 0x7FFFFFFF, 101},
  };
  for (const Find& f : finds) {
    // Variables 0 to 99 must hold nothing above 0 here, since the range that starts at -2 runs
    // through them before it reaches 101.
    ResetGraphics(64, 48);
    SetVar(100, 0), SetVar(101, 5), SetVar(102, 0), SetVar(103, 7);
    SetVar(104, -1), SetVar(105, 0), SetVar(106, 0), SetVar(107, -9);
    Script s;
    s.Op(OpExtend02).Byte(0).Ref(10).Value(f.n).Ref((uint32_t)f.first).Value(f.count);
    ASSERT_TRUE(RunScript(s));
    EXPECT_EQ(GetVar(10), f.found) << f.n << " " << f.first << " " << f.count;
  }
  // Sub-command 1: eight (offset, value) pairs at most, the rest (-1, 0).
  ResetGraphics(64, 48);
  for (int i = 0; i < 12; i++) SetVar(200 + i, i == 3 || i == 5 ? 0 : i + 1);
  Script s;
  // Starts at offset 1 and leaves out the zeros at 3 and 5. The eighth pair is offset 10, so
  // offset 11 with its 12 is dropped.
  s.Op(OpExtend02).Byte(1).Value(1).Ref(300).Ref(200).Value(12);
  ASSERT_TRUE(RunScript(s));
  const int32_t pairs[16] = {1, 2, 2, 3, 4, 5, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11};
  for (int i = 0; i < 16; i++) EXPECT_EQ(GetVar(300 + i), pairs[i]) << i;
  Script few;
  // The first operand is a starting offset, not a number of hits to pass: only ten variables are
  // above 0, yet 10 still yields offsets 10 and 11. The results go over those of the run before,
  // so the (-1, 0) pairs must really be written.
  few.Op(OpExtend02).Byte(1).Value(10).Ref(300).Ref(200).Value(12);
  ASSERT_TRUE(RunScript(few));
  const int32_t rest[16] = {10, 11, 11, 12, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0};
  for (int i = 0; i < 16; i++) EXPECT_EQ(GetVar(300 + i), rest[i]) << i;
}

}  // namespace
