// Name lookups of the file layer: the Shift-JIS comparison, and resolving a
// Windows path in a folder of 2,000 files with the exact spelling, with
// another letter case and for a name that is not there (the search path's
// usual miss), and an open and close.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/files.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sjis.h"

#include "tests/support/temp_folder.h"

static void BM_Mbsicmp(benchmark::State& state) {
  const char* a = "ＳＡＶＥデータ\\Scene0123.SO4";
  const char* b = "ｓａｖｅデータ\\scene0123.so4";
  for (auto _ : state) benchmark::DoNotOptimize(_mbsicmp(a, b));
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)strlen(a));
}
BENCHMARK(BM_Mbsicmp);

namespace {
struct GameFolder {
  std::filesystem::path root;
  GameFolder() {
    root = MakeTempFolder("tarvi-bench");
    std::filesystem::create_directories(root / "data");
    for (int i = 0; i < 2000; i++) std::ofstream(root / "data" / ("SCENE" + std::to_string(i) + ".SO4")) << "x";
    // An hour old, as an installed game's folder would be (recent folders are not cached).
    struct timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, (root / "data").c_str(), old, 0);
    setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    SetGameFolder(root.c_str());
  }
  ~GameFolder() { RemoveTemp(root); }
};
}  // namespace

static GameFolder& Folder() {
  static GameFolder folder;
  return folder;
}

// One script path to a host path, again and again.
static void Resolve(benchmark::State& state, const char* path) {
  Folder();
  std::string host;
  for (auto _ : state) benchmark::DoNotOptimize(WinPathToHost(path, &host));
  state.SetItemsProcessed((int64_t)state.iterations());
}

static void BM_ResolveExact(benchmark::State& state) { Resolve(state, "data\\SCENE1234.SO4"); }
BENCHMARK(BM_ResolveExact);

static void BM_ResolveOtherCase(benchmark::State& state) { Resolve(state, "DATA\\scene1234.so4"); }
BENCHMARK(BM_ResolveOtherCase);

static void BM_ResolveMissing(benchmark::State& state) { Resolve(state, "data\\NOSUCH.SO4"); }
BENCHMARK(BM_ResolveMissing);

static void BM_OpenClose(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    HANDLE h = CreateFileA("data\\SCENE1234.SO4", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    CloseHandle(h);
  }
  state.SetItemsProcessed((int64_t)state.iterations());
}
BENCHMARK(BM_OpenClose);
