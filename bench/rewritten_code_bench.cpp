// A game-like loop whose text is written as it runs, against the same loop
// whose text is not, in the same run: the outer loop holds a for of a
// limit new on every round, an inner while with an if, a switch, a for of
// arithmetic and a gosub. In the rewritten program the for's endfor holds,
// in its cache words, code that the program's start runs once, so every
// entry of the for writes over bytes that were read as instructions. The
// run loop must then drop only what was read from around those bytes: the
// rewritten program should run about as fast as the other. Both run
// through the player's run loop (timer passes of 55 ms slices on the
// virtual clock); reports processor nanoseconds per round and their ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/timer_pass.h"
#include "bench/support/thread_time.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "core/script/command_table.h"
#include "core/script/dispatch.h"
#include "core/script/script_text.h"
#include "platform/host/backend.h"
#include "tests/support/script_builder.h"

namespace {

using namespace sb;

constexpr int32_t Rounds = 200000;
constexpr uint32_t VarRound = 40, VarDone = 50;

// With `rewritten`, the first for's endfor holds code in its cache words
// (an increment and a return) that the start calls; otherwise the start
// calls a subroutine of the same two instructions.
std::vector<uint8_t> Program(bool rewritten) {
  Script s;
  s.Op(0x200).Ref(VarRound).Value(0);
  s.Op(0x241).Value(rewritten ? LabelValue("code") + 4 : LabelValue("plain"));
  s.Op(0x222).Value(Var(VarRound) < Rounds);
  s.Op(0x25C).Ref(VarRound);
  s.Op(0x22E).Ref(41).Value(1).Value(Var(VarRound) & 3).Value(1);
  s.Op(0x269).Ref(1).Value(Var(41));
  s.Label("code");
  if (rewritten) {
    Script code;
    code.Op(0x25C).Ref(20);
    code.Op(0x21C);
    std::vector<uint8_t> bytes = code.Build();
    bytes.resize(14);  // the end statement the builder closes a text with gives way to zeros
    bytes.resize(16, 0);
    s.Op(0x22F).Raw(bytes);
  } else {
    s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);
  }
  s.Op(0x200).Ref(42).Value(0);
  s.Op(0x222).Value(Var(42) < 10);
  s.Op(0x25C).Ref(42);
  s.Op(0x269).Ref(2).Value(Var(42) & 5);
  s.Op(0x228).Value((Var(42) & 1) == 1);
  s.Op(0x25C).Ref(3);
  s.Op(0x22A);
  s.Op(0x25D).Ref(4);
  s.Op(0x22D);
  s.Op(0x224).Dword(0);
  s.Op(0x21D).Value(Var(VarRound) & 3);
  for (int c = 0; c < 3; c++) {
    s.Op(0x21F).Value(c);
    s.Op(0x269).Ref(5 + (uint32_t)c).Value(c + 1);
    s.Op(0x221);
  }
  s.Op(0x220);
  s.Op(0x25C).Ref(8);
  s.Op(0x21E).Dword(0).Byte(0);
  s.Op(0x22E).Ref(43).Value(0).Value(7).Value(1);
  s.Op(0x200).Ref(9).Value(Var(9) * 3 + Var(43));
  s.Op(0x200).Ref(10).Value(Var(9) % 1000);
  s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);
  s.Op(0x21B).LabelRef("sub");
  s.Op(0x224).Dword(0);
  s.Op(0x200).Ref(VarDone).Value(1);
  s.Label("idle");
  s.Op(8).Value(100000);  // wait
  s.Op(0x24E).LabelRef("idle").Value(1);
  s.Label("sub");
  s.Op(0x269).Ref(11).Value(Var(VarRound));
  s.Op(0x21C);
  s.Label("plain");
  s.Op(0x25C).Ref(20);
  s.Op(0x21C);
  return s.Build();
}

// Seconds for one run of the program; false when it did not end right.
bool RunProgram(const std::vector<uint8_t>& text, double* seconds, int32_t* answer) {
  ResetWaitState();
  NonstopFlag = 0;
  ClearRunAhead();
  for (uint32_t v = 0; v <= VarDone; v++) SetVar(v, 0);
  SetMainText(MakeScriptText(std::vector<uint8_t>(text)));
  double start = ThreadSeconds();
  while (GetVar(VarDone) != 1 && CurrentWaitState == WaitRun) TimerPass(0);
  *seconds += ThreadSeconds() - start;
  *answer = GetVar(1) ^ GetVar(2) ^ GetVar(3) ^ GetVar(8) ^ GetVar(10) ^ GetVar(11) ^ GetVar(20);
  return GetVar(VarDone) == 1 && GetVar(20) == 1;
}

void BM_RewrittenCodeAgainstPlain(benchmark::State& state) {
  if (!ScriptVars) AllocScriptVars(74096);
  FillCommandTable();
  ClockUseVirtual(true);
  std::vector<uint8_t> rewritten = Program(true), plain = Program(false);
  double rewrittenTime = 0, plainTime = 0;
  bool same = true;
  for (auto _ : state) {
    int32_t a = 0, b = 0;
    same &= RunProgram(plain, &plainTime, &a);
    same &= RunProgram(rewritten, &rewrittenTime, &b);
    same &= a == b;
  }
  if (!same) state.SkipWithError("the programs did not end alike");
  double rounds = (double)Rounds * (double)state.iterations();
  state.counters["rewritten_ns/round"] = rewrittenTime * 1e9 / rounds;
  state.counters["plain_ns/round"] = plainTime * 1e9 / rounds;
  state.counters["rewritten/plain"] = rewrittenTime / plainTime;
}
BENCHMARK(BM_RewrittenCodeAgainstPlain)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
