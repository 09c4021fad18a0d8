// The script machine against Lua 5.4 on the same counting loop,
//   while i < N: i += 1; x += 3
// in the same run: Lua with locals, the script as a while block of two
// additions run through the real run loop (timer passes of 55 ms slices on
// the host clock). Reports nanoseconds per round of each and their ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "app/timer_pass.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "core/script/command_table.h"
#include "core/script/dispatch.h"
#include "core/script/script_text.h"
#include "platform/host/backend.h"
#include "tests/support/script_builder.h"

namespace {

constexpr int32_t Rounds = 2000000;
constexpr uint32_t VarI = 10, VarX = 11;

// <chrono> cannot be built with the engine's Shift-JIS literals (its "µs").
double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// Seconds for the Lua loop; checks its result.
double LuaRun(lua_State* L) {
  double start = Now();
  lua_pushvalue(L, -1);
  lua_pushinteger(L, Rounds);
  lua_call(L, 1, 1);
  double end = Now();
  if (lua_tointeger(L, -1) != 3 * (lua_Integer)Rounds) std::fprintf(stderr, "lua loop: wrong result\n");
  lua_pop(L, 1);
  return end - start;
}

// var i := 0; var x := 0; while i < N { i := i + 1; x := x + 3 } endwhile;
// then a wait, so the slice that finishes the loop ends there.
std::vector<uint8_t> LoopText() {
  sb::Script s;
  s.Op(0x200).Ref(VarI).Value(0);
  s.Op(0x200).Ref(VarX).Value(0);
  s.Op(0x222).Value(sb::Var(VarI) < Rounds);
  s.Op(0x20C).Ref(VarI).Value(sb::Var(VarI)).Value(1);
  s.Op(0x20C).Ref(VarX).Value(sb::Var(VarX)).Value(3);
  s.Op(0x224).Dword(0);
  s.Label("idle");
  s.Op(8).Value(100000);  // wait
  s.Op(0x24E).LabelRef("idle").Value(1);
  return s.Build();
}

// Seconds for the script loop through the run loop.
double ScriptRun() {
  ResetWaitState();
  NonstopFlag = 0;
  ClearRunAhead();
  SetMainText(MakeScriptText(LoopText()));
  SetVar(VarI, -1);
  double start = Now();
  while (GetVar(VarI) != Rounds) TimerPass(0);
  double end = Now();
  if (GetVar(VarX) != 3 * Rounds) std::fprintf(stderr, "script loop: wrong result\n");
  return end - start;
}

void BM_CountingLoopAgainstLua(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_loadstring(L,
                  "local n = ...\n"
                  "return function(n) local i, x = 0, 0 while i < n do i = i + 1 x = x + 3 end return x end");
  lua_call(L, 0, 1);
  if (!ScriptVars) AllocScriptVars(74096);
  FillCommandTable();
  ClockUseVirtual(false);
  double lua = 0, script = 0;
  for (auto _ : state) {
    lua += LuaRun(L);
    script += ScriptRun();
  }
  lua_close(L);
  double rounds = (double)Rounds * (double)state.iterations();
  state.counters["lua_ns/round"] = lua * 1e9 / rounds;
  state.counters["script_ns/round"] = script * 1e9 / rounds;
  state.counters["script/lua"] = script / lua;
}
BENCHMARK(BM_CountingLoopAgainstLua)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
