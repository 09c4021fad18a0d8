// The real-display module's entry: the table through which the rest of the
// layer reaches it.
#include "platform/host/display_module.h"
#include "platform/host/sdl_backend.h"

extern "C" const DisplayModuleEntries* TarviDisplayModuleEntries() {
  static const DisplayModuleEntries entries = {SdlBackendStart, SdlBackendStop, SdlAudioOpen, SdlAudioClose};
  return &entries;
}
