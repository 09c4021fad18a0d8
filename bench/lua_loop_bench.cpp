// The script machine against Lua 5.4 on the same counting loop,
//   while i < N: i += 1; x += 3
// in the same run: Lua with locals, the script as a while block of two
// additions run through the real run loop (timer passes of 55 ms slices on
// the host clock). Reports nanoseconds per round of each and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "core/app/timer_pass.h"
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

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Seconds for the Lua loop; checks its result.
double LuaRun(lua_State* L) {
  auto start = std::chrono::steady_clock::now();
  lua_pushvalue(L, -1);
  lua_pushinteger(L, Rounds);
  lua_call(L, 1, 1);
  auto end = std::chrono::steady_clock::now();
  if (lua_tointeger(L, -1) != 3 * (lua_Integer)Rounds) std::fprintf(stderr, "lua loop: wrong result\n");
  lua_pop(L, 1);
  return Seconds(start, end);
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
  auto start = std::chrono::steady_clock::now();
  while (GetVar(VarI) != Rounds) TimerPass(0);
  auto end = std::chrono::steady_clock::now();
  if (GetVar(VarX) != 3 * Rounds) std::fprintf(stderr, "script loop: wrong result\n");
  return Seconds(start, end);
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
