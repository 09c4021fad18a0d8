// A headless run of the player from its start to its first instruction: the
// program spawned on a tiny game whose first script ends after one
// instruction, waited for to the end. The yardstick in the same run is an
// empty process start (spawning /bin/true and waiting for it); the
// difference is what loading, linking and starting the engine costs.
// TARVI_OTHER_PLAYER=PATH adds the same run of another build of the player
// (say, an older one) for a comparison in the same run.
//
// An empty game (its script ends at once) from start to exit, headless and
// in a window on a virtual X display (Xvfb, started here; skipped without
// it), against `navre --version`, which loads the same libraries and starts
// nothing. The window's run shows its first frame before the script runs,
// so its whole length bounds the time to the first frame.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/child_run.h"
#include "tests/support/script_builder.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

void PutFile(const std::string& path, const void* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(data, 1, size, f);
  fclose(f);
}

// A game folder: the configuration file and a first script of one
// instruction (a variable set), after which the text ends and so does the
// run; `empty`: the script ends at once. Each is made once and removed when
// the run ends.
std::string MakeGame(bool empty = false) {
  static std::string dirs[2];
  static std::unique_ptr<TempFolder> folders[2];
  std::string& dir = dirs[empty ? 1 : 0];
  if (!dir.empty()) return dir;
  std::unique_ptr<TempFolder>& folder = folders[empty ? 1 : 0];
  folder = std::make_unique<TempFolder>("tarvi-startbench");
  if (folder->path.empty()) return "";
  dir = folder->str();
  mkdir((dir + "/game").c_str(), 0755);
  mkdir((dir + "/run").c_str(), 0700);
  sb::Script s;
  if (empty)
    s.End();
  else
    s.Op(0x200).Ref(100).Value(1);
  std::vector<uint8_t> text = s.BuildFile();
  PutFile(dir + "/game/INIT.SO4", text.data(), text.size());
  static const char* const entries[20] = {"",     "tarvi", "800", "600", "42000", "30096", "INIT.SO4",
                                          "",     "",      "",    "1632", "1204", "",      "1632",
                                          "1204", "",      "tarvi", "disc", "",    "TARVI_STARTBENCH"};
  static const int order[19] = {1, 2, 3, 4, 5, 6, 7, 8, 18, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19};
  std::string cfg;
  for (int id : order) cfg += std::string(entries[id]) + "\r\n";
  PutFile(dir + "/game/NAVRE.cfg", cfg.data(), cfg.size());
  return dir;
}

double ChildCpu = 0;

// The children's processor time per iteration, beside the wall time: on a
// loaded machine the wall time also measures the neighbours.
void ReportChildCpu(benchmark::State& state) {
  if (state.iterations() > 0) state.counters["child_cpu_ms"] = ChildCpu * 1e3 / (double)state.iterations();
  ChildCpu = 0;
}

void BM_EmptyProcess(benchmark::State& state) {
  std::vector<std::string> env = PlayerEnv(MakeGame());
  for (auto _ : state)
    if (RunChild({"/bin/true"}, env, &ChildCpu) != 0) state.SkipWithError("/bin/true failed");
  ReportChildCpu(state);
}
BENCHMARK(BM_EmptyProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void RunPlayer(benchmark::State& state, const std::string& navre) {
  std::string dir = MakeGame();
  std::vector<std::string> env = PlayerEnv(dir);
  for (auto _ : state) {
    int code = RunChild({navre, "--headless", "--game-dir", dir + "/game"}, env, &ChildCpu);
    if (code != 0) {
      state.SkipWithError("the player failed");
      break;
    }
  }
  ReportChildCpu(state);
}

void BM_HeadlessFirstInstruction(benchmark::State& state) { RunPlayer(state, BuildDir() + "/navre"); }
BENCHMARK(BM_HeadlessFirstInstruction)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OtherPlayerFirstInstruction(benchmark::State& state) {
  const char* other = getenv("TARVI_OTHER_PLAYER");
  if (!other || !*other) {
    state.SkipWithError("TARVI_OTHER_PLAYER is not set");
    return;
  }
  RunPlayer(state, other);
}
BENCHMARK(BM_OtherPlayerFirstInstruction)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VersionOnly(benchmark::State& state) {
  std::vector<std::string> env = PlayerEnv(MakeGame(true));
  std::string navre = BuildDir() + "/navre";
  for (auto _ : state)
    if (RunChild({navre, "--version"}, env, &ChildCpu) != 0) {
      state.SkipWithError("navre --version failed");
      break;
    }
  ReportChildCpu(state);
}
BENCHMARK(BM_VersionOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeadlessEmptyGame(benchmark::State& state) {
  std::string dir = MakeGame(true);
  std::vector<std::string> env = PlayerEnv(dir);
  std::string navre = BuildDir() + "/navre";
  for (auto _ : state)
    if (RunChild({navre, "--headless", "--game-dir", dir + "/game"}, env, &ChildCpu) != 0) {
      state.SkipWithError("the player failed");
      break;
    }
  ReportChildCpu(state);
}
BENCHMARK(BM_HeadlessEmptyGame)->Unit(benchmark::kMillisecond)->UseRealTime();

// An Xvfb server of our own for the window runs; 0 when none could start.
pid_t XServer = 0;
std::string XDisplay;

void StopXServer() {
  if (XServer > 0) {
    kill(XServer, SIGTERM);
    waitpid(XServer, nullptr, 0);
    XServer = 0;
  }
}

bool StartXServer() {
  if (XServer > 0) return true;
  for (int n = 170; n < 230; n++) {
    std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(lock.c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0) continue;
    std::string display = ":" + std::to_string(n);
    std::vector<std::string> args = {"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int r = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0) return false;
    // Ready once its socket is there (up to 10 s).
    for (int i = 0; i < 1000; i++) {
      if (access(socket.c_str(), F_OK) == 0) {
        XServer = pid;
        XDisplay = display;
        atexit(StopXServer);
        usleep(100 * 1000);
        return true;
      }
      if (waitpid(pid, nullptr, WNOHANG) == pid) break;
      usleep(10 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return false;
}

void BM_WindowEmptyGame(benchmark::State& state) {
  if (!StartXServer()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::string dir = MakeGame(true);
  std::vector<std::string> env = PlayerEnv(dir);
  std::vector<std::string> kept;
  for (const std::string& e : env)
    if (e.compare(0, 8, "DISPLAY=") != 0 && e.compare(0, 16, "WAYLAND_DISPLAY=") != 0 &&
        e.compare(0, 25, "DBUS_SESSION_BUS_ADDRESS=") != 0)
      kept.push_back(e);
  kept.push_back("DISPLAY=" + XDisplay);
  kept.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
  std::string navre = BuildDir() + "/navre";
  for (auto _ : state)
    if (RunChild({navre, "--game-dir", dir + "/game"}, kept, &ChildCpu) != 0) {
      state.SkipWithError("the player failed");
      break;
    }
  ReportChildCpu(state);
}
BENCHMARK(BM_WindowEmptyGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
