// Loads the layer's modules on first use: beside the program first, then in
// the folder the build put them in.
#include "platform/host/layer_module.h"
#include "platform/kernel/report.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#ifndef TARVI_MODULE_DIR
#define TARVI_MODULE_DIR "."
#endif

namespace {

struct LoadedModule {
  const char* file;  // a literal of the caller
  void* entry;
};

// One row per module the layer has; a run tries each at most once.
LoadedModule Modules[8];
int ModuleCount = 0;
// MIDI and movies may be opened from the mixer's thread's callers too.
std::mutex ModulesLock;

std::string ProgramFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string s(path, (size_t)n);
  size_t slash = s.rfind('/');
  return slash == std::string::npos ? "" : s.substr(0, slash);
}

void* Load(const char* file, const char* entry) {
  std::string error;
  for (const std::string& folder : {ProgramFolder(), std::string(TARVI_MODULE_DIR)}) {
    if (folder.empty()) continue;
    std::string path = folder + "/" + file;
    if (access(path.c_str(), R_OK) != 0) continue;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = why ? why : path;
      continue;
    }
    if (void* e = dlsym(handle, entry)) return e;
    error = path + ": no entry";
  }
  ReportLine("%s: %s", file, error.empty() ? "not found" : error.c_str());
  return nullptr;
}

}  // namespace

void* LayerModuleEntry(const char* file, const char* entry) {
  std::lock_guard<std::mutex> lock(ModulesLock);
  for (int i = 0; i < ModuleCount; i++)
    if (strcmp(Modules[i].file, file) == 0) return Modules[i].entry;
  void* e = Load(file, entry);
  if (ModuleCount < (int)(sizeof Modules / sizeof Modules[0])) Modules[ModuleCount++] = {file, e};
  return e;
}

bool LayerModuleLoaded(const char* file) {
  std::lock_guard<std::mutex> lock(ModulesLock);
  for (int i = 0; i < ModuleCount; i++)
    if (strcmp(Modules[i].file, file) == 0) return Modules[i].entry != nullptr;
  return false;
}
