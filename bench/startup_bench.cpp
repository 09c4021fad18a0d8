// A headless run of the player from its start to its first instruction: the
// program spawned on a tiny game whose first script ends after one
// instruction, waited for to the end. The yardstick in the same run is an
// empty process start (spawning /bin/true and waiting for it); the
// difference is what loading, linking and starting the engine costs.
// TARVI_OTHER_PLAYER=PATH adds the same runs (first instruction, first
// frame) of another build of the player (say, an older one) for a
// comparison in the same run.
//
// An empty game (its script ends at once) from start to exit, headless and
// in a window on a virtual X display (Xvfb, started here; skipped without
// it), against `navre --version`, which loads the same libraries and starts
// nothing.
//
// The first frame in a window as a person sees it: the player spawned on a
// game whose first script fills the window with one colour and waits, and
// the X server watched from here (Xlib) until the player's window is mapped
// and its middle shows the colour; the player is then ended. Each run also
// times `navre --version` as the yardstick; the medians of the runs are the
// counters (first_frame_ms, mapped_ms, version_ms).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/x_frame_watch.h"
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

// The games: a first script of one instruction (a variable set), after
// which the text ends and so does the run; an empty script that ends at
// once; a script that fills the window with one colour (palette entry 0,
// which the whole surface is) and then waits half a minute.
enum GameKind { GameOneInstruction, GameEmpty, GameFill, GameKinds };

// The fill's colour, far from black.
constexpr int FillRed = 0x40, FillGreen = 0xC0, FillBlue = 0x80;

// A game folder: the configuration file and the first script of `kind`.
// Each is made once and removed when the run ends.
std::string MakeGame(GameKind kind = GameOneInstruction) {
  static std::string dirs[GameKinds];
  static std::unique_ptr<TempFolder> folders[GameKinds];
  std::string& dir = dirs[kind];
  if (!dir.empty()) return dir;
  std::unique_ptr<TempFolder>& folder = folders[kind];
  folder = std::make_unique<TempFolder>("tarvi-startbench");
  if (folder->path.empty()) return "";
  dir = folder->str();
  mkdir((dir + "/game").c_str(), 0755);
  mkdir((dir + "/run").c_str(), 0700);
  sb::Script s;
  if (kind == GameEmpty) {
    s.End();
  } else if (kind == GameFill) {
    s.Op(0x115).Value(0).Value(1);  // entry 0 follows the level when set
    s.Op(0x101).Value(0).Value(FillRed).Value(FillGreen).Value(FillBlue);
    s.Op(8).Value(30000);  // waits, the frame shown
  } else {
    s.Op(0x200).Ref(100).Value(1);
  }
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
  std::vector<std::string> env = PlayerEnv(MakeGame(GameEmpty));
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
  std::string dir = MakeGame(GameEmpty);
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
  FrameWatchClose();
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
    // A black root: an unpainted window reads as black.
    std::vector<std::string> args = {"Xvfb", display, "-screen", "0", "1280x1024x24", "-br", "-nolisten", "tcp"};
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) env.push_back(*e);
    pid_t pid = SpawnChild(args, env);
    if (pid < 0) return false;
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

// The player's environment on our X server, away from the desktop's session
// bus.
std::vector<std::string> WindowEnv(const std::string& dir) {
  std::vector<std::string> kept;
  for (const std::string& e : PlayerEnv(dir))
    if (e.compare(0, 8, "DISPLAY=") != 0 && e.compare(0, 16, "WAYLAND_DISPLAY=") != 0 &&
        e.compare(0, 25, "DBUS_SESSION_BUS_ADDRESS=") != 0)
      kept.push_back(e);
  kept.push_back("DISPLAY=" + XDisplay);
  kept.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
  return kept;
}

void BM_WindowEmptyGame(benchmark::State& state) {
  if (!StartXServer()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::string dir = MakeGame(GameEmpty);
  std::vector<std::string> env = WindowEnv(dir);
  std::string navre = BuildDir() + "/navre";
  for (auto _ : state)
    if (RunChild({navre, "--game-dir", dir + "/game"}, env, &ChildCpu) != 0) {
      state.SkipWithError("the player failed");
      break;
    }
  ReportChildCpu(state);
}
BENCHMARK(BM_WindowEmptyGame)->Unit(benchmark::kMillisecond)->UseRealTime();

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Generous bounds for a loaded machine; a run past them is an error.
constexpr int FrameTimeoutMs = 20000, EndGraceMs = 2000, GoneTimeoutMs = 5000;

// `player` is run for the first frame; this build's `navre --version` is
// the yardstick either way.
void RunFirstFrame(benchmark::State& state, const std::string& player) {
  if (!StartXServer() || !FrameWatchOpen(XDisplay)) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::string dir = MakeGame(GameFill);
  std::vector<std::string> env = WindowEnv(dir);
  std::string navre = BuildDir() + "/navre";
  std::vector<double> frames, maps, versions;
  for (auto _ : state) {
    FrameWatchReset();
    double start = WatchNowMs();
    pid_t child = SpawnChild({player, "--game-dir", dir + "/game"}, env);
    FirstFrame f;
    bool shown = child > 0 && WaitFirstFrame(child, start, FrameTimeoutMs, &f);
    EndChild(child, EndGraceMs);
    if (!shown || !WaitWindowsGone(GoneTimeoutMs)) {
      state.SkipWithError(shown ? "the player's window stayed after its end"
                                : "no painted window within the time limit");
      break;
    }
    state.SetIterationTime(f.paintedMs / 1e3);
    frames.push_back(f.paintedMs);
    maps.push_back(f.mappedMs);
    double v = WatchNowMs();
    if (RunChild({navre, "--version"}, env, &ChildCpu) != 0) {
      state.SkipWithError("navre --version failed");
      break;
    }
    versions.push_back(WatchNowMs() - v);
  }
  ChildCpu = 0;
  state.counters["first_frame_ms"] = Median(frames);
  state.counters["mapped_ms"] = Median(maps);
  state.counters["version_ms"] = Median(versions);
}

void BM_WindowFirstFrame(benchmark::State& state) { RunFirstFrame(state, BuildDir() + "/navre"); }
BENCHMARK(BM_WindowFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

void BM_OtherPlayerWindowFirstFrame(benchmark::State& state) {
  const char* other = getenv("TARVI_OTHER_PLAYER");
  if (!other || !*other) {
    state.SkipWithError("TARVI_OTHER_PLAYER is not set");
    return;
  }
  RunFirstFrame(state, other);
}
BENCHMARK(BM_OtherPlayerWindowFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace
