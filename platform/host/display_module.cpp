// Loads the real-display module on first use: beside the program first, then
// in the folder the build put it in.
#include "platform/host/display_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/audio/mixer.h"

#ifndef TARVI_MODULE_DIR
#define TARVI_MODULE_DIR "."
#endif

static const char ModuleFile[] = "libtarvi_sdl.so";
static const DisplayModuleEntries* Entries = nullptr;
static bool Tried = false;

static std::string ProgramFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string s(path, (size_t)n);
  size_t slash = s.rfind('/');
  return slash == std::string::npos ? "" : s.substr(0, slash);
}

static const DisplayModuleEntries* Load() {
  if (Tried) return Entries;
  Tried = true;
  std::string error;
  for (const std::string& folder : {ProgramFolder(), std::string(TARVI_MODULE_DIR)}) {
    if (folder.empty()) continue;
    std::string path = folder + "/" + ModuleFile;
    if (access(path.c_str(), R_OK) != 0) continue;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = why ? why : path;
      continue;
    }
    auto entry = (const DisplayModuleEntries* (*)())dlsym(handle, "TarviDisplayModuleEntries");
    if (entry) Entries = entry();
    if (Entries) return Entries;
    error = path + ": no entry";
  }
  fprintf(stderr, "tarvi: no real display: %s\n", error.empty() ? "libtarvi_sdl.so not found" : error.c_str());
  return nullptr;
}

bool RealDisplayStart() {
  const DisplayModuleEntries* m = Load();
  return m && m->backendStart();
}

void RealDisplayStop() {
  if (Entries) Entries->backendStop();
}

bool DisplayModuleLoaded() { return Entries != nullptr; }

int AudioOpenDevice() {
  const DisplayModuleEntries* m = Load();
  return m ? m->audioOpen() : 0;
}

void AudioCloseDevice() {
  if (Entries) Entries->audioClose();
}
