// The script machine against Lua 5.4 on the same counting loop,
//   while i < N: i += 1; x += 3
// in the same run: Lua with locals, the script as a while block of two
// additions run through the real run loop (timer passes of 55 ms slices on
// the host clock), and the whole headless player (`navre --headless`, its
// message loop, timer passes and virtual clock) on a game whose first script
// is the loop, less the same player on a game that ends at once. Reports
// processor nanoseconds per round of each and their ratios to Lua.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "app/timer_pass.h"
#include "bench/support/thread_time.h"
#include "bench/support/child_run.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "core/script/command_table.h"
#include "core/script/dispatch.h"
#include "core/script/script_text.h"
#include "platform/host/backend.h"
#include "tests/support/script_builder.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

constexpr int32_t Rounds = 2000000;
constexpr uint32_t VarI = 10, VarX = 11;

// Seconds for the Lua loop; checks its result.
double LuaRun(lua_State* L) {
  double start = ThreadSeconds();
  lua_pushvalue(L, -1);
  lua_pushinteger(L, Rounds);
  lua_call(L, 1, 1);
  double end = ThreadSeconds();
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
  double start = ThreadSeconds();
  while (GetVar(VarI) != Rounds) TimerPass(0);
  double end = ThreadSeconds();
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

constexpr int32_t PlayerRounds = 20000000;

void PutFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// A game folder whose first script is `text`, with its own settings folders,
// in `folder`.
std::string MakeGame(const TempFolder& folder, const char* name, const std::vector<uint8_t>& text) {
  if (folder.path.empty()) return "";
  std::string dir = folder.str();
  mkdir((dir + "/game").c_str(), 0755);
  mkdir((dir + "/run").c_str(), 0700);
  PutFile(dir + "/game/INIT.SO4", text);
  static const char* const entries[20] = {"",     "tarvi", "800", "600", "42000", "30096", "INIT.SO4",
                                          "",     "",      "",    "1632", "1204", "",      "1632",
                                          "1204", "",      "tarvi", "disc", "",    ""};
  static const int order[19] = {1, 2, 3, 4, 5, 6, 7, 8, 18, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19};
  std::string cfg;
  for (int id : order) cfg += std::string(id == 19 ? name : entries[id]) + "\r\n";
  PutFile(dir + "/game/NAVRE.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end()));
  return dir;
}

// Processor seconds (user and system) the player takes on the game in
// `dir`, start to exit; -1 when it fails.
double PlayerRun(const std::string& dir) {
  std::string navre = BuildDir() + "/navre", game = dir + "/game";
  std::vector<std::string> args = {navre, "--headless", "--game-dir", game};
  double cpu = 0;
  return RunChild(args, PlayerEnv(dir), &cpu) == 0 ? cpu : -1;
}

// The loop, then the end of the program.
std::vector<uint8_t> PlayerLoopText(int32_t rounds) {
  sb::Script s;
  if (rounds > 0) {
    s.Op(0x200).Ref(VarI).Value(0);
    s.Op(0x200).Ref(VarX).Value(0);
    s.Op(0x222).Value(sb::Var(VarI) < rounds);
    s.Op(0x20C).Ref(VarI).Value(sb::Var(VarI)).Value(1);
    s.Op(0x20C).Ref(VarX).Value(sb::Var(VarX)).Value(3);
    s.Op(0x224).Dword(0);
  }
  s.End();
  return s.BuildFile();
}

void BM_HeadlessPlayerCountingLoopAgainstLua(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_loadstring(L, "return function(n) local i, x = 0, 0 while i < n do i = i + 1 x = x + 3 end return x end");
  lua_call(L, 0, 1);
  TempFolder loopFolder("tarvi-loopbench"), emptyFolder("tarvi-loopbench");
  std::string loopGame = MakeGame(loopFolder, "TARVI_LOOPBENCH", PlayerLoopText(PlayerRounds));
  std::string emptyGame = MakeGame(emptyFolder, "TARVI_LOOPBENCH_EMPTY", PlayerLoopText(0));
  double lua = 0, player = 0, empty = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    lua_pushvalue(L, -1);
    lua_pushinteger(L, PlayerRounds);
    lua_call(L, 1, 1);
    lua += ThreadSeconds() - start;
    lua_pop(L, 1);
    double p = PlayerRun(loopGame), e = PlayerRun(emptyGame);
    if (p < 0 || e < 0) {
      state.SkipWithError("the player failed");
      break;
    }
    player += p;
    empty += e;
  }
  lua_close(L);
  double rounds = (double)PlayerRounds * (double)state.iterations();
  state.counters["lua_ns/round"] = lua * 1e9 / rounds;
  state.counters["player_ns/round"] = (player - empty) * 1e9 / rounds;
  state.counters["player/lua"] = (player - empty) / lua;
  state.counters["empty_game_ms"] = empty * 1e3 / (double)state.iterations();
}
BENCHMARK(BM_HeadlessPlayerCountingLoopAgainstLua)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
