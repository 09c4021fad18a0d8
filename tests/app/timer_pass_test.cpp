// The timer pass on the virtual clock: slices, nonstop passes, the run-ahead
// count, handler results, skipped opcodes and the wait states.
#include "app/timer_pass.h"
#include "core/script/dispatch.h"

#include <gtest/gtest.h>

#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/events.h"
#include "core/script/expr.h"
#include "core/script/soc_stack.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "commands/copy_meter.h"
#include "platform/windows/box.h"
#include "platform/kernel/clock.h"
#include "platform/host/backend.h"
#include "platform/host/headless.h"
#include "platform/windows/input.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"
#include "tests/support/script_trace.h"

using namespace sb;

namespace {

// Test instructions at opcodes no group uses.
constexpr uint16_t OpCount = 0x7F0;   // variable 1 + 1
constexpr uint16_t OpResult = 0x7F1;  // variable 1 + 1, then returns its operand
constexpr uint16_t OpWaitTime = 0x7F2;  // waits for its operand's milliseconds
constexpr uint16_t OpStamp = 0x7F3;     // the time into variable 100 + var[99]++

int32_t CountHandler() {
  ScriptPc += 4;
  SetVar(1, GetVar(1) + 1);
  return 0;
}

int32_t ResultHandler() {
  ScriptPc += 4;
  SetVar(1, GetVar(1) + 1);
  return EvalExpr();
}

int32_t WaitTimeHandler() {
  ScriptPc += 4;
  WaitDeadline = timeGetTime() + (DWORD)EvalExpr();
  PushWaitState(WaitTime);
  return 1;
}

int32_t StampHandler() {
  ScriptPc += 4;
  int32_t n = GetVar(99);
  SetVar(100 + (uint32_t)n, (int32_t)timeGetTime());
  SetVar(99, n + 1);
  return 0;
}

class TimerPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptEngine();
    CommandTable[OpCount] = CountHandler;
    CommandTable[OpResult] = ResultHandler;
    CommandTable[OpWaitTime] = WaitTimeHandler;
    CommandTable[OpStamp] = StampHandler;
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }

  static std::vector<uint8_t> Counts(int n) {
    Script s;
    for (int i = 0; i < n; i++) s.Op(OpCount);
    s.Op(OpWaitTime).Value(100000);
    return s.Build();
  }
};

TEST_F(TimerPassTest, ASliceEndsAfter55ms) {
  HeadlessSetQueryCost(1000);  // every clock query costs 1 ms
  RunText(Counts(5000));
  DWORD start = timeGetTime();
  TimerPass(0);
  DWORD elapsed = timeGetTime() - start;
  // One instruction per clock query: about 55 of them, and no more than 57 ms.
  EXPECT_GE(GetVar(1), 50);
  EXPECT_LE(GetVar(1), 56);
  EXPECT_GE(elapsed, 55u);
  EXPECT_LE(elapsed, 58u);
  EXPECT_EQ(CurrentWaitState, WaitRun);

  // The next message runs the next slice.
  int32_t first = GetVar(1);
  TimerPass(0);
  EXPECT_GT(GetVar(1), first);
}

// while 1 { var[1] := var[1] + 1 } endwhile: statements the slice counts as quick.
static std::vector<uint8_t> EndlessQuickLoop() {
  Script s;
  s.Op(0x222).Value(1);
  s.Op(0x20C).Ref(1).Value(Var(1)).Value(1);
  s.Op(0x224).Dword(0);
  return s.Build();
}

TEST_F(TimerPassTest, QuickStatementsStillReadTheClock) {
  // Virtual clock: a reading after every statement, as with any other, so
  // a slice is exactly as long from run to run.
  HeadlessSetQueryCost(1000);
  RunText(EndlessQuickLoop());
  TimerPass(0);
  EXPECT_GE(GetVar(1), 16);
  EXPECT_LE(GetVar(1), 20);  // 55 readings, three statements a round

  // Host clock: quick statements are counted between readings, and an
  // endless run of them still ends its slice.
  ResetScriptEngine();
  ClockUseVirtual(false);
  RunText(EndlessQuickLoop());
  TimerPass(0);
  ClockUseVirtual(true);
  EXPECT_GT(GetVar(1), 0);
  EXPECT_EQ(CurrentWaitState, WaitRun);
}

// A fresh engine with the stamp and wait handlers; no quick statements
// unless `quick`, so every instruction runs one by one.
static void ResetWithTestHandlers(bool quick) {
  ResetScriptEngine();
  CommandTable[OpStamp] = StampHandler;
  CommandTable[OpWaitTime] = WaitTimeHandler;
  if (!quick)
    for (uint8_t& q : CommandQuick) q = 0;
}

// What a script sees of the virtual clock, pass by pass: the time, the
// run-ahead count and variables 1 to 8 after each pass, then every time a
// handler read. With `forward`, no statement runs by the dispatcher's own
// fast path.
static std::vector<int64_t> ClockTrace(const std::vector<uint8_t>& text, uint32_t queryCost, bool quick,
                                       int32_t runAhead = 0, bool forward = false) {
  ResetWithTestHandlers(quick);
  if (forward) ForwardEveryHandler();
  HeadlessSetQueryCost(queryCost);
  RunText(text);
  RunAheadCount = runAhead;
  std::vector<int64_t> trace;
  for (int pass = 0; pass < 5000 && CurrentWaitState == WaitRun; pass++) {
    TimerPass(0);
    trace.push_back(ClockNow());
    trace.push_back(RunAheadCount);
    for (uint32_t v = 1; v <= 8; v++) trace.push_back(GetVar(v));
  }
  trace.push_back(CurrentWaitState);
  for (int32_t i = 0; i <= GetVar(99); i++) trace.push_back(GetVar(100 + (uint32_t)i));
  return trace;
}

// Loops of the kinds the run loop runs pass by pass from their records, and
// ones it must run one instruction at a time.
static std::vector<std::vector<uint8_t>> CountingLoops() {
  const uint32_t Outside = 0x7FFFFFF0;  // no such variable: reads 0, writes go nowhere
  auto finish = [](Script& s) {
    s.Op(0x224).Dword(0);
    s.Op(OpStamp);
    s.Op(OpWaitTime).Value(100000);
    return s.Build();
  };
  std::vector<std::vector<uint8_t>> texts;
  {  // counting down a lone operand; a step reads what the one before wrote
    Script s;
    s.Op(0x200).Ref(4).Value(2000);
    s.Op(0x222).Value(Var(4));
    s.Op(0x20D).Ref(4).Value(Var(4)).Value(1);
    s.Op(0x20C).Ref(5).Value(Var(5)).Value(Var(4));
    texts.push_back(finish(s));
  }
  {  // an operator that is no comparison; a variable that is not there
    Script s;
    s.Op(0x222).Value(Var(1) ^ 2500);
    s.Op(0x20C).Ref(1).Value(Var(1)).Value(1);
    s.Op(0x20C).Ref(Outside).Value(Var(1)).Value(1);
    s.Op(0x20C).Ref(6).Value(Var(Outside)).Value(Var(6));
    s.Op(0x20D).Ref(6).Value(Var(6)).Value(-7);
    texts.push_back(finish(s));
  }
  {  // a condition that assigns; an empty body after it
    Script s;
    s.Op(0x200).Ref(8).Value(1500);
    s.Op(0x222).Value(Assign(Var(7), Var(8)));
    s.Op(0x20D).Ref(8).Value(Var(8)).Value(1);
    s.Op(0x224).Dword(0);
    s.Op(0x200).Ref(2).Value(0);
    s.Op(0x222).Value(Var(2) < 0);
    texts.push_back(finish(s));
  }
  {  // too many steps to keep
    Script s;
    s.Op(0x222).Value(Var(1) < 1200);
    for (int i = 0; i < 9; i++) s.Op(0x20C).Ref(1 + (uint32_t)i % 3).Value(Var(1 + (uint32_t)i % 3)).Value(1);
    texts.push_back(finish(s));
  }
  // Loops whose bodies hold blocks, calls and jumps: each block writes its
  // cache words on every pass, and none of that may change what the loop
  // does or how it counts.
  {  // a switch of four cases, one of them falling through, and a default
    Script s;
    s.Op(0x222).Value(Var(1) < 900);
    s.Op(0x25C).Ref(1);
    s.Op(0x21D).Value(Var(1) % 5);
    for (int c = 0; c < 4; c++) {
      s.Op(0x21F).Value(c);
      s.Op(0x269).Ref(2 + (uint32_t)c % 2).Value(c + 1);
      if (c != 1) s.Op(0x221);
    }
    s.Op(0x220);
    s.Op(0x25C).Ref(4);
    s.Op(0x21E).Dword(0).Byte(0);
    texts.push_back(finish(s));
  }
  {  // if, elseif, else; a nested for; a do loop; a break out of the while
    Script s;
    s.Op(0x222).Value(1);
    s.Op(0x25C).Ref(1);
    s.Op(0x228).Value((Var(1) & 3) == 0);
    s.Op(0x269).Ref(2).Value(Var(1));
    s.Op(0x22B).Value((Var(1) & 3) == 1);
    s.Op(0x25C).Ref(3);
    s.Op(0x22A);
    s.Op(0x22E).Ref(5).Value(1).Value(Var(1) & 3).Value(1);
    s.Op(0x269).Ref(4).Value(Var(5));
    s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);
    s.Op(0x22D);
    s.Op(0x200).Ref(6).Value(0);
    s.Op(0x225);
    s.Op(0x25C).Ref(6);
    s.Op(0x226).Dword(0).Value(Var(6) < 3);
    s.Op(0x228).Value(Var(1) >= 700);
    s.Op(0x221);
    s.Op(0x22D);
    texts.push_back(finish(s));
  }
  {  // gosub and return, goto, a conditional goto, pushes and pops
    Script s;
    s.Op(0x21A).LabelRef("top");
    s.Label("sub");
    s.Op(0x216).Value(Var(1));
    s.Op(0x269).Ref(2).Value(Var(1) * 3 + 1);
    s.Op(0x217).Ref(3);
    s.Op(0x24E).LabelRef("ret").Value(Var(3) & 1);
    s.Op(0x25C).Ref(4);
    s.Label("ret");
    s.Op(0x21C);
    s.Label("top");
    s.Op(0x222).Value(Var(1) < 1100);
    s.Op(0x25C).Ref(1);
    s.Op(0x21B).LabelRef("sub");
    texts.push_back(finish(s));
  }
  // Arrays and longer expressions: chains of four terms, a op (b op c), an
  // assignment inside an expression, a division by zero, an index past the
  // variables.
  {
    Script s;
    s.Op(0x222).Value(Var(1) < 700);
    s.Op(0x25C).Ref(1);
    s.Op(0x215).Value(200).Value(Var(1) & 15).Value(Var(1) * 3);
    s.Op(0x214).Ref(2).Value(200).Value((Var(1) * 7) & 15);
    s.Op(0x215).Value(Outside).Value(Var(1));
    s.Op(0x214).Ref(7).Value(Outside).Value(Var(1));
    s.Op(0x200).Ref(3).Value((Var(3) * 3 + Var(1)) % 1000003);
    s.Op(0x200).Ref(4).Value(Var(4) + Var(3) / 7);
    s.Op(0x200).Ref(5).Value(Var(5) - Var(1) % (Var(1) & 3));
    s.Op(0x200).Ref(6).Value(Assign(Var(8), Var(1) & 5) + Var(6));
    s.Op(0x20E).Ref(Outside).Value(Var(8) + 1).Value(3);
    texts.push_back(finish(s));
  }
  {  // for loops counting down and up, chains in their bodies, an empty inner loop
    Script s;
    s.Op(0x222).Value(Var(7) == 0);
    s.Op(0x22E).Ref(1).Value(500).Value(1).Value(-1);
    s.Op(0x269).Ref(2).Value(Var(1) & 7);
    s.Op(0x228).Value(Var(1) % 3 == 0);
    s.Op(0x25C).Ref(3);
    s.Op(0x22B).Value(Var(1) % 3 == 1);
    s.Op(0x25C).Ref(4);
    s.Op(0x22D);
    s.Op(0x22E).Ref(5).Value(1).Value(Var(1) & 3).Value(1);
    s.Op(0x269).Ref(6).Value(Var(5));
    s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);
    s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);
    s.Op(0x200).Ref(7).Value(1);
    texts.push_back(finish(s));
  }
  {  // loops of gotos back: a conditional one, and a goto past a test
    Script s;
    s.Op(0x222).Value(Var(7) == 0);
    s.Label("top");
    s.Op(0x25C).Ref(1);
    s.Op(0x269).Ref(2).Value(Var(1) & 3);
    s.Op(0x24E).LabelRef("top").Value(Var(1) < 900);
    s.Label("again");
    s.Op(0x25C).Ref(3);
    s.Op(0x24F).LabelRef("out").Value(Var(3) < 700);
    s.Op(0x269).Ref(4).Value(Var(3) * Var(3));
    s.Op(0x21A).LabelRef("again");
    s.Label("out");
    s.Op(0x200).Ref(7).Value(1);
    texts.push_back(finish(s));
  }
  {  // in-place statements whose operand assigns their own variable, in a
     // while and a do loop: the operand is read first, then the variable
    Script s;
    s.Op(0x200).Ref(7).Value(7);
    s.Op(0x222).Value(Var(1) < 300);
    s.Op(0x25C).Ref(1);
    s.Op(0x200).Ref(2).Value(100);
    s.Op(0x26A).Ref(2).Value(Assign(Var(2), Var(7)));
    s.Op(0x269).Ref(3).Value(Var(2));
    s.Op(0x269).Ref(4).Value(Assign(Var(4), Var(1)) + 1);
    s.Op(0x200).Ref(8).Value(0);
    s.Op(0x225);
    s.Op(0x200).Ref(5).Value(3);
    s.Op(0x260).Ref(5).Value(Assign(Var(5), Var(8) & 7));
    s.Op(0x266).Ref(6).Value(Assign(Var(6), Var(8)) ^ 5);
    s.Op(0x26B).Ref(5).Value(Assign(Var(5), Var(5) + 2));
    s.Op(0x25C).Ref(8);
    s.Op(0x226).Dword(0).Value(Var(8) < 4);
    texts.push_back(finish(s));
  }
  {  // a switch whose cases of constants stand around one of a variable
    Script s;
    s.Op(0x222).Value(Var(1) < 600);
    s.Op(0x25C).Ref(1);
    s.Op(0x200).Ref(8).Value(2);
    s.Op(0x21D).Value(Var(1) % 6);
    const Expr values[] = {0, 1, Var(8), 3, 4};
    for (int c = 0; c < 5; c++) {
      s.Op(0x21F).Value(values[c]);
      if (c == 3) continue;  // falls through to the next
      s.Op(0x269).Ref(2 + (uint32_t)c).Value(1);
      s.Op(0x221);
    }
    s.Op(0x220);
    s.Op(0x25C).Ref(7);
    s.Op(0x21E).Dword(0).Byte(0);
    texts.push_back(finish(s));
  }
  return texts;
}

TEST_F(TimerPassTest, QuickStatementsMoveTheClockAsOneReadingEach) {
  // The slice charges the readings of quick statements together, and runs
  // loops pass after pass from their records; a handler that reads the
  // clock, the end of every slice and the time after it, the run-ahead count
  // and the variables must be exactly where one reading after each
  // statement, run one by one, puts them.
  auto loop = [](int32_t rounds, int stampEvery) {
    Script s;
    s.Op(0x222).Value(Var(1) < rounds);
    s.Op(0x20C).Ref(1).Value(Var(1)).Value(1);
    if (stampEvery == 1) s.Op(OpStamp);
    s.Op(0x20C).Ref(2).Value(Var(2)).Value(3);
    s.Op(0x1000).Dword(7);  // skipped: quick too
    s.Op(0x20D).Ref(3).Value(Var(3)).Value(1);
    s.Op(0x224).Dword(0);
    s.Op(OpStamp);
    s.Op(OpWaitTime).Value(100000);
    return s.Build();
  };
  std::vector<std::vector<uint8_t>> texts = {loop(3000, 1), loop(3000, 0), loop(5, 1)};
  for (std::vector<uint8_t>& text : CountingLoops()) texts.push_back(std::move(text));
  ASSERT_NE(CommandQuick[0x20C], 0);  // the table marks the loop's statements quick
  for (size_t t = 0; t < texts.size(); t++)
    for (uint32_t cost : {1000u, 333u, 50u, 7u})
      for (int32_t runAhead : {0, 9001}) {
        std::vector<int64_t> charged = ClockTrace(texts[t], cost, true, runAhead);
        std::vector<int64_t> each = ClockTrace(texts[t], cost, false, runAhead);
        EXPECT_EQ(charged, each) << "text " << t << ", query cost " << cost << ", run ahead " << runAhead;
        EXPECT_GT(charged.size(), 3u);
      }
}

// The statements the dispatcher runs itself leave the trace their handlers
// leave: the same clock readings, counts and variables.
TEST_F(TimerPassTest, FastPathsLeaveTheTraceOfTheirHandlers) {
  for (const std::vector<uint8_t>& text : CountingLoops())
    for (uint32_t cost : {1000u, 7u}) {
      std::vector<int64_t> fast = ClockTrace(text, cost, true);
      std::vector<int64_t> handlers = ClockTrace(text, cost, true, 0, true);
      EXPECT_EQ(fast, handlers) << "query cost " << cost;
      EXPECT_GT(fast.size(), 3u);
    }
}

// A case of a loop's cycle that is not taken moves on to the next case of
// its switch; one 32 KB further on, past the loop's end, has its record in
// the same slot as the case's own (the record table is direct-mapped by
// position). No record is found while a cycle runs: the far case runs as
// its handler runs it, the cycle's records keep their slots, and the loop
// leaves the trace its handlers leave.
TEST_F(TimerPassTest, ACaseFarOnTakesNoSlotOfARunningLoop) {
  uint32_t caseAt = 0;
  auto text = [&] {
    Script s;
    s.Op(0x200).Ref(5).Value(2);
    s.Op(0x222).Value(Var(1) < 40);
    s.Op(0x25C).Ref(1);
    s.Op(0x200).Ref(2).Value((Var(1) << 2) | 2);  // the case is taken once, then the loop's cycle runs it
    s.Label("again");
    s.Op(0x21D).Value(Var(2) & 3);
    caseAt = s.Here();
    s.Op(0x21F).Value(Var(5));
    s.Op(0x25C).Ref(2);
    s.Op(0x25C).Ref(4);
    s.Op(0x24E).LabelRef("again").Value(Var(2) & 1);
    s.Op(0x221);
    uint32_t filler = caseAt + InstrRecordCount * 4 - s.Here();
    s.Op(0x1000).Raw(std::vector<uint8_t>(filler - 4, 0));
    EXPECT_EQ(s.Here(), caseAt + 32768);
    s.Op(0x21F).Value(3);
    s.Op(0x25C).Ref(3);
    s.Op(0x221);
    s.Op(0x21E).Dword(0).Byte(0);
    s.Op(OpWaitTime).Value(10);
    s.Op(0x224).Dword(0);
    s.Op(OpStamp);
    s.Op(OpWaitTime).Value(100000);
    return s.Build();
  }();
  for (uint32_t cost : {1000u, 7u}) EXPECT_EQ(ClockTrace(text, cost, true), ClockTrace(text, cost, true, 0, true));

  ResetWithTestHandlers(true);
  RunText(text);
  auto caseHeld = [&] {
    for (const InstrRecord& rec : InstrRecords)
      if (rec.text == ScriptText && rec.pc == caseAt) return true;
    return false;
  };
  for (int pass = 0; pass < 200 && GetVar(1) < 40; pass++) {
    TimerPass(0);
    ASSERT_TRUE(caseHeld()) << "after pass " << pass;
    HeadlessAdvanceClock(55);
  }
  EXPECT_EQ(GetVar(3), 40);  // the far case was taken on every round
  EXPECT_EQ(GetVar(4), 40);  // and the loop's case once
}

// A loop's instruction that changes between slices (as a write into the
// text changes it) runs as it now stands from the next slice on, whether
// the loop ran from its records or one instruction at a time.
TEST_F(TimerPassTest, AnInstructionChangedBetweenSlicesRunsAsItNowStands) {
  auto run = [](bool forward) {
    ResetWithTestHandlers(true);
    if (forward) ForwardEveryHandler();
    HeadlessSetQueryCost(50);
    Script s;
    s.Op(0x222).Value(Var(1) < 3000);
    uint32_t changed = s.Here();
    s.Op(0x25C).Ref(2);
    s.Op(0x269).Ref(1).Value(1);
    s.Op(0x224).Dword(0);
    s.Op(OpStamp);
    s.Op(OpWaitTime).Value(100000);
    RunText(s.Build());
    TimerPass(0);
    std::vector<int64_t> trace = {GetVar(1), GetVar(2)};
    PutByte(changed, 0x5D);  // 0x25C, the increment, becomes 0x25D, the decrement
    for (int pass = 0; pass < 100 && CurrentWaitState == WaitRun; pass++) TimerPass(0);
    for (int64_t v : {(int64_t)ClockNow(), (int64_t)GetVar(1), (int64_t)GetVar(2), (int64_t)CurrentWaitState})
      trace.push_back(v);
    return trace;
  };
  std::vector<int64_t> fast = run(false);
  EXPECT_EQ(fast, run(true));
  ASSERT_EQ(fast.size(), 6u);
  EXPECT_GT(fast[1], 0);                // the first slice counted up
  EXPECT_EQ(fast[4], 2 * fast[1] - 3000);  // the rest counted down
}

// The same loops on the host clock end where they end one by one.
TEST_F(TimerPassTest, CountingLoopsOnTheHostClockEndWhereTheyEndOneByOne) {
  auto finalVars = [](const std::vector<uint8_t>& text, bool quick) {
    ResetWithTestHandlers(quick);
    ClockUseVirtual(false);
    RunText(text);
    for (int pass = 0; pass < 100000 && CurrentWaitState == WaitRun; pass++) TimerPass(0);
    ClockUseVirtual(true);
    std::vector<int64_t> vars = {CurrentWaitState, GetVar(99)};
    for (uint32_t v = 1; v <= 8; v++) vars.push_back(GetVar(v));
    return vars;
  };
  for (const std::vector<uint8_t>& text : CountingLoops()) EXPECT_EQ(finalVars(text, true), finalVars(text, false));
}

TEST_F(TimerPassTest, NonstopPassesRepeatUntilTheScriptWaits) {
  HeadlessSetQueryCost(1000);
  RunText(Counts(3000));
  NonstopFlag = 1;
  TimerPass(0);
  EXPECT_EQ(GetVar(1), 3000);
  EXPECT_EQ(CurrentWaitState, WaitTime);
}

TEST_F(TimerPassTest, RunAheadCountRepeatsAndIsSpent) {
  Script s;
  for (int i = 0; i < 5; i++) s.Op(OpResult).Value(1);  // each ends the slice
  RunText(s.Build());
  RunAheadCount = 2;
  TimerPass(0);
  EXPECT_EQ(GetVar(1), 2);  // the pass repeated once, then the count was spent
  EXPECT_EQ(RunAheadCount, 0);
}

TEST_F(TimerPassTest, HandlerResults) {
  Script s;
  s.Op(OpResult).Value(2);   // any result but 1 and -1 goes on
  s.Op(OpResult).Value(7);
  s.Op(OpResult).Value(1);   // ends the slice
  s.Op(OpResult).Value(-1);  // stops at once, even nonstop
  s.Op(OpCount);
  RunText(s.Build());
  TimerPass(0);
  EXPECT_EQ(GetVar(1), 3);
  NonstopFlag = 1;
  TimerPass(0);
  EXPECT_EQ(GetVar(1), 4);
  EXPECT_EQ(CurrentWaitState, WaitRun);
}

TEST_F(TimerPassTest, OpcodesFrom0x1000AreSkippedByLength) {
  Script s;
  s.Op(0x1000).Dword(0xFFFFFFFF).Byte(1);
  s.Op(0xFFFF);
  s.Op(OpCount);
  std::vector<uint8_t> text = s.Build();
  RunText(text);
  RunAheadCount = 3;
  EXPECT_EQ(StepInstruction(), 0);
  EXPECT_EQ(ScriptPc, 9u);
  EXPECT_EQ(StepInstruction(), 0);
  EXPECT_EQ(ScriptPc, 13u);
  EXPECT_EQ(RunAheadCount, 3);  // skipped instructions are not counted
  EXPECT_EQ(StepInstruction(), 0);
  EXPECT_EQ(RunAheadCount, 2);
  EXPECT_EQ(GetVar(1), 1);
}

TEST_F(TimerPassTest, UndefinedOpcodeShowsItsOffsetAndGoesOn) {
  Script s;
  s.Op(OpCount);
  s.Op(0x026).Byte(9).Byte(9);
  s.Op(OpCount);
  s.Op(OpWaitTime).Value(100000);
  RunText(s.Build());
  BoxQueueAnswer(IDOK);
  NonstopFlag = 1;  // the box's own time may end the slice
  TimerPass(0);
  EXPECT_EQ(GetVar(1), 2);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].text, BoxText(u8"未定義命令です(4) (INIT.SO4)"));
  EXPECT_EQ(BoxLog()[0].caption, "tarvi");
  EXPECT_EQ(BoxLog()[0].flags, 48u);
  EXPECT_EQ(CurrentWaitState, WaitTime);  // the box's modal state was popped
}

TEST_F(TimerPassTest, BrokenInstructionsAreFatal) {
  struct Case {
    std::vector<uint8_t> text;
    const char8_t* box;
  };
  Script shortLength;
  shortLength.Op(OpCount);
  shortLength.Op(OpCount).ForceLength(2);
  Script pastTheEnd;
  pastTheEnd.Op(OpCount).ForceLength(200);
  const Case cases[] = {
      {shortLength.Build(), u8"命令が壊れています(4) (INIT.SO4)"},
      {pastTheEnd.Build(), u8"命令が壊れています(0) (INIT.SO4)"},
      {{0xF0, 0x07}, u8"命令が壊れています(0) (INIT.SO4)"},  // a header cut by the end
  };
  for (const Case& c : cases) {
    SetUp();
    RunText(c.text);
    BoxQueueAnswer(IDOK);
    NonstopFlag = 1;
    TimerPass(0);  // returns: the machine does not spin on the broken length
    ASSERT_EQ(BoxLog().size(), 1u);
    EXPECT_EQ(BoxLog()[0].text, BoxText(c.box));
    EXPECT_EQ(BoxLog()[0].flags, 48u);
  }
}

TEST_F(TimerPassTest, EndStatementStopsThePass) {
  Script s;
  s.Op(OpCount);
  s.End();
  s.Op(OpCount);
  RunText(s.Build());
  TimerEventMode = EventLabel;
  KeyEventMode = EventText;
  SavedKeyEventMode = EventText;
  ExitEventMode = EventLabel;
  NonstopFlag = 1;
  TimerPass(0);
  EXPECT_EQ(GetVar(1), 1);
  EXPECT_EQ(TimerEventMode, EventOff);
  EXPECT_EQ(KeyEventMode, EventOff);
  EXPECT_EQ(SavedKeyEventMode, EventOff);
  EXPECT_EQ(ExitEventMode, EventLabel);  // the exit event keeps its mode
}

TEST_F(TimerPassTest, WaitTimeAndModalAndUnknownStates) {
  RunText(Counts(1));
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitTime);
  EXPECT_EQ(GetVar(1), 1);

  // A modal box's state: nothing runs, nothing pops.
  PushWaitState(WaitModal);
  HeadlessAdvanceClock(200000);
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitModal);
  PopWaitState();

  PushWaitState(20);
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, 20);
  PopWaitState();

  // The time has come: the state pops and the message ends there.
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(GetVar(1), 1);
}

TEST_F(TimerPassTest, WaitUntil) {
  RunText(Counts(10));
  // A target in the past: the state pops and the slice runs in the same pass.
  WaitUntilTarget = timeGetTime() - 5;
  PushWaitState(WaitUntil);
  TimerPass(0);
  EXPECT_EQ(GetVar(1), 10);
  EXPECT_EQ(CurrentWaitState, WaitTime);

  // Three seconds ahead: passes wait until one second is left, then the
  // pass holds on until the target.
  PopWaitState();
  WaitUntilTarget = timeGetTime() + 3000;
  PushWaitState(WaitUntil);
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitUntil);
  HeadlessAdvanceClock(1900);
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitUntil);
  HeadlessAdvanceClock(200);
  TimerPass(0);
  EXPECT_TRUE(TimeReached(timeGetTime(), WaitUntilTarget));
  EXPECT_NE(CurrentWaitState, WaitUntil);
}

TEST_F(TimerPassTest, ReleaseWaitEndsOnTheSecondPassAfterTheRelease) {
  InputKeyEvent(VK_SPACE, 1);
  InputReleaseBits = 0;  // as every pusher of the release waits does
  PushWaitState(WaitRelease);
  TimerPass(0);
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitRelease);
  InputKeyEvent(VK_SPACE, 0);
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitRelease);
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitRun);

  // The ticking variant ends the same way.
  InputButtonEvent(VK_LBUTTON, 1);
  InputButtonEvent(VK_LBUTTON, 0);  // pressed and released before the first pass
  InputReleaseBits = 0;
  PushWaitState(WaitReleaseTick);
  TimerPass(0);  // the press latch still answers
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitReleaseTick);
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitRun);
}

TEST_F(TimerPassTest, PollsOfSubsystemsWithNothingRunningPop) {
  const int32_t states[] = {WaitClsEffect, WaitCopyEffect, WaitMesDraw, WaitCdda,
                            WaitMciMovie,  WaitDShowMovie, WaitMciMovieSkippable, WaitDShowMovieSkippable};
  for (int32_t state : states) {
    ResetWaitState();
    PushWaitState(state);
    TimerPass(0);
    EXPECT_EQ(CurrentWaitState, WaitRun) << state;
  }
  // Waits that only input ends stay.
  for (int32_t state : {WaitAnyInput, WaitSelect, WaitClick}) {
    ResetWaitState();
    PushWaitState(state);
    TimerPass(0);
    EXPECT_EQ(CurrentWaitState, state);
  }
}

// The end of a metered copy stores into the result variable the copy was
// started with, whatever command took a result variable since.
TEST_F(TimerPassTest, MeteredCopyEndStoresTheResultVariable) {
  CopyMeterReportTo(0, 50);
  gCopyMeter.remaining = 0;
  gCopyMeter.sourcePath[0] = gCopyMeter.destinationPath[0] = 0;  // nothing was copied
  ErrorReportFlag = 1;
  ResultVarIndex = 60;
  SetVar(50, 9);
  SetVar(60, 9);
  PushWaitState(WaitCopyFileMeter);
  TimerPass(0);
  EXPECT_EQ(GetVar(50), 1);
  EXPECT_EQ(GetVar(60), 9);
  EXPECT_EQ(CurrentWaitState, WaitRun);
}

int32_t NestedPassHandler() {
  ScriptPc += 4;
  SetVar(1, GetVar(1) + 1);
  // As a modal loop inside a handler would dispatch the next timer message.
  NonstopFlag = 1;
  TimerPass(0);
  NonstopFlag = 0;
  return 1;
}

TEST_F(TimerPassTest, ATimerMessageInsideAHandlerRunsNoScript) {
  CommandTable[0x7F3] = NestedPassHandler;
  Script s;
  s.Op(0x7F3);
  s.Op(OpCount);
  RunText(s.Build());
  TimerPass(0);
  EXPECT_EQ(GetVar(1), 1);
  TimerPass(0);
  EXPECT_EQ(GetVar(1), 2);
}

TEST_F(TimerPassTest, TimerStartsAndStops) {
  HWND hwnd = 0;
  EXPECT_EQ(StartMainTimer(hwnd), 1);
  EXPECT_NE(MainTimerId, 0u);
  StopMainTimer(hwnd);
  EXPECT_EQ(MainTimerId, 0u);
}

}  // namespace

namespace {

// A tick that enters the timer event ends the pass: the old state's action
// must not run on the event's stack. Under a wait whose time has come it
// would pop the event's own run state, and the event's return would then
// unbalance the stack.
TEST_F(TimerPassTest, ATickThatEntersTheTimerEventEndsThePass) {
  Script s;
  s.Op(OpWaitTime).Value(100);
  s.Op(OpCount);
  s.Op(OpWaitTime).Value(100000);
  uint32_t handler = s.Here();
  s.Op(0x20C).Ref(20).Value(Var(20)).Value(1);
  s.Op(43);  // the event's return
  RunText(s.Build());
  TimerPass(0);
  ASSERT_EQ(CurrentWaitState, WaitTime);
  ASSERT_EQ(WaitStateDepth, 1);

  SetEventLabel(TimerEvent, handler);
  SetTimerEventInterval(1000);
  TimerEventCountdown = 0;  // the next tick enters the event
  HeadlessAdvanceClock(200);  // and the wait's time has come
  for (int pass = 0; pass < 6; pass++) TimerPass(0);
  EXPECT_EQ(GetVar(20), 1) << "the handler ran once";
  EXPECT_EQ(GetVar(1), 1) << "the script went on after its wait";
  EXPECT_EQ(CurrentWaitState, WaitTime);
  EXPECT_EQ(WaitStateDepth, 1);
  EXPECT_EQ(SocStackDepth, 0);
}

}  // namespace
