// The script machine against Lua 5.4 on loops of several shapes, each run
// in the same process right after the same loop in Lua: in-place statements,
// array reads and writes, if/else, nested loops, subroutine calls,
// multiplication/division/remainder, strings, a four-case switch and for.
// The script runs through the player's run loop (timer passes of 55 ms
// slices) on the virtual clock, as the headless player runs it, and its
// answer is compared with Lua's (modulo 2^32: script arithmetic wraps).
// Reports processor nanoseconds per round of each and their ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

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

// Script variables that the loop shapes share. ShapeText zeroes all six before a body runs, and a
// body must leave its answer in VarX. VarDone belongs to ShapeText's closing lines, so a body must
// not write it.
constexpr uint32_t VarI = 10, VarX = 11, VarY = 12, VarJ = 13, VarT = 14, VarDone = 15;
// The array occupies variables 20000 to 21023, because the bodies mask their indices with 1023.
// The benchmark clears the same 1024 cells before each run.
constexpr uint32_t ArrayBase = 20000;

void Inc(Script& s, uint32_t v) { s.Op(0x25C).Ref(v); }
void IAdd(Script& s, uint32_t v, const Expr& e) { s.Op(0x269).Ref(v).Value(e); }
void Set(Script& s, uint32_t v, const Expr& e) { s.Op(0x200).Ref(v).Value(e); }
void While(Script& s, const Expr& c) { s.Op(0x222).Value(c); }
void EndWhile(Script& s) { s.Op(0x224).Dword(0); }

// One loop written twice, as script statements and as Lua. Both must reach the same x for the same
// n, because a mismatch turns the benchmark into an error.
struct Shape {
  const char* name;
  // Passed as n to both versions and used as the divisor for the time per round. The nested shapes
  // run n / 100 outer rounds of 100 inner ones, so it counts inner rounds there.
  int32_t rounds;
  // The loop body of the script; the counter i runs from 0 to rounds, the
  // answer is x.
  std::function<void(Script&, int32_t)> body;
  // A Lua function of n returning x.
  const char* lua;
};

const Shape Shapes[] = {
    {"counting_add", 2000000,
     [](Script& s, int32_t n) {
       While(s, Var(VarI) < n);
       s.Op(0x20C).Ref(VarI).Value(Var(VarI)).Value(1);
       s.Op(0x20C).Ref(VarX).Value(Var(VarX)).Value(3);
       EndWhile(s);
     },
     "local i, x = 0, 0 while i < n do i = i + 1 x = x + 3 end return x"},
    {"in_place", 2000000,
     [](Script& s, int32_t n) {
       // Shares its Lua source with counting_add, so the two script times differ only by the form
       // of the additions.
       While(s, Var(VarI) < n);
       Inc(s, VarI);
       IAdd(s, VarX, 3);
       EndWhile(s);
     },
     "local i, x = 0, 0 while i < n do i = i + 1 x = x + 3 end return x"},
    {"array", 1000000,
     [](Script& s, int32_t n) {
       While(s, Var(VarI) < n);
       // Stores i in cell i & 1023, then reads cell (i * 7) & 1023. At i = 150 the read goes to
       // 1050 & 1023 = 26, which holds the 26 stored earlier. VarI is raised last because both
       // accesses use the old value.
       s.Op(0x215).Value(ArrayBase).Value(Var(VarI) & 1023).Value(Var(VarI));
       s.Op(0x214).Ref(VarT).Value(ArrayBase).Value((Var(VarI) * 7) & 1023);
       IAdd(s, VarX, Var(VarT));
       Inc(s, VarI);
       EndWhile(s);
     },
     "local a = {} for k = 0, 1023 do a[k] = 0 end local i, x = 0, 0 "
     "while i < n do a[i & 1023] = i x = x + a[(i * 7) & 1023] i = i + 1 end return x"},
    {"if_else", 2000000,
     [](Script& s, int32_t n) {
       While(s, Var(VarI) < n);
       Inc(s, VarI);
       // Even i adds 3 and odd i adds 1, so the branch alternates each round and 2000000 rounds
       // give 4000000.
       s.Op(0x228).Value((Var(VarI) & 1) == 0);
       IAdd(s, VarX, 3);
       s.Op(0x22A);
       IAdd(s, VarX, 1);
       s.Op(0x22D);
       EndWhile(s);
     },
     "local i, x = 0, 0 while i < n do i = i + 1 if i & 1 == 0 then x = x + 3 else x = x + 1 end end return x"},
    {"nested_for", 2000000,
     [](Script& s, int32_t n) {
       s.Op(0x22E).Ref(VarI).Value(1).Value(n / 100).Value(1);
       s.Op(0x22E).Ref(VarJ).Value(1).Value(100).Value(1);
       IAdd(s, VarX, Var(VarJ));
       // The first closes the inner loop over VarJ, the second the outer loop over VarI.
       s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);
       s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);
     },
     "local x = 0 for i = 1, n // 100 do for j = 1, 100 do x = x + j end end return x"},
    {"nested_while", 2000000,
     [](Script& s, int32_t n) {
       While(s, Var(VarI) < n / 100);
       Inc(s, VarI);
       // Without this reset the inner loop would run only in the first outer round, since VarJ
       // would stay at 100.
       Set(s, VarJ, 0);
       While(s, Var(VarJ) < 100);
       Inc(s, VarJ);
       // The full sum is 19900000000, far beyond 32 bits, so this shape matches Lua only after
       // Lua's answer is wrapped too.
       Set(s, VarX, Var(VarX) + Var(VarI) - Var(VarJ));
       EndWhile(s);
       EndWhile(s);
     },
     "local i, x = 0, 0 while i < n // 100 do i = i + 1 local j = 0 "
     "while j < 100 do j = j + 1 x = x + i - j end end return x"},
    {"gosub", 2000000,
     [](Script& s, int32_t n) {
       While(s, Var(VarI) < n);
       Inc(s, VarI);
       s.Op(0x21B).LabelRef("sub");
       EndWhile(s);
       // Jumps over the subroutine once the loop is done; otherwise control would fall into its
       // body and reach the return without a call.
       s.Op(0x21A).LabelRef("done");
       s.Label("sub");
       IAdd(s, VarX, 3);
       s.Op(0x21C);
       s.Label("done");
     },
     "local function f(x) return x + 3 end local i, x = 0, 0 while i < n do i = i + 1 x = f(x) end return x"},
    {"arithmetic", 2000000,
     [](Script& s, int32_t n) {
       While(s, Var(VarI) < n);
       Inc(s, VarI);
       // x stays below 1000003, so x * 3 + i is at most 5000006 and does not overflow before the
       // remainder. Nothing here is negative, so script and Lua division round alike.
       Set(s, VarX, (Var(VarX) * 3 + Var(VarI)) % 1000003);
       Set(s, VarY, Var(VarY) + Var(VarX) / 7);
       EndWhile(s);
       // Folds y into the answer, so that the comparison with Lua covers the divisions as well.
       Set(s, VarX, Var(VarX) + Var(VarY));
     },
     "local i, x, y = 0, 0, 0 while i < n do i = i + 1 x = (x * 3 + i) % 1000003 y = y + x // 7 end "
     "return x + y"},
    {"strings", 500000,
     [](Script& s, int32_t n) {
       While(s, Var(VarI) < n);
       Inc(s, VarI);
       // Writes i as decimal text into a string, whose length the next statement puts in VarT: i =
       // 1234 adds 4 to x.
       s.Op(0x46F).Value(0).Value(0).Value(Var(VarI)).Value(10);
       s.Op(0x481).Ref(VarT).Value(0).Value(0);
       IAdd(s, VarX, Var(VarT));
       EndWhile(s);
     },
     "local i, x = 0, 0 while i < n do i = i + 1 x = x + #tostring(i) end return x"},
    {"switch", 1000000,
     [](Script& s, int32_t n) {
       While(s, Var(VarI) < n);
       Inc(s, VarI);
       s.Op(0x21D).Value(Var(VarI) & 3);
       // Case c adds c + 1, so four successive rounds add 1 + 2 + 3 + 4 = 10, and 1000000 rounds
       // give 2500000.
       for (int c = 0; c < 4; c++) {
         s.Op(0x21F).Value(c);
         IAdd(s, VarX, c + 1);
         s.Op(0x221);
       }
       s.Op(0x21E).Dword(0).Byte(0);
       EndWhile(s);
     },
     "local i, x = 0, 0 while i < n do i = i + 1 local m = i & 3 "
     "if m == 0 then x = x + 1 elseif m == 1 then x = x + 2 elseif m == 2 then x = x + 3 else x = x + 4 end "
     "end return x"},
    {"for", 2000000,
     [](Script& s, int32_t n) {
       s.Op(0x22E).Ref(VarI).Value(1).Value(n).Value(1);
       IAdd(s, VarX, Var(VarI) & 7);
       s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);
     },
     "local x = 0 for i = 1, n do x = x + (i & 7) end return x"},
};

// The loop, then the done flag and an idle wait.
std::vector<uint8_t> ShapeText(const Shape& shape) {
  Script s;
  // The script clears its own variables, so a repeated run does not start from the last run's
  // counters.
  for (uint32_t v : {VarI, VarX, VarY, VarJ, VarT, VarDone}) Set(s, v, 0);
  shape.body(s, shape.rounds);
  // Set after the body, so a 1 read from outside means that VarX is final.
  Set(s, VarDone, 1);
  s.Label("idle");
  s.Op(8).Value(100000);  // wait
  // The condition is constant, so the script circles through the wait and does not run past the
  // end of its text.
  s.Op(0x24E).LabelRef("idle").Value(1);
  return s.Build();
}

// Each iteration times the Lua loop, then the script loop, on the thread's processor time.
// Resetting the machine falls between the two timed stretches, and the answers are compared after
// them.
void BM_LoopShapeAgainstLua(benchmark::State& state, const Shape* shape) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  std::string source = std::string("return function(n) ") + shape->lua + " end";
  if (luaL_loadstring(L, source.c_str()) != LUA_OK) {
    state.SkipWithError("lua: the loop does not compile");
    lua_close(L);
    return;
  }
  // Runs the chunk once, which leaves the function it returns on top of the stack for all
  // iterations.
  lua_call(L, 0, 1);
  if (!ScriptVars) AllocScriptVars(74096);
  FillCommandTable();
  ClockUseVirtual(true);
  std::vector<uint8_t> text = ShapeText(*shape);
  double lua = 0, script = 0;
  bool same = true;
  for (auto _ : state) {
    double start = ThreadSeconds();
    // lua_call consumes the function it calls, so a copy is pushed and the original stays for the
    // next iteration.
    lua_pushvalue(L, -1);
    lua_pushinteger(L, shape->rounds);
    lua_call(L, 1, 1);
    lua += ThreadSeconds() - start;
    // Keeps the low 32 bits, as script arithmetic does: 19900000000 becomes -1574836480.
    int32_t luaAnswer = (int32_t)(uint32_t)(uint64_t)lua_tointeger(L, -1);
    lua_pop(L, 1);

    // The last run may have ended in its idle wait. Left in that state, the loop below would stop
    // before its first timer pass.
    ResetWaitState();
    NonstopFlag = 0;
    ClearRunAhead();
    // Hands over a copy, so that text is still whole for the next iteration.
    SetMainText(MakeScriptText(std::vector<uint8_t>(text)));
    // The flag is still 1 from the previous run, and the script clears it only once it is running.
    // Without this the loop below would end at once.
    SetVar(VarDone, 0);
    for (uint32_t v = ArrayBase; v < ArrayBase + 1024; v++) SetVar(v, 0);  // Lua's array is new each run
    start = ThreadSeconds();
    while (GetVar(VarDone) != 1 && CurrentWaitState == WaitRun) TimerPass(0);
    script += ThreadSeconds() - start;
    // Also catches a script that left the running state before setting the flag. One bad iteration
    // is enough to fail the benchmark.
    if (GetVar(VarDone) != 1 || GetVar(VarX) != luaAnswer) same = false;
  }
  lua_close(L);
  if (!same) state.SkipWithError("the script's answer differs from Lua's");
  double rounds = (double)shape->rounds * (double)state.iterations();
  state.counters["lua_ns/round"] = lua * 1e9 / rounds;
  state.counters["script_ns/round"] = script * 1e9 / rounds;
  state.counters["script/lua"] = script / lua;
}

// The initializer registers one benchmark per shape before main runs. Shapes is defined above in
// the same file, so it is already built, and its static storage keeps each &shape valid while the
// benchmarks run.
[[maybe_unused]] const bool Registered = [] {
  for (const Shape& shape : Shapes)
    benchmark::RegisterBenchmark((std::string("BM_LoopShapeAgainstLua/") + shape.name).c_str(),
                                 BM_LoopShapeAgainstLua, &shape)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
  return true;
}();

}  // namespace
