// The Ogg decoder library's binding (see ogg_dll.h).
#include "sound/ogg_dll.h"

#include "platform/audio/ogg.h"

// Either decoding call binds the library on demand and forwards through its export pointers. The
// pointers are set and cleared together with OggModule, so a call after an unload binds the
// library afresh instead of using a stale pointer.
static const OggExports* OggModule = nullptr;
static OggInfoFn InfoExport = nullptr;
static OggExpandFn ExpandExport = nullptr;
static OggExitFn ExitExport = nullptr;

void LoadOggDll() {
  if (OggModule) return;
  OggModule = OggLibraryOpen();
  if (!OggModule) return;
  InfoExport = OggModule->getogginfodll;
  ExpandExport = OggModule->expoggdll;
  ExitExport = OggModule->expexitogg;
}

int GetOggInfo(const BYTE* image, DWORD size, DWORD* channels, DWORD* rate, DWORD* pcmBytes) {
  LoadOggDll();
  if (!InfoExport) return 1;
  return InfoExport(image, size, channels, rate, pcmBytes);
}

int ExpandOgg(BYTE* pcm, const BYTE* image, DWORD size, DWORD* channels, DWORD* rate, DWORD* pcmBytes) {
  LoadOggDll();
  if (!ExpandExport) return 1;
  return ExpandExport(pcm, image, size, channels, rate, pcmBytes);
}

void UnloadOggDll() {
  // The library's exit export runs first, while the module it belongs to is still open.
  if (OggModule && ExitExport) ExitExport();
  InfoExport = nullptr;
  ExpandExport = nullptr;
  ExitExport = nullptr;
  if (OggModule) OggLibraryClose();
  OggModule = nullptr;
}
