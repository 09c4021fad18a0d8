// Loads the real-display module on first use.
#include "platform/host/display_module.h"

#include "platform/audio/mixer.h"
#include "platform/host/layer_module.h"

// Start and open calls go through Load, which fetches the module's entry table once and caches it,
// while stop and close calls look only at the cached table, so shutting down never loads the
// module.
static const char ModuleFile[] = "libtarvi_sdl.so";
static const DisplayModuleEntries* Entries = nullptr;

static const DisplayModuleEntries* Load() {
  if (Entries) return Entries;
  auto entry = (const DisplayModuleEntries* (*)())LayerModuleEntry(ModuleFile, "TarviDisplayModuleEntries");
  // A failed load leaves Entries null, so a later call asks again.
  if (entry) Entries = entry();
  return Entries;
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
