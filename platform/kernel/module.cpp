// LoadLibraryA and friends on dlopen (see module.h).
#include "platform/kernel/module.h"
#include "platform/kernel/report.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "platform/kernel/path.h"

// Opens native shared objects through dlopen and wraps the handle in a heap record that the caller
// holds until FreeLibrary closes and deletes it.
struct ModuleRecord {
  void* handle;
};

HMODULE LoadLibraryA(const char* path) {
  std::string host;
  if (!WinPathToHost(path, &host)) return nullptr;
  char magic[2] = {0, 0};
  if (FILE* f = fopen(host.c_str(), "rb")) {
    size_t got = fread(magic, 1, 2, f);
    fclose(f);
    if (got == 2 && magic[0] == 'M' && magic[1] == 'Z') {
      ReportLine("%s is a Windows module and cannot be loaded", host.c_str());
      return nullptr;
    }
  } else {
    return nullptr;
  }
  // RTLD_NOW makes an unresolved function fail here instead of at its first call.
  void* h = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    ReportLine("%s", dlerror());
    return nullptr;
  }
  return new ModuleRecord{h};
}

void* GetProcAddress(HMODULE module, const char* name) {
  return module ? dlsym(module->handle, name) : nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  if (!module) return FALSE;
  dlclose(module->handle);
  // The record is gone after this, so the caller's HMODULE must not be used or freed again.
  delete module;
  return TRUE;
}

size_t HeapBlockSize(const void* block) { return block ? malloc_usable_size(const_cast<void*>(block)) : 0; }
