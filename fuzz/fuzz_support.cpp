// The harnesses' game folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_hooks.h"
#include "builds/build.h"
#include "fuzz/fuzz_target.h"
#include "platform/windows/box.h"
#include "platform/kernel/path.h"
#include "tests/support/script_env.h"

// Empty until the folder has been made, so it also tells FuzzGameFolder and RemoveFolder whether
// there is one.
static std::string gFolder;

static void RemoveFolder() {
  std::error_code ec;
  if (!gFolder.empty()) std::filesystem::remove_all(gFolder, ec);
}

std::string FuzzGameFolder() {
  if (!gFolder.empty()) return gFolder;
  // Memory-backed where there is one: a fuzzer writes its input there on
  // every run.
  const char* base = getenv("TMPDIR");
  struct stat st;
  if (!base || !*base) base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
  std::string tmpl = std::string(base) + "/tarvi-fuzz-XXXXXX";
  // mkdtemp overwrites the six X characters in place, so afterwards tmpl holds the real folder
  // name.
  if (!mkdtemp(tmpl.data())) {
    perror("mkdtemp");
    abort();
  }
  gFolder = tmpl;
  std::string data = gFolder + "/data", config = gFolder + "/config", game = gFolder + "/game";
  mkdir(data.c_str(), 0700);
  mkdir(config.c_str(), 0700);
  mkdir(game.c_str(), 0700);
  // Per-user stores (the registry, win.ini) stay inside the folder too.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  SetGameFolder(game.c_str());
  // Registered after gFolder was constructed, so exit runs it before that string is destroyed.
  atexit(RemoveFolder);
  return gFolder;
}

// Replaces the whole file: "wb" cuts an older, longer one to nothing first. Any failure aborts, so
// a run never goes on with a partial input.
void FuzzPutFile(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = FuzzGameFolder() + "/game/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    perror(path.c_str());
    abort();
  }
  // With size 0 the write is skipped, so data may be null and an empty file remains.
  if (size && fwrite(data, 1, size, f) != size) abort();
  fclose(f);
}

void FuzzClearFolder() {
  std::error_code ec;
  // Paths are collected before anything is deleted, because removing entries during a
  // directory_iterator walk may upset it. The three subfolders themselves stay.
  std::vector<std::filesystem::path> found;
  for (const char* part : {"/data", "/config", "/game"})
    for (const auto& entry : std::filesystem::directory_iterator(FuzzGameFolder() + part, ec)) found.push_back(entry.path());
  for (const auto& path : found) std::filesystem::remove_all(path, ec);
}

void FuzzHeadlessEngine() {
  InstallEngineHooks();  // as the program's entry does
  sb::ResetScriptEngine();
  FuzzGameFolder();
  FuzzClearBoxes();
}

void FuzzClearBoxes() {
  BoxLogClear();
  BoxClearAnswers();
}
