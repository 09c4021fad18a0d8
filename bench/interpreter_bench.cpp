// Instructions per second of the script machine on an arithmetic loop: an
// addition into a variable (0x20C), then a comparison driving the
// conditional goto (0x24E), run through the real dispatch (table lookup,
// header checks, expression evaluation, the statements themselves).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "app/timer_pass.h"
#include "core/script/dispatch.h"
#include "core/base/wait_state.h"
#include "platform/host/backend.h"

namespace {

constexpr uint16_t OpAssign = 0x200;  // r, a: var[r] := a
constexpr uint16_t OpAdd = 0x20C;     // r, a, b: var[r] := a + b
constexpr uint16_t OpGotoIf = 0x24E;  // label, condition

struct Writer {
  std::vector<uint8_t> bytes;
  size_t open = 0;
  void Word(uint16_t v) {
    bytes.push_back((uint8_t)v);
    bytes.push_back((uint8_t)(v >> 8));
  }
  void Dword(uint32_t v) {
    Word((uint16_t)v);
    Word((uint16_t)(v >> 16));
  }
  void Begin(uint16_t op) {
    open = bytes.size();
    Word(op);
    Word(0);
  }
  void End() {
    uint16_t length = (uint16_t)(bytes.size() - open);
    bytes[open + 2] = (uint8_t)length;
    bytes[open + 3] = (uint8_t)(length >> 8);
  }
  void Var(uint32_t n) {
    bytes.push_back(ExprVar);
    Dword(n);
  }
  void Const(int32_t v) {
    bytes.push_back(ExprConst);
    Dword((uint32_t)v);
  }
  void Code(uint8_t c) { bytes.push_back(c); }
};

// var10 := 0; loop: var10 := var10 + 1; goto loop when var10 < limit; end
std::vector<uint8_t> LoopText(int32_t limit) {
  Writer w;
  w.Begin(OpAssign);
  w.Var(10), w.Code(ExprEnd), w.Const(0), w.Code(ExprEnd);
  w.End();
  uint32_t loop = (uint32_t)w.bytes.size();
  w.Begin(OpAdd);
  w.Var(10), w.Code(ExprEnd), w.Var(10), w.Code(ExprEnd), w.Const(1), w.Code(ExprEnd);
  w.End();
  w.Begin(OpGotoIf);
  w.Dword(loop);
  w.Var(10), w.Const(limit), w.Code(ExprLt), w.Code(ExprEnd);
  w.End();
  w.Begin(1);
  w.End();
  return w.bytes;
}

void Prepare() {
  if (!ScriptVars) AllocScriptVars(74096);
  FillCommandTable();
  ResetWaitState();
  NonstopFlag = 0;
  RunAheadCount = 0;
  SetMainText(MakeScriptText(LoopText(INT32_MAX)));
  // A repetition starts where the loop counter is zero again.
  SetVar(10, 0);
}

// The dispatch alone: instruction after instruction.
void BM_StepInstruction(benchmark::State& state) {
  Prepare();
  int64_t instructions = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; i++) StepInstruction();
    instructions += 1000;
  }
  state.counters["instructions/s"] = benchmark::Counter((double)instructions, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepInstruction);

// Whole 55 ms slices of the timer pass, the clock read after every instruction.
void BM_TimerSlice(benchmark::State& state) {
  Prepare();
  ClockUseVirtual(false);
  int64_t instructions = 0;
  for (auto _ : state) {
    int32_t before = GetVar(10);
    TimerPass(0);
    // Two instructions per loop round.
    instructions += 2 * (int64_t)(GetVar(10) - before);
  }
  state.counters["instructions/s"] = benchmark::Counter((double)instructions, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TimerSlice)->Unit(benchmark::kMillisecond);

}  // namespace
